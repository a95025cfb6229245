// The screens and the window's input without a window: the screens are drawn into a Painter
// (vertices in memory, no GL), the engine is the test world, and the mouse is set by hand.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/input/pointer.h"
#include "app/screens/ad_overlay.h"
#include "app/screens/font_atlas.h"
#include "app/screens/interface.h"
#include "app/screens/painter.h"
#include "platform/audio/audio.h"
#include "platform/clients/services.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

using testing::World;

// At this size the interface scale is 1, so a layout's reference pixels and the window's points
// are the same numbers: a button placed at 20, 20 is found at 20, 20.
constexpr int kWidth = 1280, kHeight = 720;

// A frame of the screens as the window draws one, the mouse moved and clicked by hand.
class Gui {
public:
    // The atlas is prepared before a frame can begin, at the same scale of 1 that frame() passes
    // to the painter with it.
    Gui() { fonts.prepare(1.0f); }
    // Runs one drawing pass and hands the callable the painter and the pointer as mouse() last
    // left them. It does not advance the engine; a test does that with World::frames().
    template <class F>
    void frame(int width, int height, F&& draw) {
        painter.begin(static_cast<float>(width), static_cast<float>(height), 1.0f, &fonts);
        draw(painter, pointer);
        // pressed and released are edges that last one frame, while down and the position stay.
        // Left set, a single press would be seen again by every later draw.
        pointer.pressed = pointer.released = false;
    }
    // Sets what the next frame() will see. An edge is raised only when the button's state changes,
    // so a repeated call with the same state is a plain move or a drag. Two opposite calls with no
    // frame between them leave both edges set.
    void mouse(glm::vec2 at, bool down) {
        pointer.at = at;
        // The comparison needs the old state, so down is overwritten only after the edge has been
        // chosen.
        if (down != pointer.down)
            (down ? pointer.pressed : pointer.released) = true;
        pointer.down = down;
    }
    // Each begin() is given the address of this atlas. Declared before the painter, it is built
    // first and destroyed last.
    FontAtlas fonts;
    Painter painter;
    ScreenPointer pointer;
};

// GoogleTest builds a new fixture for each test, so the world, the mouse and the interface start
// fresh every time. A test opens a scene, draws it to fill the list of controls, and then looks up
// or clicks what was drawn.
class InterfaceTest : public ::testing::Test {
protected:
    // Draws the world as it stands without running the game. A change made with setActive()
    // therefore shows up after the next draw() alone, while a button's operation waits for
    // world.frames().
    void draw(int width = kWidth, int height = kHeight) {
        gui.frame(width, height,
                  [&](Painter& p, const ScreenPointer& at) { ui.draw(*world.engine, p, at); });
    }
    // Finds the first control of that name in the list left by the latest draw, or null when there
    // is none. The result points into the interface's own list, so look it up again, or copy what
    // is needed, before drawing once more.
    const Interface::Control* control(const std::string& name) {
        for (auto& c : ui.controls())
            if (Object* o = c.object.get(); o && o->name() == name)
                return &c;
        return nullptr;
    }
    // Presses and releases the left button over a drawn button, as a person clicks it.
    void click(const std::string& name) {
        const Interface::Control* c = control(name);
        // A failed ASSERT returns from click() only, so the calling test carries on with its next
        // line after the failure is recorded.
        ASSERT_NE(c, nullptr) << name << " is not drawn";
        // The centre is copied out first, because the draws below may replace the list that c
        // points into.
        glm::vec2 at = (c->min + c->max) * 0.5f;
        // The pointer first rests on the button with nothing held, then presses, then releases,
        // with one draw for each step. Each edge thus gets a frame of its own, and the press
        // starts with the pointer already over the button.
        gui.mouse(at, false);
        draw();
        gui.mouse(at, true);
        draw();
        gui.mouse(at, false);
        draw();
    }
    // Members are destroyed in reverse order, so the interface, whose controls refer to the
    // world's objects, goes before the world does.
    World world;
    Gui gui;
    Interface ui;
};

// Every button names the same operation, so whether Music plays tells if a click got through.
// PlayButton covers 20 to 220 across and 20 to 70 down, LockedButton 90 to 140 down, so a click on
// one cannot land on the other. Tucked, QuitPanel and GaragePanel start hidden, and LooseButton
// has no Canvas above it: each is a different reason for not being drawn.
const char* kMenu = R"({ "name": "Menu", "objects": [
  { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 30 } } ] },
  { "name": "Canvas", "children": [
    { "name": "MainPanel", "children": [
      { "name": "PlayButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" },
          { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [200, 50] } ],
        "children": [ { "name": "Caption", "components": [ { "type": "Text", "text": "PLAY" } ] } ] },
      { "name": "LockedButton", "components": [
          { "type": "Button", "onClick": "AudioSource.Play", "interactable": false },
          { "type": "Text", "text": "Locked" },
          { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 90], "size": [200, 50] } ] },
      { "name": "Tucked", "active": false, "children": [
        { "name": "TuckedButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" } ] } ] } ] },
    { "name": "QuitPanel", "active": false, "components": [ { "type": "Layout", "style": "popup", "size": [400, 200] } ],
      "children": [ { "name": "StayButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" },
          { "type": "Layout", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, -10], "size": [160, 50] } ] } ] },
    { "name": "GaragePanel", "active": false, "children": [
      { "name": "BuyButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" } ] } ] } ] },
  { "name": "Elsewhere", "children": [
    { "name": "Loose", "children": [
      { "name": "LooseButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" } ] } ] } ] } ] })";

