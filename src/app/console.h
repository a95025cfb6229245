#pragma once
// The headless console: one command a line over a running Engine. Queries answer with exactly
// one line; a bad command or a failed `expect` throws ConsoleError("LINE: reason").
// docs/console.md is the reference for every command.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/console_commands.h"

namespace garrison {

class Engine;

// One word of a console line. A word in double quotes may hold spaces (`\"` and `\\` escape a
// quote and a backslash); a word starting with `[` or `{` runs to its matching bracket, so a
// JSON list or record is one word even with spaces inside. `#` at the start of a word begins a
// comment that runs to the end of the line.
struct Word {
    std::string text;    // quotes removed, escapes applied
    bool quoted = false; // written in double quotes: always a string
    size_t begin = 0;    // [begin, end) in the line, quotes included
    size_t end = 0;
};

struct SplitLine {
    std::vector<Word> words;
    std::string comment; // what follows `#`, trimmed; empty when there is none
};

// Throws ConsoleError on an unterminated quote.
SplitLine splitLine(std::string_view line);
std::vector<std::string> tokenize(std::string_view line);

struct ConsoleOptions {
    double dt = 1.0 / 60.0; // the fixed frame delta, seconds
    // `frames` and `advance` refuse more than this in one command, so a typo cannot hang a run.
    int64_t maxFramesPerCommand = 1'000'000;
    // The demo's readable output: each answer is printed as "LABEL: ANSWER", the label being the
    // line's comment (or the command itself when it has none).
    bool labelAnswers = false;
    // The demo's headings: `mark TEXT` also prints TEXT as an answer line, unlabelled.
    bool echoMarks = false;
    // Families added by the front end running the console (the window's `shot`).
    std::vector<CommandFamily> families;
};

class Console {
public:
    using Output = std::function<void(const std::string&)>;

    // `answer` prints one line and flushes it.
    Console(Engine& engine, Output answer, ConsoleOptions options = {});
    ~Console();

    // Runs one line. Returns false once the session is over: the game asked to quit and the
    // frame in which it asked has ended. Throws ConsoleError "LINE: reason".
    bool runLine(std::string_view line, int lineNo);
    bool over() const { return over_; }

    // Every command the console knows, generic ones first, then the families'.
    static std::vector<std::string> helpLines();

private:
    friend struct CommandCall; // what a command's handler is given
    struct Cmd;
    static const std::vector<Cmd>& commands_();
    void run_(const SplitLine& line, std::string_view text);
    void dispatch_(const std::vector<Word>& w, std::string_view text);
    void answer_(const std::string& s);
    void runFrames_(int64_t n);

    Engine& engine_;
    Output out_;
    ConsoleOptions options_;
    std::map<std::string, CommandFamily, std::less<>> families_;
    bool over_ = false;
    // `expect` captures the query's answer instead of printing it
    bool capturing_ = false;
    std::vector<std::string> captured_;
    std::string label_;
};

// Runs every line of `in` through the console. Returns the exit status: 0 at the end of input or
// once the game quit, 1 after printing "LINE: reason" to `err` ("SOURCE:LINE: reason" when
// `source` names the script). A UTF-8 byte-order mark before the first line is skipped.
int runConsoleScript(Console& console, std::istream& in, std::ostream& err,
                     std::string_view source = {});

} // namespace garrison
