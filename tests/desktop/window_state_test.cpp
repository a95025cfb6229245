// The window remembers its size, place and fullscreen state between a player's runs; a file
// there that is not ours is ignored with one line, and a player's scripted or sized run leaves
// it alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/window_state.h"
#include "tests/desktop/window_fixture.h"

namespace {

using namespace window_test;
using garrison::loadWindowState;
using garrison::saveWindowState;
using garrison::WindowState;

class WindowStateFile : public Desktop {
protected:
    std::string file() const { return (dir / "config" / "garrison" / "window.json").string(); }
    void writeFile(const std::string& text) {
        fs::create_directories(fs::path(file()).parent_path());
        std::ofstream(file(), std::ios::binary) << text;
    }
    std::vector<std::string> lines;
    garrison::StateLog log = [this](std::string_view line) { lines.emplace_back(line); };
};

TEST_F(WindowStateFile, what_is_saved_is_read_back) {
    WindowState s;
    s.width = 900;
    s.height = 600;
    s.x = -40; // a display left of the first
    s.y = 30;
    s.fullscreen = true;
    ASSERT_TRUE(saveWindowState(file(), s, log));
    auto back = loadWindowState(file(), log);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 900);
    EXPECT_EQ(back->height, 600);
    EXPECT_EQ(back->x, -40);
    EXPECT_EQ(back->y, 30);
    EXPECT_TRUE(back->fullscreen);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(fs::exists(file() + ".new")) << "the temporary file is renamed over the old one";
}

TEST_F(WindowStateFile, a_first_run_has_none_and_says_nothing) {
    EXPECT_FALSE(loadWindowState(file(), log));
    EXPECT_TRUE(lines.empty());
}

TEST_F(WindowStateFile, a_bad_or_foreign_file_is_ignored_with_one_line_that_says_why) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"{ \"width\": 900, ", "not JSON"},
        {"[900, 600]", "not a JSON object"},
        {R"({"height": 600})", "\"width\" is missing"},
        {R"({"width": "900", "height": 600})", "\"width\" is not a whole number"},
        {R"({"width": 90.5, "height": 600})", "\"width\" is not a whole number"},
        {R"({"width": 100, "height": 600})", "\"width\" is out of range (160 to 7680)"},
        {R"({"width": 900, "height": 99999999999})", "\"height\" is out of range (120 to 4320)"},
        {R"({"width": 900, "height": 600, "x": 10})", "\"y\" is missing"},
        {R"({"width": 900, "height": 600, "fullscreen": 1})",
         "\"fullscreen\" is not true or false"},
        {R"({"width": 900, "height": 600, "volume": 3})", "unknown key \"volume\""},
    };
    const std::string huge = std::string(5000, ' ') + "{}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({huge.c_str(), "larger than 4096 bytes"});
    for (const Case& c : all) {
        writeFile(c.text);
        lines.clear();
        EXPECT_FALSE(loadWindowState(file(), log)) << c.text;
        ASSERT_EQ(lines.size(), 1u) << c.text;
        // the path is quoted as every outside text is (escaped, a long one cut)
        EXPECT_EQ(lines[0].rfind("window settings \"/", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(std::string("\" ignored: ") + c.why), std::string::npos)
            << c.text << " -> " << lines[0];
    }
    fs::remove(file());
    fs::create_directories(file()); // a folder where the file should be
    lines.clear();
    EXPECT_FALSE(loadWindowState(file(), log));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
    EXPECT_FALSE(saveWindowState(file(), WindowState{}, log)) << "a folder is not written over";
}

// The real path: the window opens at the remembered size and place, and a player's quit
// (SIGTERM, as a desktop's session end sends) writes its state back.
TEST_F(WindowStateFile, the_window_opens_as_remembered_and_remembers_at_quit) {
    SKIP_WITHOUT_WINDOW();
    writeFile(R"({"width": 900, "height": 600, "x": 50, "y": 40, "fullscreen": false})");
    auto quitAfterAWhile = [&] {
        return sh("cd " GARRISON_SOURCE_DIR
                  " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                  "XDG_CONFIG_HOME='" +
                  (dir / "config").string() + "' " + xvfbRun(dir) +
                  " timeout --preserve-status -s TERM 4 " GARRISON_BINARY
                  " play --profile :memory:");
    };
    Outcome r = quitAfterAWhile();
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(file());
    nlohmann::json saved = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(saved.is_object()) << r.err;
    EXPECT_EQ(saved.value("width", 0), 900) << saved.dump();
    EXPECT_EQ(saved.value("height", 0), 600) << saved.dump();
    EXPECT_EQ(saved.value("fullscreen", true), false) << saved.dump();

    // a foreign file: one line, the default window, and a good file at quit
    writeFile("not ours");
    r = quitAfterAWhile();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\" ignored: not JSON"), std::string::npos) << r.err;
    std::ifstream again(file());
    saved = nlohmann::json::parse(again, nullptr, false);
    EXPECT_EQ(saved.value("width", 0), 1280) << saved.dump();
}

} // namespace
