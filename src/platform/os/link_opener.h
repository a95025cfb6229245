#pragma once
// Opening a web link in the player's browser.
#include <functional>
#include <string>
#include <string_view>

namespace garrison {

class LinkOpener {
public:
    using LogFn = std::function<void(std::string_view)>;
    // Headless: links are recorded, never opened.
    LinkOpener(bool headless, LogFn log) : headless_(headless), log_(std::move(log)) {}

    // Opens an http or https link with nothing in it below a space; refuses (and logs) anything
    // else. The opener is started directly, never through a shell, with the link as its only
    // argument.
    bool open(std::string_view url);
    const std::string& last() const { return last_; }

private:
    bool headless_;
    LogFn log_;
    std::string last_;
};

} // namespace garrison
