// The garrison executable as a player, a script or `make play` runs it: exit statuses, what goes
// to standard output and standard error, and the profile kept between two runs.
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/binary_run.h"

namespace {

namespace fs = std::filesystem;

// What the shipped splash scene writes to the log when it is created: the ad manager's set-up.
const std::string kLaunchLog = "initialize called...\n";

using Result = garrison::testing::BinaryResult;

// Gives each test a folder of its own, made before it and removed after it, so that no profile,
// log or scene file passes from one test to the next. run() keeps its input and output files there
// too and overwrites them at each call; a Result holds the texts themselves, so an earlier one
// stays usable.
class GarrisonBinary : public ::testing::Test {
protected:
    void SetUp() override { dir = garrison::testing::freshTestDir("garrison-binary"); }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the path for use in a command line. The stream closes with its statement, so the
    // file is complete before a child process opens it. A name with folders in it, such as
    // content/scenes/build.json, needs those folders made first, as the stream does not create
    // them.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    static std::string slurp(const fs::path& p) { return garrison::testing::slurpFile(p); }
    // Runs `garrison ARGS` from the source folder with `input` on standard input.
    Result run(const std::string& args, const std::string& input = "") {
        // An empty input still becomes an empty file, so the child meets the end of its input at
        // once and does not wait on a terminal.
        std::string in = write("stdin.txt", input);
        std::string cmd = "cd '" GARRISON_SOURCE_DIR "' && '" GARRISON_BINARY "' " + args + " <'" +
                          in + "' >'" + (dir / "out.txt").string() + "' 2>'" +
                          (dir / "err.txt").string() + "'";
        return garrison::testing::runCaptured(cmd, dir);
    }