TEST_F(InterfaceTest, clicked_button_taps_its_object_and_its_operation_runs_next_frame) {
    world.open(kMenu);
    world.frames(1);
    // click() finds its target in the controls of the last draw, so one draw has to come before
    // the first click.
    draw();
    struct Case {
        const char* button;
        bool plays;
    } cases[] = {{"PlayButton", true}, {"LockedButton", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto& music = world.get<AudioSource>("Music");
        // Starts each case from silence. Without it the music begun by PlayButton would still be
        // playing when LockedButton is checked.
        music.stop();
        click(c.button);
        auto& taps = world.engine->input().next().taps;
        // The emptiness test comes first because back() on an empty list is undefined; for the
        // locked button the list may hold nothing. The tap is compared by object, not by name.
        bool tapped = !taps.empty() && taps.back().get() == &world.obj(c.button);
        EXPECT_EQ(tapped, c.plays);
        EXPECT_FALSE(music.isPlaying()) << "the click acts in the next frame, not during the draw";
        world.frames(1);
        EXPECT_EQ(music.isPlaying(), c.plays);
    }
}

// A dimmed button looks out of reach but still takes its click; a slider the player may move
// follows the held mouse button across its bar, and one the game fills (a progress bar) does not.
TEST_F(InterfaceTest, a_dimmed_button_still_clicks_and_a_movable_slider_follows_the_drag) {
    // The three elements are stacked with gaps (20 to 70, 100 to 140 and 160 to 200 down), so a
    // drag along the middle of Volume stays clear of Progress. Progress leaves out "interactable",
    // and that alone is what makes it a bar and not a control.
    world.open(R"({ "name": "S", "objects": [
      { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 30 } } ] },
      { "name": "Canvas", "children": [
        { "name": "DimButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" }, { "type": "Text", "text": "Buy" },
            { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [200, 50], "dimmed": true } ] },
        { "name": "Volume", "components": [ { "type": "Slider", "value": 1, "interactable": true },
            { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 100], "size": [400, 40] } ] },
        { "name": "Progress", "components": [ { "type": "Slider", "value": 0.5 },
            { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 160], "size": [400, 40] } ] } ] } ] })");
    world.frames(1);
    draw();
    click("DimButton");
    world.frames(1);
    EXPECT_TRUE(world.get<AudioSource>("Music").isPlaying());

    ASSERT_NE(control("Volume"), nullptr);
    EXPECT_EQ(control("Progress"), nullptr) << "a bar the game fills is no control";
    const Interface::Control* v = control("Volume");
    // The numbers are copied before the draws below, after which v may no longer point at a
    // current control.
    const float y = (v->min.y + v->max.y) * 0.5f, left = v->min.x, width = v->max.x - v->min.x;
    // The bar starts at 1, so pressing at 0.8 and dragging to 0.25 are both real changes. The
    // pointer is moved there unpressed first, as click() does.
    gui.mouse(glm::vec2(left + width * 0.8f, y), false);
    draw();
    gui.mouse(glm::vec2(left + width * 0.8f, y), true);
    draw();
    // The button was already down, so mouse() raises no new press: only the held state and the new
    // place can move the slider.
    gui.mouse(glm::vec2(left + width * 0.25f, y), true); // dragged to a quarter, still held
    draw();
    world.frames(1);
    EXPECT_NEAR(world.get<Slider>("Volume").value, 0.25f, 0.01f);
    // The release and the move to 0.6 arrive in the same draw. A slider that still read the
    // pointer on the frame of its release would end at 0.6 and not at 0.25.
    gui.mouse(glm::vec2(left + width * 0.6f, y), false); // let go: the slider stays
    draw();
    world.frames(1);
    EXPECT_NEAR(world.get<Slider>("Volume").value, 0.25f, 0.01f);
    EXPECT_EQ(world.get<Slider>("Progress").value, 0.5f);
}

TEST_F(InterfaceTest, only_shown_controls_of_canvas_panels_are_drawn) {
    world.open(kMenu);
    // No game frame has run yet: the controls come from the scene just as it was opened.
    draw();
    EXPECT_NE(control("PlayButton"), nullptr);
    EXPECT_NE(control("LockedButton"), nullptr);
    EXPECT_EQ(control("TuckedButton"), nullptr) << "inside a hidden object";
    EXPECT_EQ(control("BuyButton"), nullptr) << "its panel is hidden";
    EXPECT_EQ(control("LooseButton"), nullptr) << "not under a Canvas";

    // Swapping the panels needs only another draw. BuyButton has no Layout of its own and is still
    // listed as a control.
    world.obj("GaragePanel").setActive(true);
    world.obj("MainPanel").setActive(false);
    draw();
    EXPECT_NE(control("BuyButton"), nullptr);
    EXPECT_EQ(control("PlayButton"), nullptr);
}

