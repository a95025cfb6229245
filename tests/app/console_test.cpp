// The headless console over a small scene: words, queries, settings, input for the next frame,
// the session's end, and the errors a script writer sees (with their line numbers).
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/console.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"
#include "platform/ui/ui.h"
#include "tests/support/fixture.h"

namespace garrison {

// A component with one of everything the console reaches: public, private, list, reference and
// class-wide fields; operations with and without arguments and results.
class ConsoleProbe : public Component {
public:
    int count = 3;
    // Tests rely on these values: the console prints a list as its items with spaces between, here
    // "0 500 900", and a refused set must leave them as they are.
    std::vector<int> prices{0, 500, 900};
    std::string label = "x";
    // Filled from the object's name in the scene entry, and printed by the console as the name of
    // the object it points to, or "none" when cleared.
    ObjectRef panel;
    // Belongs to the class, so it outlives each world; the fixture puts it back to false, or one
    // test's value would reach the next.
    static bool paused;
    // Left out of describe, so the tests read it directly from the probe.
    int clicks = 0;

    int Add(int a, int b) { return a + b; }
    // Takes text even when the script gives a bare number: Rename 42 stores "42".
    void Rename(std::string s) { label = std::move(s); }
    void Bump() { ++count; }
    // Only asks the engine to quit; the session ends with the frame that follows, not with this
    // call.
    void Quit() { engine().quit(); }
    // Reached by a tap on the object itself, whereas Bump is reached through a Button's onClick.
    // Separate counters keep the two routes apart.
    void onClicked() override { ++clicks; }
    // Ties the names used in scripts and scene files to the members. A field or operation not
    // listed here can't be reached from the console by name.
    static void describe(Describer<ConsoleProbe>& d) {
        // The private field is registered too, and the console reads and sets it like the others.
        // The class-wide one goes through shared because it is a plain pointer, not a pointer to a
        // member.
        d.field("count", &ConsoleProbe::count)
            .field("prices", &ConsoleProbe::prices)
            .field("label", &ConsoleProbe::label)
            .field("panel", &ConsoleProbe::panel)
            .hidden("secret", &ConsoleProbe::secret)
            .shared("paused", &ConsoleProbe::paused);
        d.op("Add", &ConsoleProbe::Add)
            .op("Rename", &ConsoleProbe::Rename)
            .op("Bump", &ConsoleProbe::Bump)
            .op("Quit", &ConsoleProbe::Quit);
    }

private:
    int secret = 7;
};
// A static member that is not inline needs this one definition outside the class, or the program
// would not link.
bool ConsoleProbe::paused = false;

namespace {

using testing::World;

// Two Buttons are bound to the same operation, but one sits in an inactive Panel. HiddenButton is
// therefore active by its own flag and still not shown, which the count, find, press and tap tests
// depend on. Probe names Panel as its reference, and its position and rotation hold unequal
// numbers, so a swapped axis would show.
const char* kProbeScene = R"({ "name": "Probe", "objects": [
  { "name": "Canvas", "children": [
      { "name": "Panel", "active": false, "children": [
          { "name": "HiddenButton", "components": [ { "type": "Button", "onClick": "ConsoleProbe.Bump" } ] } ] },
      { "name": "BumpButton", "components": [ { "type": "Button", "onClick": "ConsoleProbe.Bump" } ] },
      { "name": "Label", "components": [ { "type": "Text", "text": "0" } ] },
      { "name": "Bar", "components": [ { "type": "Slider", "value": 0.25 },
                                       { "type": "Rect", "width": 80, "height": 20.5 } ] } ] },
  { "name": "Probe", "position": [1, 2.5, -3], "rotation": [10, 20, 0],
    "components": [ { "type": "ConsoleProbe", "panel": "Panel" } ] } ] })";

// Does its work in the constructor so that a fixture can hold it as a member and have the type
// registered before the members after it are built.
struct RegisterProbe {
    RegisterProbe() { Registry::global().add<ConsoleProbe>("ConsoleProbe"); }
};

