// `rect NAME` answers where the screens last drew a control, in window points, so a test in a
// real window or page can click or touch it as a person would.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console.h"
#include "app/screens/font_atlas.h"
#include "app/screens/interface.h"
#include "app/screens/painter.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

// Plays a small scene without a window and checks what the `rect` console command reports about
// its controls. The constructor opens the scene and runs one frame, `draw` lays the screens out at
// a chosen size through `ui`, and the console's `rect` command reads from that same `ui`. Answers
// therefore follow the last `draw`, not the current state of the world, so a test must draw again
// after it changes an object or the window size.
const char* kScreens = R"({ "name": "Menu", "objects": [
  { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 30 } } ] },
  { "name": "Canvas", "children": [
    { "name": "MainPanel", "children": [
      { "name": "PlayButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" }, { "type": "Text", "text": "Play" },
          { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 40], "size": [200, 50] } ] },
      { "name": "Tucked", "active": false, "children": [
        { "name": "TuckedButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" } ] } ] } ] },
    { "name": "AskPanel", "active": false, "components": [ { "type": "Layout", "style": "popup", "size": [400, 200] } ],
      "children": [ { "name": "OkButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" },
          { "type": "Layout", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, -10], "size": [160, 50] } ] } ] } ] } ] })";

class RectCommand : public ::testing::Test {
protected:
    RectCommand() {
        fonts.prepare(1.0f);
        world.open(kScreens);
        world.frames(1);
    }
    void draw(int width, int height) {
        painter.begin(static_cast<float>(width), static_cast<float>(height), 1.0f, &fonts);
        ui.draw(*world.engine, painter, pointer);
    }
    // Clears earlier answers first, so a silent command gives "(no answer)" rather than a stale
    // rectangle. Of several answers the last is returned, and a ConsoleError passes through to the
    // caller.
    std::string ask(const std::string& line) {
        answers.clear();
        console.runLine(line, 1);
        return answers.empty() ? "(no answer)" : answers.back();
    }
    testing::World world;
    FontAtlas fonts;
    Painter painter;
    ScreenPointer pointer;
    Interface ui;
    std::vector<std::string> answers;
    // Declared last because its initialiser uses `world` and `ui` and its callback writes to
    // `answers`; members are built in declaration order and destroyed in reverse.
    Console console{*world.engine, [this](const std::string& s) { answers.push_back(s); },
                    ConsoleOptions{.families = {rectCommand(ui)}}};
};

TEST_F(RectCommand, answers_the_control_as_last_drawn_in_window_points) {
    // the 1280x720 reference fits a 640x360 window at half size
    draw(640, 360);
    EXPECT_EQ(ask("rect PlayButton"), "10 20 100 25");
    EXPECT_EQ(ask("rect Canvas/MainPanel/PlayButton"), "10 20 100 25") << "by path too";
    draw(1280, 720);
    EXPECT_EQ(ask("rect PlayButton"), "20 40 200 50");
    // a popup is drawn in the middle of the screen, its button at its bottom
    world.obj("AskPanel").setActive(true);
    draw(1280, 720);
    // The 400x200 popup centred in 1280x720 spans x 440..840 and y 260..460. The button's anchor
    // is its bottom middle, (640, 460), raised 10 to y 450; the pivot puts the button's own bottom
    // middle there, so its left is 640 - 80 = 560 and its top 450 - 50 = 400.
    EXPECT_EQ(ask("rect OkButton"), "560 400 160 50");
    EXPECT_NO_THROW(console.runLine("expect rect OkButton = 560 400 160 50", 2))
        << "a query that expect can check";
}

TEST_F(RectCommand, a_control_not_drawn_is_an_error_that_names_it) {
    draw(1280, 720);
    // In turn: a button under an inactive parent, one in an inactive popup, an unknown name, no
    // name, and two names.
    for (const char* line :
         {"rect TuckedButton", "rect OkButton", "rect Nowhere", "rect", "rect A B"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(console.runLine(line, 3), ConsoleError);
    }
    try {
        // The loop above already requires this line to throw, so only the message is checked here;
        // its leading 3 is the line number given to `runLine`.
        console.runLine("rect TuckedButton", 3);
    } catch (const ConsoleError& e) {
        EXPECT_STREQ(e.what(), "3: rect: \"TuckedButton\" is not a control drawn on the screen");
    }
    // shown later, it is found once drawn again
    world.obj("Tucked").setActive(true);
    EXPECT_THROW(console.runLine("rect TuckedButton", 4), ConsoleError) << "not drawn yet";
    draw(1280, 720);
    EXPECT_NO_THROW(console.runLine("rect TuckedButton", 5));
}

} // namespace
} // namespace garrison

#endif
