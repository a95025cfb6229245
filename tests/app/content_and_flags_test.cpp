// What QA met driving the executable: broken content (a bad level, a bad build list) caught by
// `load` and `garrison check`, command-line values out of range, and scripts as editors save
// them. Each case runs the real binary over a copy of the shipped content it can break.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/desktop/window_fixture.h"
#include "tests/support/binary_run.h"

namespace {

namespace fs = std::filesystem;

using Result = garrison::testing::BinaryResult;

// Gives each test its own copy of the content, so a test can damage files without touching the
// source tree or another test. The work is done by the real program through a shell, and the tests
// judge its exit status and its two output streams.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        dir = garrison::testing::freshTestDir("garrison-content");
        content = dir / "content";
        // The copy must be recursive, as the scenes lie in a folder of their own.
        fs::copy(fs::path(GARRISON_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string slurp(const fs::path& p) { return garrison::testing::slurpFile(p); }
    // Replaces the whole file. Binary mode and a string with its own length keep the bytes as
    // given, including a NUL, a byte order mark or a line break of either kind.
    void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    void buildList(const std::string& json) { write(content / "scenes" / "build.json", json); }
    // Replaces the first `from` in a scene file of the copied content.
    void breakScene(const std::string& file, const std::string& from, const std::string& to) {
        fs::path p = content / "scenes" / file;
        std::string text = slurp(p);
        size_t at = text.find(from);
        // Guards against a test that breaks nothing because the shipped scene was reworded. The
        // assertion leaves only this helper, so the test goes on, but it is already marked as
        // failed.
        ASSERT_NE(at, std::string::npos) << from;
        write(p, text.replace(at, from.size(), to));
    }
    // Runs `garrison ARGS` over the copied content with `input` on standard input.
    Result run(const std::string& args, const std::string& input = "") {
        // Written even when empty, so the program reads an empty input instead of waiting at a
        // terminal.
        write(dir / "stdin.txt", input);
        // The program starts in the test's folder, so relative names such as log.txt and
        // bom.script land there, and it finds the copied content through the environment. The
        // paths are in single quotes and must not hold one themselves. The arguments are left bare
        // so that the shell splits them.
        std::string cmd = "cd '" + dir.string() + "' && GARRISON_CONTENT='" + content.string() +
                          "' '" GARRISON_BINARY "' " + args + " <stdin.txt >out.txt 2>err.txt";
        return garrison::testing::runCaptured(cmd, dir);
    }

    // The content lies inside dir, so removing dir removes both.
    fs::path dir, content;
};

// The log goes to the test's folder, where the tests about secrets read it back.
const std::string kRun = "run --headless --profile :memory: --seed 1 --log log.txt";

TEST_F(BrokenContent, load_by_name_or_index_fails_its_line_on_a_bad_scene_file) {
    // One letter less leaves the JSON valid, so the fault lies in the component type and not in
    // the syntax.
    breakScene("VovOvo.json", "\"type\": \"WaveController\"", "\"type\": \"WaveControlle\"");
    const std::string file = (content / "scenes" / "VovOvo.json").string();
    // The full path is known only at run time, so the table holds "@path" in its place.
    for (const char* how : {"VovOvo", "2", "@path"}) {
        std::string scene = std::string(how) == "@path" ? file : how;
        // The load is the second line, which is why the message starts with "2: ". The scene query
        // before it shows that the session itself started well.
        Result r = run(kRun, "scene\nload " + scene + "\nframes 2\nscene\n");
        EXPECT_EQ(r.status, 1) << how;
        EXPECT_EQ(r.out, "Splash 0\n") << how << ": nothing after the bad load runs";
        EXPECT_EQ(r.err.rfind("2: load: " + file + ": ", 0), 0u) << how << ": " << r.err;
        EXPECT_NE(r.err.find("WaveControlle"), std::string::npos) << how << ": " << r.err;
    }

    // a build list naming a file that is not there
    buildList(R"({ "scenes": ["Splash.json", "MainMenu.json", "Missing.json"] })");
    Result r = run(kRun, "load 2\nframes 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1: load: " + (content / "scenes" / "Missing.json").string() + ": "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot read the file"), std::string::npos) << r.err;
}

TEST_F(BrokenContent, check_refuses_an_interface_element_with_no_place_on_screen) {
    // a label without a layout under the error panel's text: the game could still load the
    // scene, but the window would not know where to draw it
    breakScene(
        "MainMenu.json", R"("name": "ErrorText",)",
        R"("name": "ErrorText", "children": [{"name": "Stray", "components": [{"type": "Text"}]}],)");
    // The scene was broken by adding a child with a Text but no Layout; the rest of the element it
    // was put into is unchanged.
    Result r = run("check");
    EXPECT_EQ(r.status, 1);
    const std::string file = (content / "scenes" / "MainMenu.json").string();
    // In this scene the Canvas is the first root object. The pointer is checked only that far, so
    // elements can be moved about the menu without breaking the test.
    EXPECT_EQ(r.err.rfind(file + ": /objects/0/children/", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(": Stray is under the Canvas but has no Layout to place it on the screen"),
              std::string::npos)
        << r.err;
    // A file with a fault must not be called ok on the other stream as well.
    EXPECT_EQ(r.out.find("MainMenu.json: ok"), std::string::npos) << r.out;
}

TEST_F(BrokenContent, check_validates_the_build_list) {
    // The untouched copy must pass first, so that the failures below can be put down to the build
    // list alone.
    Result shipped = run("check");
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_NE(shipped.out.find((content / "scenes" / "build.json").string() + ": ok\n"),
              std::string::npos)
        << shipped.out;

    const std::string list = (content / "scenes" / "build.json").string();
    struct Case {
        const char* json;
        const char* fault; // a line of standard error, after "FILE: "
    };
    const Case cases[] = {
        {R"({ "scenes": ["Splash.json", "MainMenu.json", "Missing.json"] })", "/scenes/2: "},
        {R"({ "scenes": ["Splash.json", "MainMenu.json"] })",
         "/scenes: the level VovOvo is not listed"},
        {R"({ "scenes": ["Splash.json"] })", "/scenes: index 1, the main menu, is missing"},
        {R"({ "scenes": [] })",
         "/scenes: the build list is empty (index 0, the splash, is needed)"},
        {R"({ "scenes": ["Splash.json", "MainMenu.json", "VovOvo.json"], "extra": 1 })",
         "/extra: unknown key"},
        {R"({ "scenes": ["Splash.json", "MainMenu.json", "VovOvo.json", "Splash.json"] })",
         "/scenes/3: \"Splash.json\": the scene Splash is listed already at /scenes/0"},
        {R"({ "scenes": ["Splash.json", 7, "VovOvo.json"] })",
         "/scenes/1: expected a scene file name"},
        {R"({ "scenes": "Splash.json" })", "/scenes: expected a list of scene files"},
        {R"([ "Splash.json" ])", "/: expected a JSON object"},
        {"{ \"scenes\": [\"Splash.json\",\n  ] }",
         "line 2, column 3: not valid JSON (expected a value, found ']')"},
    };
    for (const Case& c : cases) {
        buildList(c.json);
        Result r = run("check");
        EXPECT_EQ(r.status, 1) << c.json;
        // Looks for the fault wherever it stands, because one list can have several: naming
        // Missing.json third also leaves the level unlisted.
        EXPECT_NE(r.err.find(list + ": " + c.fault), std::string::npos) << c.json << "\n" << r.err;
        EXPECT_EQ(r.out.find("build.json: ok"), std::string::npos) << c.json;
    }

    // a bad scene file the list names is reported with its own place and reason
    buildList(R"({ "scenes": ["Splash.json", "MainMenu.json", "../Level.json"] })");
    // The list's names are taken from the scenes folder, so "../Level.json" is this file one
    // folder up. It parses, but its object has a number for a name.
    write(content / "Level.json", R"({ "name": "Level", "objects": [ { "name": 3 } ] })");
    Result r = run("check");
    EXPECT_EQ(r.status, 1);
    // The line has two places: the entry in the list first, then the scene file, with the path
    // joined as it was written and the ".." left in.
    EXPECT_NE(
        r.err.find(list + ": /scenes/2: " + (content / "scenes" / "../Level.json").string() + ": "),
        std::string::npos)
        << r.err;

    // every fault is named, not only the first
    buildList(R"({ "scenes": ["Splash.json", "MainMenu.json", "Missing.json"], "extra": 1 })");
    // Three faults of different kinds in one list, each looked for without regard to the order
    // they come in.
    r = run("check");
    EXPECT_NE(r.err.find(list + ": /extra: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(list + ": /scenes/2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(list + ": /scenes: the level VovOvo"), std::string::npos) << r.err;
}

TEST_F(BrokenContent, a_session_refuses_an_empty_build_list_or_an_unknown_key) {
    const std::string list = (content / "scenes" / "build.json").string();
    buildList(R"({ "scenes": [] })");
    Result r = run(kRun, "frames 1\n");
    EXPECT_EQ(r.status, 1);
    // Compared whole, so the session prints this line and nothing else.
    EXPECT_EQ(r.err,
              list + ": /scenes: the build list is empty (index 0, the splash, is needed)\n");

    buildList(R"({ "scenes": ["Splash.json", "MainMenu.json", "VovOvo.json"], "extra": 1 })");
    r = run(kRun, "frames 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(list + ": /extra: unknown key"), std::string::npos) << r.err;

    // two files of one scene name: `check` refuses the list, and so does a session
    buildList(R"({ "scenes": ["Splash.json", "MainMenu.json", "VovOvo.json", "x/Splash.json"] })");
    // No file is made at x/Splash.json; the clash of names is reported all the same.
    for (const char* how : {"run", "check"}) {
        r = std::string(how) == "run" ? run(kRun, "frames 1\n") : run("check");
        EXPECT_EQ(r.status, 1) << how;
        EXPECT_NE(r.err.find(list + ": /scenes/3: \"x/Splash.json\": the scene Splash is listed "
                                    "already at /scenes/0"),
                  std::string::npos)
            << how << ": " << r.err;
    }
}

// A file that is not JSON reads the same to `garrison check`, `garrison run` and `garrison play`:
// one line, "FILE: line L, column C: reason", whose reason never quotes the file (a settings
// file holds the app signature).
TEST_F(BrokenContent, a_broken_json_file_gets_one_line_everywhere_and_no_quote_of_it) {
    // A recognisable marker put where the signature goes, to be searched for in the output.
    const std::string secret = "TOPSECRET-SIGNATURE-1234";
    const std::string settings = (content / "settings.json").string();
    const std::string list = (content / "scenes" / "build.json").string();
    const std::string splash = (content / "scenes" / "Splash.json").string();
    struct Case {
        const char* what;
        std::string file, text, line; // line: what stderr says, after "FILE: "
    };
    const Case cases[] = {
        {"a line break in the signature", settings,
         "{\n  \"ads\": {\n    \"chartboostSignature\": \"" + secret + "\n-more\"\n  }\n}\n",
         "line 3, column 53: not valid JSON (a line break, a tab or another control character inside a "
         "string (write it as an escape: \\n, \\t))"},
        {"a tab in the signature", settings,
         "{\"ads\": {\"chartboostSignature\": \"" + secret + "\t\"}}",
         "line 1, column 58: not valid JSON (a line break, a tab or another control character inside a "
         "string (write it as an escape: \\n, \\t))"},
        {"a bad escape in the signature", settings,
         "{\"ads\": {\"chartboostSignature\": \"" + secret + "\\q\"}}",
         "line 1, column 59: not valid JSON (a backslash inside a string starts no escape)"},
        {"a missing quote after the signature", settings,
         "{\"ads\": {\"chartboostSignature\": \"" + secret + ", \"orvanAdsID\": \"1\"}}",
         "line 1, column 61: not valid JSON (a word that is not a value (a string needs quotes))"},
        {"a missing comma in the build list", list,
         "{ \"scenes\": [\"Splash.json\" \"MainMenu.json\"] }",
         "line 1, column 28: not valid JSON (expected ',' or ']', found a string)"},
        {"a cut-off scene file", splash, "{ \"name\": \"Splash\", \"objects\": [",
         "line 1, column 33: not valid JSON (the text ends before the JSON is complete)"},
    };
    // Without a window build or a virtual display, the play part is left out and the other two
    // commands are still checked.
    const bool window = window_test::windowBuilt() && window_test::haveXvfb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back at the end of the round, so that one file at a time is broken.
        const std::string kept = slurp(c.file);
        write(c.file, c.text);
        const std::string line = c.file + ": " + c.line + "\n";
        Result checked = run("check");
        EXPECT_EQ(checked.status, 1);
        EXPECT_EQ(checked.err, line);
        Result ran = run(kRun, "frames 1\n");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err, line);
        // The log is searched too, since a message kept off the screen could still quote the value
        // there.
        std::string outputs =
            checked.out + checked.err + ran.out + ran.err + slurp(dir / "log.txt");
        if (window) {
            // the window opens first, so the line follows whatever the display server says
            Result played = garrison::testing::runCaptured(
                "cd '" + dir.string() + "' && GARRISON_CONTENT='" + content.string() +
                    "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                    window_test::xvfbRun(dir) +
                    " '" GARRISON_BINARY
                    "' play --profile :memory: --seed 1 --screenshot shot.png >out.txt 2>err.txt",
                dir);
            EXPECT_EQ(played.status, 1);
            EXPECT_NE(played.err.find(line), std::string::npos) << played.err;
            outputs += played.out + played.err;
        }
        // Searches for the first part of the marker only, so a quote that was cut short is found
        // as well.
        EXPECT_EQ(outputs.find("TOPSECRET"), std::string::npos) << outputs;
        write(c.file, kept);
    }
    // and a sound copy of the shipped content checks clean, settings included
    Result clean = run("check");
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_NE(clean.out.find(settings + ": ok\n"), std::string::npos) << clean.out;
}

// An interface `check` refuses is one `run` (with or without --scene) and `play` refuse to start
// on, in check's own lines: one per kind of fault, however many elements have it.
TEST_F(BrokenContent, a_layout_fault_stops_check_run_and_play_alike) {
    const std::string menu = (content / "scenes" / "MainMenu.json").string();
    std::string text = slurp(menu);
    // Counts the font sizes changed, so the expected number of places follows the shipped menu and
    // isn't written into the test.
    int sizes = 0;
    for (size_t at = text.find("\"fontSize\": "); at != std::string::npos;
         at = text.find("\"fontSize\": ", at + 1)) {
        // the sizes of the elements themselves, not of their tall variants (a kind of its own)
        const size_t tall = text.rfind("\"tall\": {", at);
        // The nearest "tall" before this size still encloses it if its closing brace comes later.
        // That holds as long as tall objects contain no braces of their own.
        if (tall != std::string::npos && text.find('}', tall) > at)
            continue;
        const size_t end = text.find_first_of(",}", at);
        // Only the value changes, up to the comma or brace that ends it. The key stays where it
        // was, so the search can go on from the next character.
        text.replace(at, end - at, "\"fontSize\": -5");
        ++sizes;
    }
    // The test needs the fault in more than three places, enough to show that many elements still
    // make one line.
    ASSERT_GT(sizes, 3);
    write(menu, text);

    Result checked = run("check " + menu);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(std::count(checked.err.begin(), checked.err.end(), '\n'), 1) << checked.err;
    EXPECT_EQ(checked.err.rfind(
                  menu + ": fontSize must be above 0 at " + std::to_string(sizes) + " places: ", 0),
              0u)
        << checked.err;
    // the scene named by another path is still the build list's own: its lines come once, under
    // the name the command line gave
    const std::string other = "content/scenes/../scenes/MainMenu.json";
    // The relative path works because the program starts in the test's folder, and its detour
    // through ".." makes it differ in spelling from the build list's own path to the same file.
    const struct {
        std::string args, named;
    } runs[] = {{kRun, menu},
                {kRun + " --scene '" + menu + "'", menu},
                {kRun + " --scene " + other, other}};
    for (const auto& r : runs) {
        Result ran = run(r.args, "frames 1\n");
        EXPECT_EQ(ran.status, 1) << r.args;
        // Check's line with the file name at its front exchanged: everything after the name must
        // be the same, and nothing may be added.
        EXPECT_EQ(ran.err, r.named + checked.err.substr(menu.size())) << r.args;
        // Not even the first frame or answer comes before the refusal.
        EXPECT_EQ(ran.out, "") << r.args;
    }
    if (window_test::windowBuilt() && window_test::haveXvfb()) {
        // The sanitizer setting keeps options that are already there, adds a colon only if there
        // are some, and turns leak detection off for the run under the virtual display.
        Result played = garrison::testing::runCaptured(
            "cd '" + dir.string() + "' && GARRISON_CONTENT='" + content.string() +
                "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                window_test::xvfbRun(dir) +
                " '" GARRISON_BINARY
                "' play --profile :memory: --seed 1 --screenshot shot.png >out.txt 2>err.txt",
            dir);
        EXPECT_EQ(played.status, 1);
        EXPECT_NE(played.err.find(checked.err), std::string::npos) << played.err;
        // The program stopped before it drew the picture it was asked for.
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }
}

// Mistakes in the settings that parse as JSON are refused with the file and the place too.
TEST_F(BrokenContent, misspelt_duplicate_and_senseless_settings_are_refused_with_their_place) {
    const std::string settings = (content / "settings.json").string();
    struct Case {
        const char* text;
        const char* line;
    };
    // These texts are all valid JSON, and a duplicate key is refused at each depth instead of
    // letting one value win. The score identifier "x\ny" is counted after its escape is resolved,
    // so it has 3 characters, one of which is neither a letter nor a digit.
    const Case cases[] = {
        {R"({"simulatedService": {"loadLatency": 2}})",
         "/simulatedService: unknown setting (the settings hold simulatedServices, ads, leaderboard)"},
        {R"({"ads": {"orvanAdsID": "1", "orvanAdsID": "2"}})", "/ads/orvanAdsID: duplicate key"},
        {R"({"ads": {}, "ads": {}})", "/ads: duplicate key"},
        {R"({"simulatedServices": {"fill": {"orvan-video": true, "orvan-video": false}}})",
         "/simulatedServices/fill/orvan-video: duplicate key"},
        {R"({"simulatedServices": {"loadLatency": -0.5}})",
         "/simulatedServices/loadLatency: must be at least 0, got -0.5"},
        {R"({"simulatedServices": {"videoLength": 0}})",
         "/simulatedServices/videoLength: must be above 0, got 0"},
        {R"({"leaderboard": {"LEADERBOARDS_SCORE": "x\ny"}})",
         "/leaderboard/LEADERBOARDS_SCORE: expected 18 letters and digits, got a string of 3 characters, not all "
         "letters and digits"},
        // 2^64 - 1 read as a signed number would be -1
        {R"({"simulatedServices": {"chartboostReward": 18446744073709551615}})",
         "/simulatedServices/chartboostReward: out of range: 18446744073709551615"},
    };
    for (const Case& c : cases) {
        write(settings, c.text);
        // Both commands read the settings, so both must give the same line. Check takes the
        // standard input too, but has no use for it.
        for (const std::string& args : {std::string("check"), kRun}) {
            Result r = run(args, "frames 1\n");
            EXPECT_EQ(r.status, 1) << c.text;
            EXPECT_EQ(r.err.rfind(settings + ": " + c.line, 0), 0u) << args << "\n" << r.err;
            // Exactly one line, so a bad setting does not set off further messages.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // what follows a NUL is read too: the NUL itself is refused, with its place
    write(settings, std::string(R"({"ads": {}})") + '\0' + R"(, "ads": {"orvanAdsID": 5}})");
    // The NUL is added as a single character, because a C string would end at it. The object
    // before it has 11 characters, which puts the NUL at column 12. Reading only up to it would
    // have found sound settings.
    for (const std::string& args : {std::string("check"), kRun}) {
        Result r = run(args, "frames 1\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(settings + ": line 1, column 12: a NUL byte", 0), 0u) << args << "\n"
                                                                                    << r.err;
    }
    // a 100 MB identifier is refused in one short line
    // NOLINTNEXTLINE(bugprone-string-constructor): that size is the point
    const std::string huge(100'000'000, 'a');
    write(settings, "{\"leaderboard\": {\"LEADERBOARDS_SCORE\": \"" + huge + "\"}}");
    Result r = run(kRun, "frames 1\n");
    EXPECT_EQ(r.status, 1);
    // The identifier is all letters, so only its length is wrong and the words about characters
    // are absent. The whole message is compared, which shows that none of the text is echoed.
    EXPECT_EQ(
        r.err,
        settings +
            ": /leaderboard/LEADERBOARDS_SCORE: expected 18 letters and digits, got a string of "
            "100000000 characters\n");
}

// An operator pastes the app signature into another setting: the refusal names the file, the
// place and what is wrong, and never repeats the value, wherever it landed.
TEST_F(BrokenContent, a_secret_in_the_wrong_setting_is_refused_without_repeating_it) {
    const std::string settings = (content / "settings.json").string();
    const std::string secret = "Zq7SsecretSignature0123456789abcdefghijk"; // 40 characters
    // With its JSON quotes on, so it can stand wherever a value may.
    const std::string quoted = "\"" + secret + "\"";
    struct Case {
        std::string text;
        std::string line; // after "FILE: "
    };
    // A string in the wrong place is described by its length, another value by its type alone, so
    // the number given for an ad identifier is not repeated either. The second case has exactly 18
    // characters, so the length passes and the signs among them are what is refused.
    const Case cases[] = {
        {"{\"leaderboard\": {\"LEADERBOARDS_SCORE\": " + quoted + "}}",
         "/leaderboard/LEADERBOARDS_SCORE: expected 18 letters and digits, got a string of 40 characters"},
        // the right length, but not the right characters
        {"{\"leaderboard\": {\"LEADERBOARDS_SCORE\": \"Zq7S-secret+sig/99\"}}",
         "/leaderboard/LEADERBOARDS_SCORE: expected 18 letters and digits, got a string of 18 characters, not all "
         "letters and digits"},
        {"{\"leaderboard\": " + quoted + "}",
         "/leaderboard: expected an object, got a string of 40 characters"},
        {"{\"ads\": " + quoted + "}", "/ads: expected an object, got a string of 40 characters"},
        {"{\"ads\": {\"chartboostSignature\": [" + quoted + "]}}",
         "/ads/chartboostSignature: expected a string, got a list"},
        {"{\"ads\": {\"orvanAdsID\": 73519946021}}",
         "/ads/orvanAdsID: expected a string, got an integer"},
        {"{\"simulatedServices\": {\"loadLatency\": " + quoted + "}}",
         "/simulatedServices/loadLatency: expected a number, got a string of 40 characters"},
        {"{\"simulatedServices\": {\"screenWidth\": " + quoted + "}}",
         "/simulatedServices/screenWidth: expected an integer, got a string of 40 characters"},
        {"{\"simulatedServices\": {\"signInSucceeds\": " + quoted + "}}",
         "/simulatedServices/signInSucceeds: expected a boolean, got a string of 40 characters"},
        {"{\"simulatedServices\": {\"fill\": " + quoted + "}}",
         "/simulatedServices/fill: expected an object of kinds, got a string of 40 characters"},
        {"{\"simulatedServices\": {\"fill\": {\"orvan-video\": " + quoted + "}}}",
         "/simulatedServices/fill/orvan-video: expected a boolean, got a string of 40 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(settings, c.text);
        for (const std::string& args : {std::string("check"), kRun}) {
            Result r = run(args, "frames 1\n");
            EXPECT_EQ(r.status, 1) << args;
            // The full text is compared; a hint that quoted part of the value would fail here.
            EXPECT_EQ(r.err, settings + ": " + c.line + "\n") << args;
            const std::string outputs = r.out + r.err + slurp(dir / "log.txt");
            // Four characters are enough to find a shortened quote of either string, and the
            // second part is the number from the case without quotes.
            for (const char* part : {"Zq7S", "73519946021"})
                EXPECT_EQ(outputs.find(part), std::string::npos) << args << ": " << outputs;
        }
    }
}

TEST_F(BrokenContent, frame_delta_and_seed_out_of_range_exit_2_with_one_short_line) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The limits are tried from just outside: 61 for a largest delta of 60, and 2^64 for a largest
    // seed of 2^64 - 1. "nan" counts as a number to many readers, so it needs a refusal of its
    // own.
    const Case cases[] = {
        {"--dt 0", "--dt: expected seconds above 0 and at most 60, got 0"},
        {"--dt abc", "--dt: expected seconds above 0 and at most 60, got abc"},
        {"--dt 61", "--dt: expected seconds above 0 and at most 60, got 61"},
        {"--dt nan", "--dt: expected seconds above 0 and at most 60, got nan"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got -1"},
        {"--seed 18446744073709551616",
         "--seed: expected a whole number from 0 to 18446744073709551615, got 1844"},
        {"--seed 99999999999999999999",
         "--seed: expected a whole number from 0 to 18446744073709551615, got 9999"},
        {"--seed 1.5", "--seed: expected a whole number"},
    };
    for (const Case& c : cases) {
        // Spelled out instead of using kRun, which already gives a seed.
        Result r = run(std::string("run --headless --profile :memory: ") + c.args, "frames 1\n");
        // A bad command line ends with 2, whereas broken content and failed scripts end with 1.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
    // The limits themselves are allowed: a delta of 60, a seed of 0 and a seed of 2^64 - 1.
    for (const char* ok : {"--dt 60 --seed 0", "--dt 0.001 --seed 18446744073709551615"}) {
        Result r = run(std::string("run --headless --profile :memory: ") + ok, "frames 1\n");
        EXPECT_EQ(r.status, 0) << ok << "\n" << r.err;
    }
    // The demo command takes a seed as well and applies the same refusal.
    Result demo = run("demo --seed -5");
    EXPECT_EQ(demo.status, 2) << demo.err;
}

TEST_F(BrokenContent, scripts_skip_a_byte_order_mark_and_errors_escape_control_characters) {
    // The string is split after the mark because a hex escape takes in as many hex digits as
    // follow, and the f of "frames" is one.
    write(dir / "bom.script", "\xEF\xBB\xBF"
                              "frames 1\nexpect scene = Splash 0\nscene\n");
    Result r = run(kRun + " --script bom.script");
    EXPECT_EQ(r.status, 0) << r.err;
    // The mark is gone before the first word is read; otherwise the first line would have been an
    // unknown command.
    EXPECT_EQ(r.out, "Splash 0\n");

    struct Case {
        std::string line;
        std::string err;
    };
    // The length 10 is given because the text holds a NUL at which a plain C string would end. A
    // long word is cut to 77 characters and three dots, 80 in all. Control characters are echoed
    // as escapes, but the bytes of a byte order mark come back as they are.
    const Case cases[] = {
        {std::string("frames 1\0\n", 10), "1: frames: expected a whole number, got \"1\\x00\"\n"},
        {"\x01"
         "frames 1\n",
         "1: unknown command \"\\x01frames\""},
        {"expect \"a\tb\" = x\n", "1: unknown command \"a\\tb\""},
        {"\xEF\xBB\xBF"
         "frames 1\n",
         "1: unknown command \"\xEF\xBB\xBF"
         "frames\""}, // only a script's first bytes
        // a huge word is echoed in 80 characters
        {std::string(100'000, 'w') + "\n",
         "1: unknown command \"" + std::string(77, 'w') + "...\" "},
        {"text " + std::string(100'000, 'n') + "\n",
         "1: no object \"" + std::string(77, 'n') + "...\" "},
    };
    for (const Case& c : cases) {
        // The scene line goes first, so the byte order mark in the table is not at the start of
        // the script and must be treated as part of the word.
        r = run(kRun, "scene\n" + c.line);
        EXPECT_EQ(r.status, 1) << c.line;
        std::string want = c.err;
        want[0] = '2'; // the second line
        EXPECT_EQ(r.err.rfind(want, 0), 0u) << r.err;
    }
}

TEST_F(BrokenContent, demo_errors_name_the_demo_script) {
    // Replaces the demo script of the copied content. Its first line is valid, so the error must
    // carry the number 2.
    write(content / "demo.script", "mark a heading\nbogus line\n");
    Result r = run("demo --seed 1");
    EXPECT_EQ(r.status, 1);
    // The line number follows the file name here, unlike an error in a script run by the run
    // command, which starts with the number alone.
    EXPECT_EQ(r.err.rfind((content / "demo.script").string() + ":2: unknown command \"bogus\"", 0),
              0u)
        << r.err;
}

} // namespace