// A fresh engine, scene and console for each test. The scene is opened before the console is made,
// and the console hands its answers to the list that run reads.
struct ProbeWorld : ::testing::Test {
    ProbeWorld() {
        world.open(kProbeScene);
        console = std::make_unique<Console>(*world.engine,
                                            [this](const std::string& s) { answers.push_back(s); });
        // Undoes what an earlier test in the same process may have set, since a new world does not
        // reset a static.
        ConsoleProbe::paused = false;
    }
    // Runs a line and returns what it answered (lines joined by '|').
    std::string run(const std::string& line) {
        // Drops the answers of earlier lines, so the result belongs to this line alone.
        answers.clear();
        // The return value, whether the session goes on, is dropped here; tests that need it call
        // runLine themselves. A ConsoleError passes through and fails the test, which is why a
        // bare run of an expect line is already a check.
        console->runLine(line, 1);
        std::string all;
        // Two answers "a" and "b" come back as "a|b". One empty answer and no answer at all both
        // come back as an empty string.
        for (auto& a : answers)
            all += (all.empty() ? "" : "|") + a;
        return all;
    }
    // Returns the message of the refusal. The default number 7 is what the "7: " in the expected
    // messages stands for, and it shows that the number comes from the caller and isn't counted by
    // the console.
    std::string error(const std::string& line, int lineNo = 7) {
        try {
            console->runLine(line, lineNo);
        } catch (const ConsoleError& e) {
            return e.what();
        }
        // Returned when the line was accepted, so that a comparison with an expected message fails
        // and says so.
        return "(no error)";
    }
    ConsoleProbe& probe() { return world.get<ConsoleProbe>("Probe"); }

    // Must stay above world: members are built in order of declaration, and the type has to be
    // known before the probe scene is opened.
    RegisterProbe registered;
    // Uses the shipped content folder, so the build list with its three scenes is there for load
    // by name or index.
    World world{GARRISON_SOURCE_DIR "/content"};
    // A pointer because the console is made in the constructor's body, after the scene is open.
    // Declared after world, it is also destroyed before the engine it works on.
    std::unique_ptr<Console> console;
    std::vector<std::string> answers;
};

TEST(ConsoleWords, split_like_a_script_writer_expects) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Quotes are removed and their escapes resolved, but a bracketed value stays one word with its
    // quotes and spaces, ready to be read as JSON. A # starts a comment only at the start of a
    // word, so Level#2 is a name. An empty pair of quotes still counts as a word.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"frames 10", {"frames", "10"}},
        {"  text   CoinLabel  ", {"text", "CoinLabel"}},
        {"axis \"Mouse X\" 2", {"axis", "Mouse X", "2"}},
        {"profile set-str name \"say \\\"hi\\\" \\\\ there\"",
         {"profile", "set-str", "name", "say \"hi\" \\ there"}},
        {"expect profile str k = \"\"", {"expect", "profile", "str", "k", "=", ""}},
        {"set MainMenu.GunPrices [0, 500, 900]", {"set", "MainMenu.GunPrices", "[0, 500, 900]"}},
        {"call AdManager.Show {\"skipFirst\": false, \"name\": \"a b\"} 2",
         {"call", "AdManager.Show", "{\"skipFirst\": false, \"name\": \"a b\"}", "2"}},
        {"frames 10 # wait for the splash", {"frames", "10"}},
        {"# a whole comment", {}},
        {"tap Level#2", {"tap", "Level#2"}},
        {"text \"Label # 1\"", {"text", "Label # 1"}},
        {"set X.list [1, 2", {"set", "X.list", "[1, 2"}}, // unclosed: JSON reading reports it
    };
    for (auto& c : cases)
        EXPECT_EQ(tokenize(c.line), c.words) << c.line;
}

// The last line opens its quote inside a list. An unclosed bracket alone is accepted by the
// splitter, but an unclosed quote is refused there too.
TEST(ConsoleWords, unterminated_quote_is_an_error) {
    for (const char* line : {"text \"Coin Label", "\"", "set X.y [\"a b]"}) {
        EXPECT_THROW(tokenize(line), ConsoleError) << line;
    }
}

TEST(ConsoleWords, comment_and_quoting_are_kept_apart) {
    // The comment comes back without the # and the spaces around it, and the quoted flag survives
    // although the quotes themselves are gone from the word.
    SplitLine s = splitLine("text \"Title\" Other  #  the title ");
    // An assertion that stops the test, since the next lines index the words.
    ASSERT_EQ(s.words.size(), 3u);
    EXPECT_TRUE(s.words[1].quoted);
    EXPECT_FALSE(s.words[2].quoted);
    EXPECT_EQ(s.comment, "the title");
}