TEST_F(InterfaceTest, popup_dims_the_screen_and_only_its_own_buttons_take_clicks) {
    world.open(kMenu);
    world.frames(1);
    draw();
    // modalShown() and capturesPointer() are asked after a draw that has seen the scene, which is
    // why setActive() below is followed by draw() before they are asked again.
    EXPECT_FALSE(ui.modalShown());
    world.obj("QuitPanel").setActive(true);
    draw();
    EXPECT_TRUE(ui.modalShown());
    EXPECT_TRUE(ui.capturesPointer()) << "a popup keeps the pointer from the game wherever it is";
    const Interface::Control* stay = control("StayButton");
    ASSERT_NE(stay, nullptr);
    // the popup sits in the middle of the reference screen, its button at its bottom
    EXPECT_NEAR((stay->min.x + stay->max.x) * 0.5f, kWidth * 0.5f, 0.5f);
    // The 400 by 200 popup is centred on 1280 by 720, so it runs from 260 to 460 down. The
    // button's bottom is anchored to the popup's bottom and raised by 10: 360 + 100 - 10 = 450.
    EXPECT_NEAR(stay->max.y, kHeight * 0.5f + 100 - 10, 0.5f);

    // No game frame runs between the two clicks, so this one reference sees the taps of both.
    // Clearing it makes the exact count below meaningful.
    auto& taps = world.engine->input().next().taps;
    taps.clear();
    // PlayButton is still listed as a control under the popup, or click() would fail on its
    // lookup. What is checked is that the click on it leaves no tap.
    click("PlayButton");
    EXPECT_TRUE(taps.empty()) << "the screen under a popup takes no click";
    click("StayButton");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps.back().get(), &world.obj("StayButton"));
}

TEST_F(InterfaceTest, elements_keep_their_place_at_any_window_size) {
    world.open(kMenu);
    struct Case {
        int width, height;
        float scale, x0, y0; // PlayButton's top left
    } cases[] = {{1280, 720, 1.0f, 20, 20},
                 {1920, 1080, 1.5f, 30, 30},
                 {720, 1280, 1.0f, 20, 20}}; // tall: the 720x1280 reference, one to one
    // At 1920 by 1080 the scale is 1920 / 1280 = 1.5, so the position 20 becomes 30 and the width
    // 200 becomes 300. The tall window has its own 720 by 1280 reference, which gives 1 again.
    for (auto& c : cases) {
        SCOPED_TRACE(c.width);
        draw(c.width, c.height);
        const Interface::Control* play = control("PlayButton");
        ASSERT_NE(play, nullptr);
        EXPECT_FLOAT_EQ(play->min.x, c.x0);
        EXPECT_FLOAT_EQ(play->min.y, c.y0);
        EXPECT_FLOAT_EQ(play->max.x - play->min.x, 200 * c.scale);
        // showing another element moves nothing
        world.obj("GaragePanel").setActive(true);
        draw(c.width, c.height);
        EXPECT_FLOAT_EQ(control("PlayButton")->min.y, c.y0);
        // The panel is hidden again so that the next size is first measured with the same elements
        // showing.
        world.obj("GaragePanel").setActive(false);
    }
}

// An element with tall values sits by them in a window taller than wide, on the 720x1280
// reference, and by its own values in any other window.
TEST_F(InterfaceTest, a_tall_window_places_an_element_by_its_tall_values) {
    // In the tall values the anchors span the parent's full width and the size is added to that
    // span: 720 - 40 = 680, centred, gives 20 to 700. The bottom edge sits 30 above the parent's
    // bottom, 1280 - 30 = 1250, and the height of 80 puts the top at 1170.
    world.open(R"({ "name": "Menu", "objects": [
      { "name": "Music", "components": [ { "type": "AudioSource" } ] },
      { "name": "Canvas", "children": [
        { "name": "PlayButton", "components": [ { "type": "Button", "onClick": "AudioSource.Play" },
            { "type": "Layout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [200, 50],
              "tall": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, -30], "size": [-40, 80] } } ] } ] } ] })");
    // The square window is the boundary case: it is not taller than wide, so it keeps the wide
    // values. Its scale is 1000 / 1280 = 0.78125, which turns 20 into 15.625 and 220 into 171.875.
    struct Case {
        int width, height;
        float x0, y0, x1, y1; // PlayButton, window points
    } cases[] = {
        {1280, 720, 20, 20, 220, 70},
        {1000, 1000, 15.625f, 15.625f, 171.875f, 54.6875f}, // square: the wide values, 0.78 a pixel
        {720, 1280, 20, 1170, 700, 1250},                   // the tall values, one to one
        {1080, 1920, 30, 1755, 1050, 1875},                 // the same, 1.5 a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        draw(c.width, c.height);
        const Interface::Control* play = control("PlayButton");
        ASSERT_NE(play, nullptr);
        EXPECT_FLOAT_EQ(play->min.x, c.x0);
        EXPECT_FLOAT_EQ(play->min.y, c.y0);
        EXPECT_FLOAT_EQ(play->max.x, c.x1);
        EXPECT_FLOAT_EQ(play->max.y, c.y1);
    }
}