    fs::path dir;
};

TEST_F(GarrisonBinary, profile_persists_across_two_runs) {
    std::string profile = (dir / "data" / "profile.db").string();
    // The two set commands print nothing, so the answer to the one query is the whole output. The
    // quotes make Jo Smith a single value and are not stored, as the second run shows.
    Result first =
        run("run --headless --seed 1 --profile '" + profile + "'",
            "profile set-int coins 1234\nprofile set-str name \"Jo Smith\"\nprofile int coins\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "1234\n");

    Result second = run("run --headless --seed 1 --profile '" + profile + "'",
                        "expect profile int coins = 1234\nprofile str name\nprofile delete name\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "Jo Smith\n");

    Result shown = run("profile show --profile '" + profile + "'");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("coins 1234"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("name"), std::string::npos)
        << "deleted in the second run: " << shown.out;
}

// The volumes the player set on the settings screen are there, on the sliders, the next time the
// game starts with the same profile.
TEST_F(GarrisonBinary, the_volume_sliders_come_back_as_set_after_a_restart) {
    std::string profile = (dir / "data" / "profile.db").string();
    // The 121 frames take the game past the splash screen to the menu with the Setting button.
    // Music and master are set by slide and effects by a button, so both ways of changing a volume
    // have to reach the profile.
    Result first = run(
        "run --headless --seed 1 --profile '" + profile + "'",
        "frames 121\npress Setting\nframes 1\nslide MusicVolumeSlider 0.4\nframes 1\n"
        "press SoundSettings.EffectsVolumeDown\nframes 1\nslide MasterVolumeSlider 0.75\nframes 1\n");
    ASSERT_EQ(first.status, 0) << first.err;

    // The profile holds the music volume in whole hundredths: 0.4 on the slider is 40 under
    // MusicVolume.
    Result second = run(
        "run --headless --seed 1 --profile '" + profile + "'",
        "frames 121\npress Setting\nframes 1\nvalue MasterVolumeSlider\nvalue MusicVolumeSlider\n"
        "value EffectsVolumeSlider\nprofile int MusicVolume\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "0.75\n0.4\n0.9\n40\n");
}

TEST_F(GarrisonBinary, memory_profile_keeps_nothing) {
    ASSERT_EQ(run("run --headless --profile :memory:", "profile set-int coins 5\n").status, 0);
    Result again = run("run --headless --profile :memory:", "profile has coins\n");
    EXPECT_EQ(again.out, "false\n");
}

TEST_F(GarrisonBinary, bad_line_exits_1_with_its_number_after_the_answers_before_it) {
    // the engine log goes to a file so standard error holds the console's own message only
    Result r =
        run("run --headless --profile :memory: --seed 1 --log '" + (dir / "log.txt").string() + "'",
            "scene\n# a comment\nexpect scene = MainMenu 1\nscene\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Splash 0\n");
    EXPECT_EQ(r.err, "3: expect scene: got \"Splash 0\", expected \"MainMenu 1\"\n");
}

TEST_F(GarrisonBinary, script_loading_a_bad_scene_file_stops_at_that_line) {
    std::string bad =
        write("broken.json", "{ \"name\": \"Broken\", \"objects\": [ { \"name\": \"A\",\n"
                             "  \"components\": [ { \"type\": \"Text\", \"txet\": \"x\" } ] } ] }");
    std::string script = write("load.script", "scene\nload " + bad + "\nframes 1\nscene\n");
    // The error gives the script's line and then the scene file's path. A single Splash 0 in the
    // output shows that the scene after the failed load did not run.
    Result r = run("run --headless --profile :memory: --seed 1 --script '" + script + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Splash 0\n");
    EXPECT_NE(r.err.find("2: load: " + bad + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("txet"), std::string::npos) << r.err;
}

TEST_F(GarrisonBinary, log_goes_to_stderr_or_the_log_file) {
    // mark writes to the log and scene to standard output, which tells the two streams apart. The
    // launch line comes first because the splash scene is created before the console's first line
    // runs.
    Result r = run("run --headless --profile :memory: --seed 1", "mark hello log\nscene\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Splash 0\n");
    EXPECT_EQ(r.err, kLaunchLog + "hello log\n");

    std::string log = (dir / "session.log").string();
    r = run("run --headless --profile :memory: --seed 1 --log '" + log + "'",
            "mark into the file\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(log), kLaunchLog + "into the file\n");
}

TEST_F(GarrisonBinary, quitting_ends_the_session_with_status_0) {
    std::string scene = write("quit.json", R"({ "name": "Q", "objects": [
        { "name": "Menu", "components": [ { "type": "MainMenu" } ] } ] })");
    // ExitYes does not stop the session at once: the next line is still answered, with true. The
    // end comes within frames 5, so the final scene prints nothing, and quitting counts as a
    // normal end.
    Result r = run("run --headless --profile :memory: --seed 1 --scene '" + scene + "'",
                   "call MainMenu.ExitYes\nquitting\nframes 5\nscene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "true\n") << "nothing runs after the frame in which the game quit";
}

TEST_F(GarrisonBinary, scene_flag_opens_that_file) {
    std::string scene = write("one.json", R"({ "name": "One", "objects": [
        { "name": "Label", "components": [ { "type": "Text", "text": "alone" } ] } ] })");
    Result r =
        run("run --headless --profile :memory: --scene '" + scene + "'", "scene\ntext Label\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "One -1\nalone\n");

    // A name that is a number fails when the scene is opened, before the console answers anything.
    // The output is therefore empty, and the status is 1, not the 2 of a command line error.
    std::string bad = write("bad.json", R"({ "name": "Bad", "objects": [ { "name": 3 } ] })");
    r = run("run --headless --profile :memory: --scene '" + bad + "'", "scene\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
}

TEST_F(GarrisonBinary, check_passes_the_shipped_scenes_and_names_a_bad_file) {
    Result shipped = run("check");
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_NE(shipped.out.find("content/scenes/Splash.json: ok\n"), std::string::npos)
        << shipped.out;
    EXPECT_NE(shipped.out.find("content/scenes/MainMenu.json: ok\n"), std::string::npos)
        << shipped.out;
    // the build list is checked as a build list, after the scenes, not as a scene; the settings
    // come last
    EXPECT_NE(shipped.out.find("content/scenes/VovOvo.json: ok\ncontent/scenes/build.json: ok\n"
                               "content/settings.json: ok\n"),
              std::string::npos)
        << shipped.out;
    EXPECT_EQ(shipped.out.find("build.json"), shipped.out.rfind("build.json")) << shipped.out;

    std::string good = write("good.json", R"({ "name": "G", "objects": [] })");
    std::string bad = write("bad.json", R"({ "name": "B", "objects": [
        { "name": "A", "components": [ { "type": "Text", "text": 12 } ] } ] })");
    // A good file placed after the bad one: the lack of an ok line for it shows that the check
    // stopped.
    std::string never = write("never.json", R"({ "name": "N", "objects": [] })");
    Result r = run("check '" + good + "' '" + bad + "' '" + never + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, good + ": ok\n") << "stops at the first bad file";
    EXPECT_NE(r.err.find(bad + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("expected a string"), std::string::npos) << r.err;

    r = run("check '" + (dir / "missing.json").string() + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("missing.json"), std::string::npos) << r.err;
}

// Status 2 means that the command line was refused, against 1 for a session that fails. A step of
// 0 is refused like a negative one, a script that cannot be opened counts as a bad argument, and
// so does a bare run with no mode given.
TEST_F(GarrisonBinary, command_line_errors_exit_2) {
    for (const char* args :
         {"frobnicate", "run --headless --dt 0", "run --headless --dt -1",
          "run --headless --seed x", "run --headless --script /nonexistent/x.script",
          "run --headless --bogus", "run"}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << "garrison " << args << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << "garrison " << args;
    }
}

TEST_F(GarrisonBinary, help_lists_every_command) {
    Result r = run("run --help");
    EXPECT_EQ(r.status, 0);
    // The space after kit, ads and services asks for the word with something behind it, so a
    // longer word that merely begins with it does not match.
    for (const char* word :
         {"--headless", "--script", "--scene", "--profile", "--settings", "--seed", "--dt", "--log",
          "frames N", "expect QUERY", "profile int", "kit ", "ads ", "services "})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(GarrisonBinary, dt_sets_the_frame_delta) {
    // Four frames of 0.5 make 2.0 of game time and leave the splash screen up; the fifth, at 2.5,
    // is in the main menu. A step that was ignored or rounded could move the change to another
    // frame.
    Result r =
        run("run --headless --profile :memory: --dt 0.5", "frames 4\nscene\nframes 1\nscene\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Splash 0\nMainMenu 1\n");
}

TEST_F(GarrisonBinary, demo_prints_what_the_screen_shows) {
    Result r = run("demo --seed 1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("== launch: the splash screen ==\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("title: GARRISON\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scene: MainMenu 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(kLaunchLog), std::string::npos)
        << "the diagnostic log is not part of the show";
    // rfind with position 0 can match at the very start alone, so nothing may be printed before
    // the first heading.
    EXPECT_EQ(r.out.rfind("== launch: the splash screen ==\n", 0), 0u) << r.out;

    std::string log = (dir / "demo.log").string();
    r = run("demo --seed 1 --log '" + log + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(log).find(kLaunchLog), std::string::npos);
}

TEST_F(GarrisonBinary, play_without_a_window_exits_3) {
    // A file beside the executable tells whether the build can open a window. If it is missing,
    // getline leaves built empty, which counts as not ON.
    std::ifstream flag(fs::path(GARRISON_BINARY).parent_path() / "desktop-enabled");
    std::string built;
    std::getline(flag, built);
    if (built == "ON" && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        GTEST_SKIP() << "this build opens a window";
    Result r = run(built == "ON" ? "play" : "play --seed 1");
    EXPECT_EQ(r.status, 3);
    if (built != "ON") {
        EXPECT_EQ(r.err, "no window available\n");
    }
}

TEST_F(GarrisonBinary, content_folder_is_found_from_the_executable_or_the_environment) {
    // from a folder whose own content/ is broken, the content beside the executable serves: a
    // folder that merely happens to be called content is not the game's
    fs::create_directories(dir / "content" / "scenes");
    write("content/scenes/build.json", "{ not a build list");
    // run() does not fit here, since it starts in the source folder. env -u drops an inherited
    // GARRISON_CONTENT, which would settle the place by itself, and 2>&1 puts the log and the
    // answer in one file. The pipeline's status is that of its last command, garrison.
    std::string cmd = "cd '" + dir.string() +
                      "' && echo scene | env -u GARRISON_CONTENT '" GARRISON_BINARY
                      "' run --headless --profile :memory: --seed 1 >'" +
                      (dir / "o.txt").string() + "' 2>&1";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 0) << slurp(dir / "o.txt");
    EXPECT_EQ(slurp(dir / "o.txt"), kLaunchLog + "Splash 0\n");

    // A variable that is set is final. The content beside the executable would serve, as above,
    // but a wrong path is an error that names the variable, not a reason to look elsewhere.
    cmd = "cd '" + dir.string() +
          "' && echo scene | GARRISON_CONTENT=/nonexistent/content '" GARRISON_BINARY
          "' run --headless --profile :memory: >'" +
          (dir / "o.txt").string() + "' 2>&1";
    raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(slurp(dir / "o.txt").find("GARRISON_CONTENT"), std::string::npos)
        << slurp(dir / "o.txt");
}

TEST_F(GarrisonBinary, a_copy_without_content_beside_it_says_where_it_looked) {
    // Copying the executable alone leaves it without content. The message must then list the
    // places tried, among them the folder beside the copy.
    fs::copy_file(GARRISON_BINARY, dir / "garrison");
    std::string cmd = "cd '" + dir.string() + "' && env -u GARRISON_CONTENT ./garrison check >'" +
                      (dir / "o.txt").string() + "' 2>&1";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::string said = slurp(dir / "o.txt");
    EXPECT_NE(said.find("no content folder"), std::string::npos) << said;
    EXPECT_NE(said.find((dir / "content").string()), std::string::npos) << said;
    EXPECT_NE(said.find("share/games/garrison"), std::string::npos) << said;
}

TEST_F(GarrisonBinary, version_is_one_line_and_in_the_help) {
    Result version = run("--version");
    ASSERT_EQ(version.status, 0) << version.err;
    ASSERT_EQ(version.out.rfind("garrison ", 0), 0u) << version.out;
    // 9 is the length of "garrison " with its space, and 10 adds the newline at the end. For a
    // version of 1.2 the output has 13 characters, and this takes 3 of them from position 9.
    std::string number = version.out.substr(9, version.out.size() - 10);
    EXPECT_EQ(version.out, "garrison " + number + "\n");
    EXPECT_FALSE(number.empty());
    Result help = run("--help");
    EXPECT_NE(help.out.find("Garrison " + number + ":"), std::string::npos) << help.out;
}

TEST_F(GarrisonBinary, alone_without_a_display_it_plays_the_demo) {
    Result demo = run("demo --seed 1");
    ASSERT_EQ(demo.status, 0) << demo.err;
    std::string cmd = "cd '" + dir.string() +
                      "' && env -u DISPLAY -u WAYLAND_DISPLAY '" GARRISON_BINARY "' </dev/null >'" +
                      (dir / "o.txt").string() + "' 2>&1";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 0) << slurp(dir / "o.txt");
    // the demo's first lines are the same whatever the seed: the launch, before any chance
    std::string alone = slurp(dir / "o.txt");
    // Takes the first two lines without the second newline: for a, newline, b, newline, c the
    // inner find gives 1, the outer one starts at 2 and gives 3, and three characters are kept.
    // The run without arguments is given no seed, so later lines may differ.
    std::string head = demo.out.substr(0, demo.out.find('\n', demo.out.find('\n') + 1));
    EXPECT_EQ(alone.substr(0, head.size()), head) << alone;
    EXPECT_GT(alone.size(), head.size() + 100) << alone;
}

// A user the system does not know, with neither HOME nor XDG_DATA_HOME set (a container started
// with a bare --user), has no profile folder: one line that says so and status 1, as any other
// failed session, for a session and for `profile show` alike; never std::terminate's report.
TEST_F(GarrisonBinary, no_profile_folder_is_one_line_and_status_1) {
    constexpr uid_t kStranger = 54321;
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setpriv to run as a user without a passwd entry";
    // A passwd entry could supply a home folder even with HOME unset, and the failure expected
    // below might then not occur.
    if (::getpwuid(kStranger))
        GTEST_SKIP() << "uid " << kStranger << " has a passwd entry here";
    const std::string expected =
        "cannot find the profile folder: neither XDG_DATA_HOME nor HOME is set; "
        "name a profile with --profile PATH\n";
    for (std::string args : {"run --headless --seed 1", "profile show"}) {
        SCOPED_TRACE(args);
        // The shell opens the output files before setpriv changes the user, so the stranger needs
        // no right to write in the test's folder.
        std::string cmd = "cd '" GARRISON_SOURCE_DIR
                          "' && echo scene | env -u HOME -u XDG_DATA_HOME setpriv --reuid " +
                          std::to_string(kStranger) + " --regid " + std::to_string(kStranger) +
                          " --clear-groups '" GARRISON_BINARY "' " + args + " >'" +
                          (dir / "o.txt").string() + "' 2>'" + (dir / "e.txt").string() + "'";
        int raw = std::system(cmd.c_str());
        // The status comes from the shell. If garrison aborted, the shell would report 134, which
        // is 128 plus signal 6, and the comparison with 1 would fail.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1) << slurp(dir / "e.txt");
        // An exact match, not a search: even the launch line is absent, so the profile folder is
        // looked for before the splash scene is created.
        EXPECT_EQ(slurp(dir / "e.txt"), expected);
        EXPECT_EQ(slurp(dir / "o.txt"), "");
    }
}

} // namespace