TEST_F(ProbeWorld, queries_answer_one_line_each) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // The rows run in order on one world, so a row may rest on an earlier one: "input" answers
    // finger only after "input finger", and count is read as 3 before Bump raises it. The two huge
    // time scales, 2^64 and 1e300, both come down to 1000. An expect that holds answers nothing.
    const Case cases[] = {
        {"scene", "Probe -1"},
        {"text Label", "0"},
        {"text Canvas/Label", "0"},
        {"value Bar", "0.25"},
        {"size Bar", "80 20.5"},
        {"position Probe", "1 2.5 -3"},
        {"rotation Probe", "10 20 0"},
        {"shown HiddenButton", "false"},
        {"active HiddenButton", "true"},
        {"shown @ConsoleProbe", "true"},
        {"count Button", "1"}, // the one inside the hidden panel does not count
        {"find Button", "BumpButton"},
        {"find Text", "Label"},
        {"find Light", "none"},
        {"field ConsoleProbe.prices", "0 500 900"},
        {"field Probe:ConsoleProbe.count", "3"},
        {"field ConsoleProbe.secret", "7"},
        {"field ConsoleProbe.panel", "Panel"},
        {"field ConsoleProbe.paused", "false"},
        {"field Bar:Slider.maxValue", "1"},
        {"call ConsoleProbe.Add 2 3", "5"},
        {"call ConsoleProbe.Bump", ""},
        {"timescale", "1"},
        {"timescale 0.25", "0.25"},
        // a scale past the largest is taken as the largest, whatever its size
        {"timescale 18446744073709551616", "1000"},
        {"timescale 1e300", "1000"},
        {"timescale 0.25", "0.25"},
        {"volume 0.5", "0.5"},
        {"quitting", "false"},
        {"opened", "none"},
        {"cursor", "true"},
        {"input", "none"}, // no device yet, as a desktop starts
        {"input keyboard", "keyboard"},
        {"input finger", "finger"},
        {"input", "finger"},
        {"loading", "none"},
        {"profile int absent", "0"},
        {"profile str absent", ""},
        {"profile has absent", "false"},
        {"playing Probe", "(error)"},
        {"expect text Label = 0", ""},
        {"expect size Bar = 80 20.5", ""},
        {"expect profile str absent =", ""},
    };
    for (auto& c : cases) {
        std::string got;
        try {
            got = run(c.line);
        } catch (const ConsoleError&) {
            // Turns a refusal into a value the table can hold: Probe has nothing that plays, so
            // asking whether it is playing is an error, not "false".
            got = "(error)";
        }
        EXPECT_EQ(got, c.answer) << c.line;
    }
}

TEST_F(ProbeWorld, set_reads_values_as_scene_files_do) {
    struct Case {
        const char* set;
        const char* query;
        const char* answer;
    };
    // Each change is read back by a query right after it. An unquoted text given to set is joined
    // from its words, so "hello  world" loses a space, while profile set-str keeps both spaces of
    // "Jo  Smith". An object can be given as a path, Canvas/Bar, and is answered by its own name,
    // Bar. The row that activates Probe needs the one before it.
    const Case cases[] = {
        {"set ConsoleProbe.prices [1, 2,  3]", "field ConsoleProbe.prices", "1 2 3"},
        {"set ConsoleProbe.count 12", "field ConsoleProbe.count", "12"},
        {"set ConsoleProbe.label hello  world", "field ConsoleProbe.label", "hello world"},
        {"set ConsoleProbe.label \"two  spaces\"", "field ConsoleProbe.label", "two  spaces"},
        {"set ConsoleProbe.label 1000", "field ConsoleProbe.label",
         "1000"}, // a bare number for a string
        {"set ConsoleProbe.label \"\"", "field ConsoleProbe.label", ""},
        {"set ConsoleProbe.panel Canvas/Bar", "field ConsoleProbe.panel", "Bar"},
        {"set ConsoleProbe.panel none", "field ConsoleProbe.panel", "none"},
        {"set ConsoleProbe.paused true", "field ConsoleProbe.paused", "true"},
        {"set ConsoleProbe.secret 8", "field ConsoleProbe.secret", "8"},
        {"set Label:Text.text Coins: 10", "text Label", "Coins: 10"},
        {"call ConsoleProbe.Rename \"a b\"", "field ConsoleProbe.label", "a b"},
        {"call ConsoleProbe.Rename 42", "field ConsoleProbe.label", "42"},
        {"profile set-int coins 1000", "profile int coins", "1000"},
        {"profile set-str name \"Jo Smith\"", "profile str name", "Jo Smith"},
        {"profile set-str name Jo  Smith", "profile str name", "Jo  Smith"},
        {"profile delete coins", "profile has coins", "false"},
        {"place Probe 4 5.5 -6", "position Probe", "4 5.5 -6"},
        {"deactivate Probe", "active Probe", "false"},
        {"activate Probe", "shown Probe", "true"},
    };
    for (auto& c : cases) {
        // A change prints nothing, so it adds no line to a script's output.
        EXPECT_EQ(run(c.set), "") << c.set;
        EXPECT_EQ(run(c.query), c.answer) << c.set;
    }
    // The mark keeps its own = signs but loses the # comment, and it goes to the log.
    run("mark == the garage ==  # a heading");
    EXPECT_TRUE(world.logged("== the garage =="));
}