// Every screen of the shipped scenes, on a phone held upright (720x1280) and on a 16:9 monitor:
// its controls lie inside the window and none covers another, and upright its smallest words
// are at least 16 pixels high.
TEST(ShippedScreensTest, every_screen_fits_the_window_and_reads_on_a_tall_phone) {
    struct Screen {
        const char* scene;
        std::vector<const char*> show, hide;
    } screens[] = {
        {"MainMenu", {}, {}},
        {"MainMenu", {"GaragePanel"}, {"MainPanel"}},
        {"MainMenu", {"SettingPanel"}, {"MainPanel"}},
        {"MainMenu", {"BoardPanel"}, {}},
        {"MainMenu", {"InsuffCoinsPanel"}, {}},
        {"MainMenu", {"PurchasedPanel"}, {}},
        {"MainMenu", {"ErrorPanel"}, {}},
        {"MainMenu", {"UpdatePopup"}, {}},
        {"MainMenu", {"ExitPanel"}, {}},
        {"MainMenu", {"Loading"}, {}},
        {"Splash", {}, {}},
        {"VovOvo", {"Staringtext", "NotSaved"}, {}},
        {"VovOvo", {"gameControls"}, {}},
        {"VovOvo", {"pausePanel"}, {}},
        {"VovOvo", {"failPanel"}, {}},
        {"VovOvo", {"WatchADHealth"}, {}},
        {"VovOvo", {"buyAmmoPopUp"}, {}},
        {"VovOvo", {"popupObject"}, {}},
        {"VovOvo", {"rewardPanel"}, {}},
    };
    for (const Screen& screen : screens) {
        std::string what = std::string(screen.scene) + (screen.show.empty() ? "" : " ") +
                           (screen.show.empty() ? "" : screen.show.front());
        SCOPED_TRACE(what);
        // Each screen gets its own world, so the panels shown or hidden for one cannot leak into
        // the next.
        World world(GARRISON_SOURCE_DIR "/content");
        world.engine->openSceneFile(GARRISON_SOURCE_DIR "/content/scenes/" +
                                    std::string(screen.scene) + ".json");
        world.frames(2); // the screens' words are the game's: written once it runs
        for (const char* name : screen.show)
            world.obj(name).setActive(true);
        for (const char* name : screen.hide)
            world.obj(name).setActive(false);
        // One more game frame lets the scene respond to the changed panels before anything is
        // measured.
        world.frames(1);
        for (auto [width, height] : {std::pair{720, 1280}, std::pair{1280, 720}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            // A fresh painter and interface for each size keep the text heights and controls of
            // one window out of the other's checks.
            Gui gui;
            Interface ui;
            gui.frame(width, height,
                      [&](Painter& p, const ScreenPointer& at) { ui.draw(*world.engine, p, at); });
            const auto& controls = ui.controls();
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const Interface::Control& a = controls[i];
                const std::string name = a.object.get() ? a.object->name() : "?";
                EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= float(width) &&
                            a.max.y <= float(height))
                    << name << " leaves the window";
                // Starting at i + 1 compares each pair once and never a control with itself.
                for (std::size_t k = i + 1; k < controls.size(); ++k) {
                    const Interface::Control& b = controls[k];
                    // The comparisons are strict, so controls that merely share an edge pass: one
                    // from 0 to 100 and another from 100 to 200 do not overlap. Controls on
                    // different layers may lie over each other, as a popup's do over the screen
                    // beneath.
                    bool overlap = a.layer == b.layer && a.min.x < b.max.x && b.min.x < a.max.x &&
                                   a.min.y < b.max.y && b.min.y < a.max.y;
                    EXPECT_FALSE(overlap)
                        << name << " covers " << (b.object.get() ? b.object->name() : "?");
                }
            }
            // Only the upright window is held to the minimum text height; the wide one is checked
            // for fit and overlap alone.
            if (height > width) {
                EXPECT_GE(gui.painter.smallestText(), 16.0f) << "words too small to read";
            }
        }
    }
}

