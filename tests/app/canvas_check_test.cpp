// `garrison check` on a scene's interface: every element under the Canvas is placed by a sound
// Layout, and each fault names the file, the JSON pointer and the element.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/canvas_check.h"

namespace garrison {
namespace {

// Pastes the given text into the children of the Canvas, which is the second root object after
// Player, so the pointers a case expects start with /objects/1/children. The text goes in raw: a
// caller passes whole JSON objects with commas between them, and a slip there would break the JSON
// itself instead of the layout being tried.
std::string scene(const std::string& canvasChildren) {
    return R"({ "name": "S", "objects": [
      { "name": "Player" },
      { "name": "Canvas", "children": [ )" +
           canvasChildren + R"( ] } ] })";
}

// A case pairs one interface with the whole list of its faults, so a surplus fault fails it just
// as a missing one does.
TEST(CanvasCheck, every_element_needs_a_sound_layout) {
    struct Case {
        const char* what;
        std::string children;
        // The full lines in order; an empty list means a sound interface. Tall values are laid
        // over the wide ones: a wide anchorMin of 0.5 with a tall anchorMax of 0.2 runs backwards.
        // Likewise a wide size of -20 is sound while the anchors span 0 to 1, but faulty once the
        // tall anchors meet at 0.5, and the pointer then names the tall anchorMax, a key the tall
        // object does hold.
        std::vector<std::string> faults;
    } cases[] = {
        {"placed",
         R"({ "name": "Panel", "components": [ { "type": "Layout" } ],
                        "children": [ { "name": "Ok", "components": [ { "type": "Text" }, { "type": "Layout" } ] } ] })",
         {}},
        {"a panel without one",
         R"({ "name": "Panel" })",
         {"s.json: /objects/1/children/0: Panel is under the Canvas but has no Layout to place it on the screen"}},
        {"a child deep down without one",
         R"({ "name": "Panel", "components": [ { "type": "Layout" } ],
                                             "children": [ { "name": "Box", "components": [ { "type": "Layout" } ],
                                               "children": [ { "name": "Deep" } ] } ] })",
         {"s.json: /objects/1/children/0/children/0/children/0: Deep is under the Canvas but has no Layout to place it on the screen"}},
        {"a hidden one counts too",
         R"({ "name": "Popup", "active": false })",
         {"s.json: /objects/1/children/0: Popup is under the Canvas but has no Layout to place it on the screen"}},
        {"an anchor outside its parent",
         R"({ "name": "P", "components": [ { "type": "Layout", "anchorMin": [0, -0.5] } ] })",
         {"s.json: /objects/1/children/0/components/0/anchorMin: anchorMin of P must be two fractions from 0 to 1"}},
        {"a pivot past the element",
         R"({ "name": "P", "components": [ { "type": "Layout", "pivot": [1.5, 0] } ] })",
         {"s.json: /objects/1/children/0/components/0/pivot: pivot of P must be two fractions from 0 to 1"}},
        {"anchors the wrong way round",
         R"({ "name": "P", "components": [ { "type": "Layout", "anchorMin": [1, 0], "anchorMax": [0, 1] } ] })",
         {"s.json: /objects/1/children/0/components/0/anchorMax: anchorMax of P lies left of or above its anchorMin"}},
        {"a negative size that does not stretch",
         R"({ "name": "P", "components": [ { "type": "Text" }, { "type": "Layout", "size": [-10, 30] } ] })",
         {"s.json: /objects/1/children/0/components/1/size: size of P is negative where it does not stretch"}},
        {"a negative size that stretches insets",
         R"({ "name": "P", "components": [ { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-10, -10] } ] })",
         {}},
        {"no font size",
         R"({ "name": "P", "components": [ { "type": "Layout", "fontSize": 0 } ] })",
         {"s.json: /objects/1/children/0/components/0/fontSize: fontSize of P must be above 0"}},
        {"a sound tall variant",
         R"({ "name": "P", "components": [ { "type": "Layout", "size": [400, 60],
               "tall": { "anchorMin": [0, 0], "anchorMax": [1, 0], "size": [-40, 80], "fontSize": 30 } } ] })",
         {}},
        {"a tall anchor outside its parent",
         R"({ "name": "P", "components": [ { "type": "Layout", "tall": { "anchorMax": [1.2, 1] } } ] })",
         {"s.json: /objects/1/children/0/components/0/tall/anchorMax: tall anchorMax of P must be two fractions from 0 to 1"}},
        {"tall anchors the wrong way round with the wide ones",
         R"({ "name": "P", "components": [ { "type": "Layout", "anchorMin": [0.5, 0.5], "anchorMax": [1, 1],
               "tall": { "anchorMax": [0.2, 1] } } ] })",
         {"s.json: /objects/1/children/0/components/0/tall/anchorMax: tall anchorMax of P lies left of or above its anchorMin"}},
        {"a stretching inset made fixed by the tall anchors",
         R"({ "name": "P", "components": [ { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -20],
               "tall": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5] } } ] })",
         {"s.json: /objects/1/children/0/components/0/tall/anchorMax: tall size of P is negative where it does not stretch"}},
        {"a tall font size of 0",
         R"({ "name": "P", "components": [ { "type": "Layout", "tall": { "fontSize": 0 } } ] })",
         {"s.json: /objects/1/children/0/components/0/tall/fontSize: tall fontSize of P must be above 0"}},
        {"a wide fault is not told again for the tall variant",
         R"({ "name": "P", "components": [ { "type": "Layout", "fontSize": -1, "tall": { "size": [10, 10] } } ] })",
         {"s.json: /objects/1/children/0/components/0/fontSize: fontSize of P must be above 0"}},
        {"two layouts",
         R"({ "name": "P", "components": [ { "type": "Layout" }, { "type": "Layout" } ] })",
         {"s.json: /objects/1/children/0/components/1: P has a second Layout"}},
    };
    for (const Case& c : cases) {
        // The cases share one comparison, so only this trace tells which of them failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(canvasFaults(scene(c.children), "s.json"), c.faults);
    }
}