// `enabled` is a key of every component's entry, so the console reads and sets it on any
// component; it is the component's own flag, with its steps (a Light goes out).
TEST(ConsoleEnabled, field_and_set_reach_a_components_enabled_flag) {
    // Needs no probe, so it builds its own world instead of using the fixture. Dim has one Light
    // switched off and one Text without the key, which must read as true.
    World w;
    w.open(
        R"({ "name": "Sky", "objects": [ { "name": "Sky", "components": [ { "type": "Light" } ] },
        { "name": "Dim", "components": [ { "type": "Light", "enabled": false }, { "type": "Text" } ] } ] })");
    std::vector<std::string> answers;
    Console console(*w.engine, [&](const std::string& s) { answers.push_back(s); });
    auto& sky = w.get<Light>("Sky");
    console.runLine("field Sky:Light.enabled", 1);
    console.runLine("field Dim:Light.enabled", 2);
    console.runLine("field Dim:Text.enabled", 3);
    // The list is not cleared between lines, so it holds the three answers in order.
    EXPECT_EQ(answers, (std::vector<std::string>{"true", "false", "true"}));
    console.runLine("set Sky:Light.enabled false", 4);
    EXPECT_FALSE(sky.enabled());
    // The flag alone would not prove much; the light itself must have gone out, and it must come
    // back on below.
    EXPECT_FALSE(sky.on());
    console.runLine("set Sky:Light.enabled true", 5);
    EXPECT_TRUE(sky.on());
    try {
        console.runLine("set Sky:Light.enabled off", 6);
        // Reached only if the bad value was accepted, because a refusal leaves the block by
        // exception.
        ADD_FAILURE() << "a word that is not a boolean was taken";
    } catch (const ConsoleError& e) {
        EXPECT_EQ(std::string(e.what()), "6: set Light.enabled: expected a boolean, got \"off\"");
    }
    // The refused value has left the flag as the line before set it.
    EXPECT_TRUE(sky.enabled());
}