// The simulated network's banner lies over the bottom middle of the screen whenever the menu is
// up: no panel or button of the menu's screens may reach under it, where a player sees its corner
// cut away and cannot click it.
TEST(ShippedScreensTest, no_panel_of_the_menu_reaches_under_the_banner) {
    struct Screen {
        std::vector<const char*> show, hide;
    } screens[] = {{{}, {}},
                   {{"GaragePanel"}, {"MainPanel"}},
                   {{"SettingPanel"}, {"MainPanel"}},
                   {{"BoardPanel"}, {}}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.show.empty() ? "MainPanel" : screen.show.front());
        World world(GARRISON_SOURCE_DIR "/content");
        world.engine->openSceneFile(GARRISON_SOURCE_DIR "/content/scenes/MainMenu.json");
        world.frames(2);
        for (const char* name : screen.show)
            world.obj(name).setActive(true);
        for (const char* name : screen.hide)
            world.obj(name).setActive(false);
        world.frames(1);
        // The banner's size is taken from the advert service and not written down, so the check
        // follows the banner that the menu really shows.
        const std::optional<BannerState> banner = Services::of(*world.engine).ads().banner();
        ASSERT_TRUE(banner && banner->shown) << "the menu shows its banner";
        ASSERT_EQ(banner->position, BannerPosition::Bottom);
        for (auto [width, height] :
             {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{720, 1280}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            const bool tall = isTallScreen(w, h);
            Box reference;
            // The window is turned back into reference pixels, the unit in which layouts and the
            // banner are measured: 1920 by 1080 at scale 1.5 gives 1280 by 720.
            reference.max = glm::vec2(w, h) / interfaceScale(w, h);
            Box cover; // the banner, in the same reference pixels
            // Centred across and flush with the bottom. A banner of 320 by 50 on a 1280 by 720
            // reference would cover 480 to 800 across and 670 to 720 down.
            cover.min = glm::vec2((reference.max.x - static_cast<float>(banner->width)) * 0.5f,
                                  reference.max.y - static_cast<float>(banner->height));
            cover.max = glm::vec2(cover.min.x + static_cast<float>(banner->width), reference.max.y);
            // The layout tree is walked here by itself, without drawing, since plain panels have
            // to be checked as well as controls. Each entry pairs an object with its parent's box,
            // which is all that is needed to place it, so the order of the walk does not matter.
            std::vector<std::pair<const Object*, Box>> todo;
            for (Object* c : world.obj("Canvas").children())
                todo.push_back({c, reference});
            while (!todo.empty()) {
                auto [o, parent] = todo.back();
                todo.pop_back();
                // Skipping a hidden object here also drops everything inside it, because children
                // are pushed only at the end of the loop.
                if (!o->shown())
                    continue;
                const Layout* layout = o->get<Layout>();
                // An object without a Layout takes up its parent's whole box and passes it on to
                // its children.
                const Box box = layout ? placeIn(*layout, parent, tall) : parent;
                const bool framed = layout && (layout->style == Layout::Style::panel ||
                                               layout->style == Layout::Style::popup);
                // Only elements with a visible frame and buttons are held to the rule. Plain
                // groups often span the whole screen and would always meet the banner, so they are
                // merely walked through.
                if (framed || o->get<Button>()) {
                    const bool under = box.min.x < cover.max.x && cover.min.x < box.max.x &&
                                       box.min.y < cover.max.y && cover.min.y < box.max.y;
                    EXPECT_FALSE(under) << o->name() << " reaches under the banner";
                }
                for (Object* c : o->children())
                    todo.push_back({c, box});
            }
        }
    }
}

// The garage's words stand on its panels: the showroom behind them has pale floor stripes and
// dark walls, and a white icon or word laid straight over it vanishes on one or the other.
TEST(ShippedScreensTest, the_garages_words_all_stand_on_a_panel) {
    World world(GARRISON_SOURCE_DIR "/content");
    world.engine->openSceneFile(GARRISON_SOURCE_DIR "/content/scenes/MainMenu.json");
    world.frames(2);
    world.obj("MainPanel").setActive(false);
    world.obj("GaragePanel").setActive(true);
    world.frames(1);
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const bool tall = isTallScreen(w, h);
        Box reference;
        reference.max = glm::vec2(w, h) / interfaceScale(w, h);
        std::vector<Box> panels;
        std::vector<std::pair<std::string, Box>> words;
        // The walk starts at the garage panel itself, with the whole reference screen as its
        // parent's box, so the rest of the menu's words are left out.
        std::vector<std::pair<const Object*, Box>> todo{{&world.obj("GaragePanel"), reference}};
        while (!todo.empty()) {
            auto [o, parent] = todo.back();
            todo.pop_back();
            if (!o->shown())
                continue;
            const Layout* layout = o->get<Layout>();
            const Box box = layout ? placeIn(*layout, parent, tall) : parent;
            // Panels are gathered from the whole tree and compared only after the walk, because
            // the panel behind a word need not be its parent and may be visited later than the
            // word.
            if (layout && layout->style == Layout::Style::panel)
                panels.push_back(box);
            if (o->get<Button>())
                continue; // a button is its own backing, its words included
            // The box kept is that of the element, not the measured extent of its letters, so the
            // whole element has to fit on a panel. Empty texts draw nothing and are passed over.
            if (const Text* text = o->get<Text>(); text && !text->text.empty())
                words.push_back({o->name(), box});
            for (Object* c : o->children())
                todo.push_back({c, box});
        }
        // With no words found the loop below would pass without checking a thing.
        ASSERT_FALSE(words.empty());
        for (const auto& [name, box] : words) {
            // One panel must hold the whole box, shared edges included. A word lying across two
            // neighbouring panels does not count as backed.
            bool onPanel = false;
            for (const Box& p : panels)
                onPanel = onPanel || (box.min.x >= p.min.x && box.min.y >= p.min.y &&
                                      box.max.x <= p.max.x && box.max.y <= p.max.y);
            EXPECT_TRUE(onPanel) << name << " stands over the showroom with nothing behind it";
        }
    }
}

