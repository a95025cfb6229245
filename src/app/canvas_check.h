#pragma once
// `garrison check` on a scene's interface: every element under a root object named `Canvas`
// says where it sits (a `Layout`), with anchors and a pivot inside its parent and a positive
// font size. The scene loader has already vouched for the file's shape and value types.
#include <string>
#include <vector>

namespace garrison {

// Every fault of the scene text, each "FILE: JSON-POINTER: reason"; empty when it is sound.
std::vector<std::string> canvasFaults(const std::string& text, const std::string& file);
// The same for a file on disk (read faults are the loader's to report: none here).
std::vector<std::string> canvasFaultsOfFile(const std::string& file);

} // namespace garrison