TEST_F(ProbeWorld, errors_name_the_line_and_the_reason) {
    struct Case {
        const char* line;
        const char* message;
    };
    // In the unterminated case the quote is the sixth character, after "text" and a space, so
    // columns count from 1. Arguments count from 1 as well, but places inside a list count from 0:
    // the "x" in [1, "x"] is reported at /1. The limit on frames is tried with one more than it
    // allows, 1000001.
    const Case cases[] = {
        {"frobnicate",
         "7: unknown command \"frobnicate\" (garrison run --help lists the commands)"},
        {"text", "7: usage: text NAME"},
        {"text Label Bar", "7: usage: text NAME"},
        {"text Nobody", "7: no object \"Nobody\" in the loaded scenes"},
        {"text Bar", "7: \"Bar\" has no Text"},
        {"text \"Label", "7: unterminated quote (opened at column 6)"},
        {"expect text Label = 1000", "7: expect text Label: got \"0\", expected \"1000\""},
        {"expect text Label 1000", "7: usage: expect QUERY... = VALUE"},
        {"expect frames 1 = 0", "7: expect: frames 1 is not a query (it answers nothing)"},
        {"tap HiddenButton", "7: \"HiddenButton\" is not shown"},
        {"drag HiddenButton", "7: \"HiddenButton\" is not shown"},
        {"press Splash.PlayScene", "7: press: no shown control is bound to Splash.PlayScene"},
        {"count Nope", "7: unknown component type \"Nope\""},
        {"field ConsoleProbe", "7: expected TARGET.FIELD, got \"ConsoleProbe\""},
        {"field ConsoleProbe.nope", "7: ConsoleProbe has no field \"nope\""},
        {"field Label:ConsoleProbe.count", "7: \"Label\" has no ConsoleProbe"},
        {"field Splash.x", "7: Splash has no field \"x\""},
        {"call ConsoleProbe.Add 1", "7: ConsoleProbe.Add takes 2 arguments, got 1"},
        {"call ConsoleProbe.Add one 2",
         "7: ConsoleProbe.Add: argument 1: expected an integer, got \"one\""},
        {"call ConsoleProbe.Fly", "7: ConsoleProbe has no operation \"Fly\""},
        {"set ConsoleProbe.count many",
         "7: set ConsoleProbe.count: expected an integer, got \"many\""},
        {"set ConsoleProbe.prices [1, \"x\"]",
         "7: set ConsoleProbe.prices/1: expected an integer, got \"x\""},
        {"set ConsoleProbe.panel Nobody", "7: set ConsoleProbe.panel: no object named \"Nobody\""},
        {"frames 1000001", "7: frames: at most 1000000 frames in one command, got 1000001"},
        {"frames -1", "7: frames: expected a count of 0 or more, got -1"},
        {"frames ten", "7: frames: expected a whole number, got \"ten\""},
        {"advance 1e9", "7: advance: 1e9 s is more than 1000000 frames in one command"},
        {"advance nan", "7: advance: expected a number, got \"nan\""},
        {"key space", "7: key: unknown key \"space\" (known: escape)"},
        {"axis Wheel 1",
         "7: axis: unknown axis \"Wheel\" (known: \"Mouse X\", \"Mouse Scroll Wheel\")"},
        {"touch spin", "7: touch: expected move, still or two, got \"spin\""},
        {"touch move 1", "7: usage: touch move DX DY"},
        {"load 7", "7: load: no scene with build index 7 (the build list has 3)"},
        {"load Nowhere", "7: load: no scene \"Nowhere\": not in the build list and no such file"},
        {"timescale -1", "7: timescale: expected 0 or more, got -1"},
        {"volume 2", "7: volume: expected 0 to 1, got 2"},
        {"input touch",
         "7: input: expected none, keyboard, mouse, controller or finger, got \"touch\""},
        {"profile set-int coins 1.5", "7: profile set-int: expected a whole number, got \"1.5\""},
        {"profile set-int coins 99999999999", "7: profile set-int: 99999999999 is out of range"},
        {"profile count",
         "7: usage: profile int|str|has|delete KEY | profile set-int KEY N | profile set-str KEY TEXT"},
        {"profile fetch k",
         "7: profile: expected int, str, set-int, set-str, has or delete, got \"fetch\""},
        {"playing Probe", "7: \"Probe\" has no AudioSource or ParticleSystem"},
    };
    for (auto& c : cases)
        EXPECT_EQ(error(c.line), c.message) << c.line;
    // nothing a refused command touched has changed
    EXPECT_EQ(probe().count, 3);
    // The refused list began with a valid 1, so this also shows that a list is not half written
    // when a later item is bad.
    EXPECT_EQ(run("field ConsoleProbe.prices"), "0 500 900");
    // The refused frames and advance lines ran no frame at all, not even up to the limit.
    EXPECT_EQ(world.engine->time().frame, 0u);
}