// Declining the low-health video fails the level, and while the hit points stay low the offer
// comes back every frame over the fail screen: its Try again and Menu must still be the ones a
// click reaches, or the only way out of the level is to watch the video.
TEST(ShippedScreensTest, the_fail_screen_stays_clickable_over_the_low_health_offer) {
    World world(GARRISON_SOURCE_DIR "/content");
    world.engine->openSceneFile(GARRISON_SOURCE_DIR "/content/scenes/VovOvo.json");
    world.frames(2);
    // Both panels are switched on together to set up the clash directly, without playing the level
    // down to low health.
    world.obj("WatchADHealth").setActive(true);
    world.obj("failPanel").setActive(true);
    world.frames(1);
    for (std::pair<int, int> size : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        const int width = size.first, height = size.second;
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Gui gui;
        Interface ui;
        auto draw = [&] {
            gui.frame(width, height,
                      [&](Painter& p, const ScreenPointer& at) { ui.draw(*world.engine, p, at); });
        };
        draw();
        for (const char* name : {"RestartButton", "MenuButton"}) {
            SCOPED_TRACE(name);
            // The name alone could match a button of another panel, so the parent is compared too
            // and only the fail screen's own button is taken.
            const Interface::Control* drawn = nullptr;
            for (const Interface::Control& c : ui.controls())
                if (Object* o = c.object.get();
                    o && o->name() == name && o->parent() == &world.obj("failPanel"))
                    drawn = &c;
            ASSERT_NE(drawn, nullptr) << "not drawn";
            const glm::vec2 at = (drawn->min + drawn->max) * 0.5f;
            // controlAt() tells which control a click at this point would reach. Being drawn is
            // not enough: the offer's controls may lie over the same place, so the two are
            // compared by object.
            const Interface::Control* under = ui.controlAt(at);
            ASSERT_NE(under, nullptr) << "a click there reaches nothing";
            EXPECT_EQ(under->object.get(), drawn->object.get())
                << "a click there reaches " << under->object->name();
        }
    }
}

TEST(PanelTitleTest, object_names_read_as_words) {
    struct Case {
        const char* name;
        const char* words;
    };
    // The names fix the rules by example: a closing "Panel" is dropped unless it is the whole
    // name, a capital or a digit starts a new word, and capitals in a row such as AD stay
    // together. In "level_2_panel" the underscores become spaces and the lower-case "panel" stays.
    const Case cases[] = {
        {"TOpBarPanel", "Top bar"},
        {"gamePanel", "Game"},
        {"pausePanel", "Pause"},
        {"WatchADHealth", "Watch AD health"},
        {"RemainingCoins", "Remaining coins"},
        {"healthBar", "Health bar"},
        {"playerheal", "Playerheal"},
        {"Panel", "Panel"},
        {"level_2_panel", "Level 2 panel"},
        {"Wave2", "Wave 2"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        readableName(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.words) << c.name;
    }
    // Five chars leave room for four letters and the terminator, so "Remaining coins" is cut to
    // "Rema".
    char tiny[5];
    readableName("RemainingCoins", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Rema") << "cut to the buffer, still terminated";
}

// --- the pointer ------------------------------------------------------------------------------

struct Sample {
    // With no touch in the frame, the phase, position and delta below keep these defaults, so they
    // mean something only when touches is above 0.
    int touches = 0;
    Touch::Phase phase = Touch::Phase::Stationary;
    glm::vec2 position{0.0f}, delta{0.0f};
    float mouseX = 0, wheel = 0;
    // Used only for comparing addresses; it is null when nothing is dragged or the dragged object
    // is gone.
    Object* dragged = nullptr;
};

// Plays one game frame of input. fill() also moves the pointer on, so what a call returns depends
// on the calls before it: the same held button reads Began the first time and Stationary the next.
// The height is needed to turn the window's downward y into an upward one.
Sample take(Pointer& p, int height) {
    InputFrame f;
    p.fill(f, height);
    Sample s;
    s.touches = static_cast<int>(f.touches.size());
    if (!f.touches.empty()) {
        s.phase = f.touches[0].phase;
        s.position = f.touches[0].position;
        s.delta = f.touches[0].deltaPosition;
    }
    s.mouseX = f.mouseX;
    s.wheel = f.scrollWheel;
    s.dragged = f.dragged.get();
    return s;
}

TEST(PointerTest, left_button_is_one_finger_with_y_up) {
    Pointer p;
    // At a height of 600 a press 50 below the top is reported at 600 - 50 = 550.
    p.press({100, 50}, nullptr);
    Sample s = take(p, 600);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.phase, Touch::Phase::Began);
    EXPECT_EQ(s.position, glm::vec2(100, 550));

    // Two motions within one frame add up: 5 + 2 = 7 across, and -3 + 0 down the window becomes +3
    // upward. The position is the last one given, 600 - 47 = 553.
    p.motion({105, 47}, {5, -3});
    p.motion({107, 47}, {2, 0});
    s = take(p, 600);
    EXPECT_EQ(s.phase, Touch::Phase::Moved);
    EXPECT_EQ(s.delta, glm::vec2(7, 3)) << "moving up the screen is a positive y";
    EXPECT_EQ(s.position, glm::vec2(107, 553));
    EXPECT_FLOAT_EQ(s.mouseX, 7 * kMouseAxisPerPixel);

    s = take(p, 600);
    EXPECT_EQ(s.phase, Touch::Phase::Stationary);
    EXPECT_EQ(s.delta, glm::vec2(0, 0));
    EXPECT_EQ(s.mouseX, 0);

    // A release is still reported as one touch, in the Ended phase, for a single frame; only the
    // frame after that has none.
    p.release();
    s = take(p, 600);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.phase, Touch::Phase::Ended);
    EXPECT_EQ(take(p, 600).touches, 0);
}

