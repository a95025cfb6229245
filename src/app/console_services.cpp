#include "app/console_commands.h"

namespace garrison {

CommandFamily servicesCommands() {
    CommandFamily f;
    f.word = "services";
    f.run = [](ConsoleContext&, const std::vector<std::string>&) {
        throw ConsoleError("the services commands are not available yet");
    };
    return f;
}

} // namespace garrison