TEST_F(ProbeWorld, press_and_tap_click_in_the_next_frame) {
    // Press looks for a shown control by the operation it is bound to, so it finds BumpButton and
    // passes over the one in the hidden panel.
    run("press ConsoleProbe.Bump");
    EXPECT_EQ(probe().count, 3) << "a press waits for the next frame";
    run("frames 1");
    EXPECT_EQ(probe().count, 4);
    run("press Bump"); // by the operation's name alone
    // Two frames are run so that a click left over from the first would raise the count to 6.
    run("frames 2");
    EXPECT_EQ(probe().count, 5) << "a press clicks once";

    // Tap goes by the object's name, and Probe has no Button: the click reaches the component's
    // own onClicked.
    run("tap Probe");
    EXPECT_EQ(probe().clicks, 0);
    run("frames 1");
    EXPECT_EQ(probe().clicks, 1);

    // the only control bound to Bump left is inside the hidden panel
    run("deactivate BumpButton");
    EXPECT_EQ(error("press Bump"), "7: press: no shown control is bound to Bump");
    // HiddenButton's own flag was true from the start, so showing its parent is enough to make it
    // the control that press finds.
    run("activate Panel");
    run("press Bump");
    run("frames 1");
    EXPECT_EQ(probe().count, 6);
}

TEST_F(ProbeWorld, input_lasts_for_the_next_frame_only) {
    run("key escape");
    run("touch move 3 -4");
    run("axis \"Mouse X\" 2.5");
    run("axis \"Mouse Scroll Wheel\" -1");
    run("drag Label");
    // The lines above only queue input; until a frame runs, the engine still sees none of it.
    EXPECT_FALSE(world.engine->input().keyDown(Key::Escape));
    run("frames 1");
    // One reference serves for the later frames too, so the checks below read the state as each
    // frame leaves it.
    Input& in = world.engine->input();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    // Stops the test before touch(0) is read if there is no touch.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, Touch::Phase::Moved);
    EXPECT_EQ(in.touch(0).deltaPosition, glm::vec2(3, -4));
    EXPECT_EQ(in.axis("Mouse X"), 2.5f);
    EXPECT_EQ(in.axis("Mouse Scroll Wheel"), -1.0f);
    EXPECT_EQ(in.now().dragged.get(), &world.obj("Label"));
    run("touch two");
    run("frames 1");
    // The key and the axis were not given again, so they are back at rest, while the new touch
    // line replaced the old touch.
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_EQ(in.touchCount(), 2);
    run("touch still");
    run("frames 1");
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, Touch::Phase::Stationary);
}

TEST_F(ProbeWorld, frames_and_advance_run_fixed_frames) {
    run("frames 3");
    EXPECT_EQ(world.engine->time().frame, 3u);
    run("advance 1"); // 60 frames of 1/60 s, not 61 from rounding
    EXPECT_EQ(world.engine->time().frame, 63u);
    // A time shorter than one frame still runs a whole one, which brings 63 to 64.
    run("advance 0.001");
    EXPECT_EQ(world.engine->time().frame, 64u);
    run("advance 0");
    run("frames 0");
    EXPECT_EQ(world.engine->time().frame, 64u);
    run("timescale 0");
    run("advance 1"); // unscaled time: frames still run while game time is frozen
    // 64 frames so far plus 60 for one second at 1/60 s.
    EXPECT_EQ(world.engine->time().frame, 124u);
}

TEST_F(ProbeWorld, session_ends_after_the_frame_in_which_the_game_quit) {
    // True means the session goes on: the call has only asked for the end, and a script can still
    // run queries before the next frame.
    EXPECT_TRUE(console->runLine("call ConsoleProbe.Quit", 1));
    EXPECT_EQ(run("quitting"), "true");
    // One of the hundred frames runs, the quit takes effect, and false tells the caller to stop.
    EXPECT_FALSE(console->runLine("frames 100", 3));
    EXPECT_EQ(world.engine->time().frame, 1u) << "no frame after the one that ended the session";
    // A line given after the end is not an error, but it runs no frame and answers false again.
    EXPECT_FALSE(console->runLine("frames 1", 4));
    EXPECT_EQ(world.engine->time().frame, 1u);
}

