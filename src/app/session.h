#pragma once
// A headless session (`garrison run --headless`, `garrison demo`): an engine over the content
// folder, the first scene opened, and a console reading commands one a line.
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace garrison {

struct SessionOptions {
    std::string contentDir = "content";
    std::string scriptFile; // empty: read `in`
    std::string sceneFile;  // empty: build index 0
    std::string profilePath = ":memory:";
    std::string settingsPath; // empty: <contentDir>/settings.json when there is one
    std::optional<uint64_t> seed;
    double dt = 1.0 / 60.0;
    std::string logFile; // empty: the engine log goes to `err` (is dropped for the demo)
    // The demo, for a person to read: `mark` headings and answers printed "LABEL: ANSWER" on
    // `out`; the game's diagnostic log only in `logFile` when one is named.
    bool demo = false;
};

// Returns the exit status: 0 at the end of the commands or once the game quit, 1 after a bad
// command, a failed expect or a session that could not start (the reason is on `err`).
int runSession(const SessionOptions& options, std::istream& in, std::ostream& out,
               std::ostream& err);

// The content folder: $GARRISON_CONTENT, else "content" beside the executable (the build tree's
// link), else the installed data folder relative to the executable (../share/games/garrison from
// games/garrison). Never the working directory's. Throws std::runtime_error naming the places
// looked in when there is none, or when GARRISON_CONTENT names no folder.
std::string findContentDir();

} // namespace garrison