TEST(PointerTest, quick_click_still_begins_then_ends) {
    Pointer p;
    p.press({10, 10}, nullptr);
    // Press and release both arrive before the game asks. They are spread over two frames, so code
    // that waits for Began and then Ended sees the whole click.
    p.release();
    EXPECT_EQ(take(p, 100).phase, Touch::Phase::Began);
    Sample s = take(p, 100);
    EXPECT_EQ(s.touches, 1);
    EXPECT_EQ(s.phase, Touch::Phase::Ended);
    EXPECT_EQ(take(p, 100).touches, 0);
}

TEST(PointerTest, mouse_without_button_gives_axes_and_no_touch) {
    Pointer p;
    p.motion({30, 0}, {-12, 4});
    p.wheel(2);
    Sample s = take(p, 100);
    EXPECT_EQ(s.touches, 0);
    EXPECT_FLOAT_EQ(s.mouseX, -12 * kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(s.wheel, 2 * kWheelPerStep);
    // The axes hold the motion since the previous frame, so with no new events they fall back to
    // zero.
    s = take(p, 100);
    EXPECT_EQ(s.mouseX, 0);
    EXPECT_EQ(s.wheel, 0);
}

TEST(PointerTest, object_under_the_press_is_dragged_while_held_and_never_once_gone) {
    World world;
    world.open(R"({ "name": "G", "objects": [ { "name": "Gun" }, { "name": "Crate" } ] })");
    Pointer p;
    p.press({0, 0}, &world.obj("Gun"));
    EXPECT_EQ(take(p, 100).dragged, &world.obj("Gun"));
    p.motion({40, 0}, {40, 0}); // sliding off the model keeps dragging it, as a finger does
    EXPECT_EQ(take(p, 100).dragged, &world.obj("Gun"));
    p.release();
    EXPECT_EQ(take(p, 100).dragged, nullptr);

    p.press({0, 0}, &world.obj("Crate"));
    // The crate is destroyed while the button is still held, and a frame is run so that the
    // removal is complete. The pointer must then report nothing, not a dead object.
    world.engine->destroy(world.obj("Crate"));
    world.frames(1);
    EXPECT_EQ(take(p, 100).dragged, nullptr);
}

// --- adverts ----------------------------------------------------------------------------------

TEST_F(InterfaceTest, an_advert_over_the_screen_takes_every_click) {
    world.open(kMenu);
    VideoAdClient& videos = Services::of(*world.engine).videoAds();
    world.frames(60); // the video service loads its placements by itself
    ASSERT_TRUE(videos.isReady(std::nullopt));
    videos.show(std::nullopt, ShowOptions{});
    ASSERT_TRUE(Services::of(*world.engine).ads().playing());
    AdOverlay overlay;
    // Both layers are drawn inside one frame, the advert last and so on top. They share the
    // pointer, so the interface sees the same press and release as the overlay and has to refuse
    // them by itself.
    auto both = [&] {
        gui.frame(kWidth, kHeight, [&](Painter& p, const ScreenPointer& at) {
            ui.draw(*world.engine, p, at);
            overlay.draw(*world.engine, p, at);
        });
    };
    both();
    const Interface::Control* play = control("PlayButton");
    ASSERT_NE(play, nullptr);
    glm::vec2 at = (play->min + play->max) * 0.5f;
    auto& taps = world.engine->input().next().taps;
    taps.clear();
    // The same three steps as click(), which cannot be used here because it draws the interface
    // without the overlay.
    for (bool down : {false, true, false}) {
        gui.mouse(at, down);
        both();
    }
    EXPECT_TRUE(taps.empty()) << "the button under the advert was clicked through it";
    EXPECT_TRUE(ui.capturesPointer());
}

// A popup's panel and an advert's backdrop are wholly opaque: every vertex of their fills, found
// by their colours, covers what lies under it (only the rim of a smoothed edge fades out).
TEST_F(InterfaceTest, popups_and_adverts_cover_what_lies_under_them) {
    world.open(kMenu);
    world.obj("QuitPanel").setActive(true);
    VideoAdClient& videos = Services::of(*world.engine).videoAds();
    // The video service needs running frames to get its placements ready, and show() is called
    // only once isReady() holds.
    world.frames(60);
    ASSERT_TRUE(videos.isReady(std::nullopt));
    videos.show(std::nullopt, ShowOptions{});
    AdOverlay overlay;
    gui.frame(kWidth, kHeight, [&](Painter& p, const ScreenPointer& at) {
        ui.draw(*world.engine, p, at);
        overlay.draw(*world.engine, p, at);
    });
    struct Fill {
        const char* what;
        Colour rgb;
    } fills[] = {{"the popup's panel", rgba(34, 40, 29, 0)},
                 {"the advert's backdrop", rgba(13, 15, 13, 0)}};
    // Fills are recognised by their colour alone: the low 24 bits hold red, green and blue, the
    // top 8 the alpha. That is why the colours above are given with an alpha of 0 and compared
    // under the mask.
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.what);
        size_t solid = 0;
        for (const ScreenVertex& v : gui.painter.vertices())
            if ((v.colour & 0xFFFFFFu) == f.rgb) {
                // inside solid, or the clear outer rim of its smoothed edge
                const Colour alpha = v.colour >> 24;
                solid += alpha == 255;
                EXPECT_TRUE(alpha == 255 || alpha == 0) << alpha;
            }
        // Counting the opaque vertices keeps the check honest: if a fill were missing or its
        // colour changed, the loop would match nothing and pass.
        EXPECT_GT(solid, 0u) << "not drawn";
    }
}