TEST_F(ProbeWorld, loading_a_bad_scene_file_is_refused_and_the_scene_stays) {
    std::string bad = ::testing::TempDir() + "console_bad_scene.json";
    {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before load reads it.
        std::ofstream(bad)
            << R"({ "name": "Bad", "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })";
    }
    std::string message = error("load " + bad, 4);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the line, the command and the file.
    EXPECT_EQ(message.rfind("4: load: " + bad + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("Nope"), std::string::npos) << message;
    // A frame is run because a load takes effect at the end of one; a switch left pending by the
    // refused load would show here.
    run("frames 1");
    EXPECT_EQ(run("scene"), "Probe -1");

    std::string good = ::testing::TempDir() + "console_good_scene.json";
    { std::ofstream(good) << R"({ "name": "Good", "objects": [ { "name": "A" } ] })"; }
    run("load " + good);
    EXPECT_EQ(run("scene"), "Probe -1") << "the switch waits for the end of the next frame";
    run("frames 1");
    // A scene opened from a file outside the build list has index -1; the ones below answer with
    // their place in the list, 1 and 0.
    EXPECT_EQ(run("scene"), "Good -1");
    run("load MainMenu");
    run("frames 1");
    EXPECT_EQ(run("scene"), "MainMenu 1");
    run("load 0");
    run("frames 1");
    EXPECT_EQ(run("scene"), "Splash 0");
}

TEST_F(ProbeWorld, answers_with_line_breaks_stay_on_one_line) {
    // After the C++ escape the script holds a backslash and an n inside quotes, which the console
    // reads as a real line break. The answer writes it back as the two characters.
    run("set Label:Text.text \"two\\nlines\"");
    EXPECT_EQ(run("text Label"), "two\\nlines");
    // The value is compared with the answer as printed, escape included. A mismatch would throw
    // and fail the test.
    run("expect text Label = two\\nlines");
}

TEST(ConsoleScript, stops_at_the_first_bad_line_with_its_number) {
    World world(GARRISON_SOURCE_DIR "/content");
    world.engine->openScene(0);
    std::vector<std::string> out;
    Console console(*world.engine, [&](const std::string& s) { out.push_back(s); });
    std::istringstream script("# the splash\nscene\n\nexpect text Canvas/Title = MENU\nscene\n");
    std::ostringstream err;
    EXPECT_EQ(runConsoleScript(console, script, err), 1);
    // One answer only: the first scene query.
    EXPECT_EQ(out, std::vector<std::string>{"Splash 0"});
    EXPECT_EQ(err.str(), "4: expect text Canvas/Title: got \"GARRISON\", expected \"MENU\"\n");

    // The carriage return of a file saved with Windows line endings must not become part of the
    // word "scene". The console is the same one that met the error above, and it still works.
    std::istringstream fine("scene\r\nframes 2\n");
    std::ostringstream none;
    EXPECT_EQ(runConsoleScript(console, fine, none), 0);
    EXPECT_EQ(none.str(), "");
}

TEST(ConsoleScript, demo_labels_answers_with_their_comment) {
    World world(GARRISON_SOURCE_DIR "/content");
    world.engine->openScene(0);
    std::vector<std::string> out;
    ConsoleOptions o;
    // An answer is labelled with the line's comment, or with the query itself when there is no
    // comment: "title: GARRISON" but "scene: Splash 0".
    o.labelAnswers = true;
    // Marks then appear among the answers as well as in the log.
    o.echoMarks = true;
    Console console(
        *world.engine, [&](const std::string& s) { out.push_back(s); }, o);
    console.runLine("mark == the splash ==", 1);
    console.runLine("text Canvas/Title   # title", 2);
    console.runLine("scene", 3);
    console.runLine("expect scene = Splash 0  # checks print nothing", 4);
    EXPECT_EQ(out,
              (std::vector<std::string>{"== the splash ==", "title: GARRISON", "scene: Splash 0"}));
    EXPECT_TRUE(world.logged("== the splash =="));
}

TEST(ConsoleHelp, lists_every_command) {
    // Starts with a line break so that the first help line can be matched like the rest.
    std::string all = "\n";
    for (auto& l : Console::helpLines())
        all += l + "\n";
    for (const char* word : {"frames",     "advance", "load",      "key",      "press",  "tap",
                             "touch",      "axis",    "drag",      "call",     "set",    "activate",
                             "deactivate", "mark",    "scene",     "shown",    "active", "text",
                             "value",      "size",    "position",  "rotation", "count",  "find",
                             "place",      "playing", "timescale", "volume",   "field",  "profile",
                             "opened",     "cursor",  "loading",   "quitting", "expect", "input"}) {
        // The break before and the space after mean that the command must open a line and be a
        // whole word, so "activate" can't pass for "active".
        EXPECT_NE(all.find(std::string("\n") + word + " "), std::string::npos) << word;
    }
}

} // namespace
} // namespace garrison
