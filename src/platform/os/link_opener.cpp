#include "platform/os/link_opener.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;
#endif

#include "platform/core/echo.h"

namespace garrison {

bool LinkOpener::open(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    bool clean = std::none_of(url.begin(), url.end(), [](char ch) {
        return static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f;
    });
    bool web =
        (startsWith("http://") && url.size() > 7) || (startsWith("https://") && url.size() > 8);
    if (!web || !clean) {
        log_("refused to open the link \"" + echo(url) +
             "\": only http and https links are opened");
        return false;
    }
    last_ = std::string(url);
    if (headless_)
        return true;
#if defined(__EMSCRIPTEN__)
    // in a page, a new tab with no way back to the game's (the link was checked above)
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, last_.c_str());
    return true;
#else
    std::string arg(url);
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_("cannot open the link: xdg-open is not available");
        return false;
    }
    // the opener exits on its own; wait for it off the main thread so it leaves no zombie
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

} // namespace garrison
