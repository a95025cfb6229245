#include "app/console_commands.h"

namespace garrison {

CommandFamily adsCommands() {
    CommandFamily f;
    f.word = "ads";
    f.run = [](ConsoleContext&, const std::vector<std::string>&) {
        throw ConsoleError("the ads commands are not available yet");
    };
    return f;
}

} // namespace garrison
