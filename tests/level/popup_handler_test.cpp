/*
 * Checks a popup that appears when the reported action fits the screen and type its handler is
 * configured for. A call with an action number looks up that action's outcome, compares it with
 * both settings and, if they match, fills the labels and activates the popup object. The tests set
 * the configuration, make the call and read the labels and the active flag, with no frames run in
 * between.
 */
#include <gtest/gtest.h>

#include "tests/level/level_fixture.h"

namespace garrison::testing {
namespace {

using GS = PopUpHandler::GameScreen;
using PT = PopUpHandler::PopUpType;

// The dashes mark labels that nobody has written to, so a refused action can be told from one that
// wrote an empty text. The popup object starts inactive for the same reason.
const char* kPopUp = R"({"name": "P", "objects": [
    {"name": "PopUp", "components": [{"type": "PopUpHandler", "gameScreen": "levelComplete",
        "popupType": "EnemyDied", "PopUpHeading": "PopUpHeading", "PopUpDesc": "PopUpDesc",
        "popupObject": "popupObject"}],
     "children": [{"name": "popupObject", "active": false, "children": [
         {"name": "PopUpHeading", "components": [{"type": "Text", "text": "-"}]},
         {"name": "PopUpDesc", "components": [{"type": "Text", "text": "-"}]}]}]}]})";

// One call and its expected result: the configured screen and type, the action passed in, whether
// the popup shows, and the heading afterwards.
struct Row {
    GS screen;
    PT type;
    int action;
    bool shows;
    const char* heading;
};

TEST(PopUpHandler, shows_only_the_outcome_it_is_configured_for) {
    const Row rows[] = {
        {GS::levelComplete, PT::EnemyDied, 1, true, "Congratulations!!"},
        {GS::levelFailed, PT::publicDied, 2, true, "Failed!"},
        {GS::levelFailed, PT::EnemyEscape, 3, true, "Failed!"},
        {GS::levelFailed, PT::playerDetected, 4, true, "Failed!"},
        {GS::levelFailed, PT::hostageKilled, 5, true, "Failed!"},
        {GS::levelComplete, PT::EnemyDied, 4, false, "-"}, // wrong screen and type for 4
        {GS::levelFailed, PT::EnemyDied, 1, false, "-"},   // right type, wrong screen
        {GS::levelFailed, PT::publicDied, 3, false, "-"},  // right screen, wrong type
        {GS::levelComplete, PT::EnemyDied, 0, false, "-"}, // no such action
        {GS::levelComplete, PT::EnemyDied, 6, false, "-"},
        {GS::levelComplete, PT::EnemyDied, -1, false, "-"},
        {GS::none, PT::none, 0, false, "-"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        // A new world for each row, as a popup shown by one row would otherwise still be active in
        // the next.
        World w;
        w.open(kPopUp);
        auto& h = w.get<PopUpHandler>("PopUp");
        h.gameScreen = r.screen;
        h.popupType = r.type;
        h.showPopUp(r.action);
        EXPECT_EQ(w.obj("popupObject").activeSelf(), r.shows);
        EXPECT_EQ(w.get<Text>("PopUpHeading").text, r.heading);
        // The outcome is dereferenced just for rows that show. 0, 6 and -1 are not actions, so
        // there is no description to compare with.
        if (r.shows)
            EXPECT_EQ(w.get<Text>("PopUpDesc").text, PopUpHandler::outcome(r.action)->description);
        else
            EXPECT_EQ(w.get<Text>("PopUpDesc").text, "-");
    }
}

TEST(PopUpHandler, enumerations_read_by_name_and_value_in_scene_files) {
    World w;
    w.open(kPopUp);
    auto& h = w.get<PopUpHandler>("PopUp");
    EXPECT_EQ(h.gameScreen, GS::levelComplete);
    EXPECT_EQ(h.popupType, PT::EnemyDied);
    // Pins the numbers behind the names: an entry inserted before either of these would shift its
    // value and fail here.
    EXPECT_EQ(static_cast<int>(PT::hostageKilled), 5);
    EXPECT_EQ(static_cast<int>(GS::levelFailed), 2);
}

TEST(PopUpHandler, missing_parts_are_logged_and_the_rest_still_shows) {
    World w;
    w.open(R"({"name": "P", "objects": [{"name": "PopUp", "components": [{"type": "PopUpHandler",
        "gameScreen": "levelFailed", "popupType": "playerDetected", "PopUpDesc": "Desc"}],
        "children": [{"name": "Desc", "components": [{"type": "Text"}]}]}]})");
    // Action 4 fits levelFailed with playerDetected, so the call gets past the match and reaches
    // the missing parts. With another action nothing would be written, whatever was missing.
    w.get<PopUpHandler>("PopUp").showPopUp(4);
    EXPECT_TRUE(w.logged("PopUpHandler on PopUp: no popupObject to show"));
    EXPECT_TRUE(w.logged("PopUpHandler on PopUp: no PopUpHeading label"));
    EXPECT_EQ(w.get<Text>("Desc").text, "Don't worry Soldier!!, Boost your skills and Try Again!");
}

} // namespace
} // namespace garrison::testing
