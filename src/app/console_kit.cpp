#include "app/console_commands.h"

namespace garrison {

CommandFamily kitCommands() {
    CommandFamily f;
    f.word = "kit";
    f.run = [](ConsoleContext&, const std::vector<std::string>&) {
        throw ConsoleError("the kit commands are not available yet");
    };
    return f;
}

} // namespace garrison