// Two kinds of fault occur more than once here and three occur once, so both forms of line appear
// in one result: the grouped line with its places, and the single line with its pointer first.
TEST(CanvasCheck, faults_of_one_kind_make_one_line_naming_the_first_places) {
    std::string children;
    // The number in the name is also the index under the Canvas, Bare0 at 0 up to Bare4 at 4. The
    // first element gets no comma before it, which keeps the list valid JSON.
    for (int i = 0; i < 5; ++i)
        children +=
            std::string(i ? ", " : "") + R"({ "name": "Bare)" + std::to_string(i) + R"(" })";
    // These follow the five bare elements, so they sit at indexes 5, 6 and 7. Tiny has three
    // faults: its font size, its anchorMin outside 0 to 1, and an anchorMax that cannot reach an
    // anchorMin of 2. In the raw string the \n of Odd\nName is a JSON escape, so the name really
    // holds a line break.
    children += R"(, { "name": "Small", "components": [ { "type": "Layout", "fontSize": -5 } ] },
                   { "name": "Tiny", "components": [ { "type": "Layout", "fontSize": 0, "anchorMin": [2, -1] } ] },
                   { "name": "Odd\nName", "components": [ { "type": "Layout", "size": [-4, 2] } ] })";
    // Kinds come in the order they are first met: Small's font size comes before Tiny's anchors,
    // and Tiny's font size joins Small's line. Five bare elements give three named places and "2
    // more", while two places are both named. The line break in the last name is written back as
    // an escape, so a fault stays on one line.
    EXPECT_EQ(
        canvasFaults(scene(children), "s.json"),
        (std::vector<std::string>{
            // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one fault's line, split for width
            "s.json: an element under the Canvas has no Layout to place it on the screen at 5 places: "
            "/objects/1/children/0 (Bare0), /objects/1/children/1 (Bare1), /objects/1/children/2 (Bare2) "
            "and 2 more",
            "s.json: fontSize must be above 0 at 2 places: /objects/1/children/5/components/0/fontSize (Small), "
            "/objects/1/children/6/components/0/fontSize (Tiny)",
            "s.json: /objects/1/children/6/components/0/anchorMin: anchorMin of Tiny must be two fractions from 0 to 1",
            "s.json: /objects/1/children/6/components/0/anchorMax: anchorMax of Tiny lies left of or above its anchorMin",
            "s.json: /objects/1/children/7/components/0/size: size of Odd\\nName is negative where it does not stretch",
        }));
}

// Neither Player, its child Gun nor the Canvas itself has a Layout, and none of them is a fault:
// the rule starts with the children of the Canvas.
TEST(CanvasCheck, objects_outside_the_canvas_need_none) {
    EXPECT_TRUE(
        canvasFaults(
            R"({ "name": "S", "objects": [ { "name": "Player", "children": [ { "name": "Gun" } ] },
                                 { "name": "Canvas" } ] })",
            "s.json")
            .empty());
}

TEST(CanvasCheck, shipped_scenes_place_every_element) {
    for (const char* f : {"Splash.json", "MainMenu.json", "VovOvo.json"}) {
        SCOPED_TRACE(f);
        // The macro must be a string literal, since it is joined to the folder name at compile
        // time. Comparing with an empty list, instead of asking whether the result is empty, makes
        // a failure print the faults themselves.
        EXPECT_EQ(canvasFaultsOfFile(std::string(GARRISON_SOURCE_DIR "/content/scenes/") + f),
                  std::vector<std::string>{});
    }
}

} // namespace
} // namespace garrison
