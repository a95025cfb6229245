#pragma once
// `garrison check` on a scene's interface: every element under a root object named `Canvas`
// says where it sits (a `Layout`), with anchors and a pivot inside its parent and a positive
// font size. The scene loader has already vouched for the file's shape and value types.
#include <string>
#include <vector>

namespace garrison {

// The faults of the scene text, one line per kind: "FILE: JSON-POINTER: reason" for a fault
// alone, "FILE: KIND at N places: POINTER (NAME), ... and M more" for several of one kind (the
// first three named); empty when it is sound. `run` and `play` refuse to start on these too.
std::vector<std::string> canvasFaults(const std::string& text, const std::string& file);
// The same for a file on disk (read faults are the loader's to report: none here).
std::vector<std::string> canvasFaultsOfFile(const std::string& file);

} // namespace garrison