// The video's way out, clicked as a person clicks it: Skip ends it as skipped, and a press that
// slides off the button before the release ends nothing.
TEST(AdOverlayTest, a_videos_skip_button_ends_it_as_skipped_unless_the_press_slides_off) {
    struct Case {
        AdOverlay::Choice button;
        bool slideOff;
        std::optional<ShowResult> result;
    } cases[] = {
        {AdOverlay::Choice::leave, false, ShowResult::Skipped},
        {AdOverlay::Choice::leave, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        World world;
        world.open(R"({ "name": "A", "objects": [] })");
        VideoAdClient& videos = Services::of(*world.engine).videoAds();
        world.frames(60); // the video service loads its placements by itself
        ASSERT_TRUE(videos.isReady(std::nullopt));
        std::optional<ShowResult> result;
        ShowOptions options;
        // The callback stores the outcome, so an empty result means that the video has not ended
        // yet.
        options.resultCallback = [&](ShowResult r) { result = r; };
        videos.show(std::nullopt, options);
        Gui gui;
        AdOverlay overlay;
        auto frame = [&] {
            gui.frame(kWidth, kHeight, [&](Painter& p, const ScreenPointer& at) {
                overlay.draw(*world.engine, p, at);
            });
        };
        frame();
        const AdOverlay::Area& area = overlay.buttonOf(c.button);
        // The button's area is known only after a draw, which is why frame() runs first. An area
        // without width would put the click at a meaningless point.
        ASSERT_GT(area.max.x, area.min.x) << "the button is not drawn";
        glm::vec2 at = (area.min + area.max) * 0.5f;
        gui.mouse(at, true);
        frame();
        // The release comes 40 below the button's lower edge, in the same frame as the move, so
        // the overlay has to look at where the button was let go and not only at where it was
        // pressed.
        gui.mouse(c.slideOff ? glm::vec2(at.x, area.max.y + 40) : at, false);
        frame();
        world.frames(1);
        EXPECT_EQ(result, c.result);
        // The video must still be playing exactly when no result was given, which ties the
        // service's state to the callback in both cases.
        EXPECT_EQ(Services::of(*world.engine).ads().playing().has_value(), !c.result.has_value());
    }
}

// escape() returns whether the advert took the key. It is asked before, during and after a video,
// so the game gets Escape back once the video is gone.
TEST(AdOverlayTest, escape_skips_a_video_and_otherwise_reaches_the_game) {
    World world;
    world.open(R"({ "name": "A", "objects": [] })");
    AdOverlay overlay;
    EXPECT_FALSE(overlay.escape(*world.engine)) << "no advert: Escape is the game's";

    VideoAdClient& videos = Services::of(*world.engine).videoAds();
    world.frames(60); // the video service loads its placements by itself
    ASSERT_TRUE(videos.isReady(std::nullopt));
    std::optional<ShowResult> result;
    ShowOptions options;
    options.resultCallback = [&](ShowResult r) { result = r; };
    videos.show(std::nullopt, options);
    ASSERT_TRUE(Services::of(*world.engine).ads().playing());

    EXPECT_TRUE(overlay.escape(*world.engine));
    // The result is read after a game frame, as in the test of the Skip button.
    world.frames(1);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, ShowResult::Skipped);
    EXPECT_FALSE(Services::of(*world.engine).ads().playing());
    EXPECT_FALSE(overlay.escape(*world.engine));
}

} // namespace
} // namespace garrison

#endif // GARRISON_DESKTOP
