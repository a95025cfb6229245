/*
 * Turns a WindowState into a small JSON object on disk and back. Loading checks the file's type
 * and size before reading it, then the JSON's shape, then each value; the first check that fails
 * logs one reason and drops the whole file, so a caller gets a fully checked state or none. Saving
 * writes the same keys that loading accepts, so the two functions must change together. Nothing is
 * shared between calls except the file itself.
 */
#include "app/desktop/window_state.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/echo.h"

namespace garrison {

namespace fs = std::filesystem;

namespace {

// The file is small and ours; anything much larger is not.
constexpr std::uintmax_t kMaxStateFileBytes = 4096;
constexpr int kMaxPosition = 100000; // a place no display reaches is not a place

// A whole number in [lo, hi] under `key`, or a reason it is not one.
std::optional<int> wholeIn(const nlohmann::json& j, const char* key, int lo, int hi,
                           std::string& why) {
    auto it = j.find(key);
    if (it == j.end()) {
        why = std::string("\"") + key + "\" is missing";
        return std::nullopt;
    }
    // A number written as 1280.0 is stored as floating point and is refused here too.
    if (!it->is_number_integer()) {
        why = std::string("\"") + key + "\" is not a whole number";
        return std::nullopt;
    }
    // Compared as long long, so that 5000000000 is found out of range before the cast to int could
    // cut it down.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) {
        why = std::string("\"") + key + "\" is out of range (" + std::to_string(lo) + " to " +
              std::to_string(hi) + ")";
        return std::nullopt;
    }
    return static_cast<int>(v);
}

} // namespace

std::string defaultWindowStatePath() {
    // An empty or relative XDG_CONFIG_HOME counts as unset, and HOME is tried next.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config && config[0] == '/')
        return (fs::path(config) / "garrison" / "window.json").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "garrison" / "window.json").string();
    return {};
}

std::optional<WindowState> loadWindowState(const std::string& path, const StateLog& log) {
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return std::nullopt; // the first run
    const std::string where = "\"" + echo(path) + "\"";
    // Logs the reason and hands back the nullopt that each failed check returns.
    auto ignored = [&](const std::string& why) {
        log("window settings " + where + " ignored: " + why);
        return std::nullopt;
    };
    if (!fs::is_regular_file(status))
        return ignored("not a regular file");
    if (fs::file_size(path, ec) > kMaxStateFileBytes)
        return ignored("larger than " + std::to_string(kMaxStateFileBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An empty file fails only the stringstream, not `in`, so it gets past this check and is
    // reported as not JSON.
    if (!in)
        return ignored("cannot be read");
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded())
        return ignored("not JSON");
    if (!j.is_object())
        return ignored("not a JSON object");
    WindowState s;
    std::string why;
    auto width = wholeIn(j, "width", kMinWindowWidth, kMaxWindowWidth, why);
    if (!width)
        return ignored(why);
    auto height = wholeIn(j, "height", kMinWindowHeight, kMaxWindowHeight, why);
    if (!height)
        return ignored(why);
    s.width = *width;
    s.height = *height;
    // A place needs both halves: x without y refuses the file, while neither leaves the window
    // centred.
    if (j.contains("x") || j.contains("y")) {
        s.x = wholeIn(j, "x", -kMaxPosition, kMaxPosition, why);
        if (!s.x)
            return ignored(why);
        s.y = wholeIn(j, "y", -kMaxPosition, kMaxPosition, why);
        if (!s.y)
            return ignored(why);
    }
    if (auto it = j.find("fullscreen"); it != j.end()) {
        if (!it->is_boolean())
            return ignored("\"fullscreen\" is not true or false");
        s.fullscreen = it->get<bool>();
    }
    // A key newly written by saveWindowState must be added here as well, or the next load refuses
    // the file.
    for (auto& [key, value] : j.items())
        if (key != "width" && key != "height" && key != "x" && key != "y" && key != "fullscreen")
            return ignored("unknown key \"" + echo(key) + "\"");
    return s;
}

bool saveWindowState(const std::string& path, const WindowState& state, const StateLog& log) {
    if (path.empty())
        return false;
    const fs::path file(path);
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    nlohmann::json j = {
        {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
    if (state.x && state.y) {
        j["x"] = *state.x;
        j["y"] = *state.y;
    }
    // Sits beside the real file, so the rename stays within one directory.
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        // Brings buffered write errors out before the check; the closing brace then closes the
        // file ahead of the rename.
        out.flush();
        if (!out) {
            log("window settings \"" + echo(path) + "\" not saved: cannot write " +
                echo(temporary.string()));
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        // Logged before the clean-up, because remove overwrites `ec`.
        log("window settings \"" + echo(path) + "\" not saved: " + ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace garrison
