// The frame steps both front ends run (GameView), in a hidden window's OpenGL context (SDL's
// offscreen driver, no display needed): a device event reaches the game through the screens, and
// a view nobody sees stands the game still, draws nothing and lets go of what was held.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_view.h"
#include "game/register_game.h"
#include "platform/core/registry.h"
#include "platform/engine/engine.h"
#include "tests/support/offscreen_gl.h"

namespace garrison {
namespace {

constexpr int kWide = 640, kHigh = 360;
constexpr double kDt = 1.0 / 60.0;

class GameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const testing::OffscreenGl& gl = testing::OffscreenGl::get(kWide, kHigh);
        if (!gl.context)
            GTEST_SKIP() << "no offscreen OpenGL 3.3 here: " << gl.failure;
        SDL_GL_MakeCurrent(gl.window, gl.context);
        registerGame(Registry::global());
        EngineConfig config;
        config.contentDir = GARRISON_SOURCE_DIR "/content";
        config.seed = 7;
        config.logSink = [](std::string_view) {};
        engine = std::make_unique<Engine>(std::move(config));
        engine->openScene(0);
        MixerOptions sound;
        sound.soundsDir = GARRISON_SOURCE_DIR "/content/sounds";
        sound.capture = true; // mixed into memory: no sound card needed
        view = std::make_unique<GameView>(*engine, GARRISON_SOURCE_DIR "/content", sound);
        view->setViewport({kWide, kHigh, kWide, kHigh});
        engine->onDraw = [this] { view->draw(); };
    }
    void TearDown() override {
        if (engine)
            engine->onDraw = nullptr;
        view.reset();
        engine.reset();
    }

    // One pass of a front end's loop, at a fixed step.
    void frame() {
        view->feedActions(kDt, view->wantsMouseLook());
        view->runFrame(kDt);
        view->playSound(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // How many distinct colours the framebuffer holds, sampled on a grid.
    static size_t coloursDrawn() {
        std::vector<unsigned char> pixels(static_cast<size_t>(kWide) * kHigh * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWide, kHigh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::set<std::array<unsigned char, 3>> seen;
        for (int y = 0; y < kHigh; y += 8)
            for (int x = 0; x < kWide; x += 8) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * kWide + x) * 4];
                seen.insert({p[0], p[1], p[2]});
            }
        return seen.size();
    }

    static DeviceEvent mouse(DeviceEvent::Type type, glm::vec2 at) {
        DeviceEvent ev;
        ev.type = type;
        ev.at = at;
        ev.button = MouseButton::left;
        return ev;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameView> view;
};

// The splash gives way to the menu; its picture is drawn, and a click made of two device events
// on the Garage button opens the garage, as a person's click in either front end does.
TEST_F(GameViewTest, the_menu_is_drawn_and_a_click_on_its_button_reaches_the_game) {
    frames(150); // the splash's two seconds and a little
    ASSERT_EQ(engine->currentSceneIndex(), 1);
    EXPECT_GT(coloursDrawn(), 20u) << "the menu's frame looks blank";
    const Object* garage = engine->find("GaragePanel");
    ASSERT_NE(garage, nullptr);
    ASSERT_FALSE(garage->shown());
    const Interface::Control* button = nullptr;
    for (const Interface::Control& c : view->interface().controls())
        if (c.object.get() && c.object.get()->name() == "GarageButton")
            button = &c;
    ASSERT_NE(button, nullptr) << "the menu's Garage button was not drawn";
    const glm::vec2 centre = (button->min + button->max) * 0.5f;
    view->handle(mouse(DeviceEvent::Type::mouseMotion, centre), false);
    view->handle(mouse(DeviceEvent::Type::mouseDown, centre), false);
    view->handle(mouse(DeviceEvent::Type::mouseUp, centre), false);
    frames(3);
    EXPECT_TRUE(garage->shown());
}

// The splash's opaque screen covers the whole window: the world under it is followed but not
// drawn (a software rasteriser would pay for its every pixel), and the picture is the screen's.
// Without that screen the same scene's world is drawn, and so is the menu's, seen round its panel.
TEST_F(GameViewTest, the_world_under_an_opaque_screen_is_not_drawn) {
    frames(3);
    ASSERT_EQ(engine->currentSceneIndex(), 0);
    EXPECT_EQ(view->world().stats().drawCalls, 0) << "the world was drawn under the splash";
    EXPECT_GT(coloursDrawn(), 2u) << "the splash's frame looks blank";

    Object* backdrop = engine->find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    backdrop->setActive(false);
    frames(1);
    EXPECT_GT(view->world().stats().drawCalls, 0)
        << "nothing covers the world, yet it was not drawn";
    backdrop->setActive(true);

    frames(150);
    ASSERT_EQ(engine->currentSceneIndex(), 1);
    EXPECT_GT(view->world().stats().drawCalls, 0)
        << "the menu's backdrop of the war zone is missing";
}

// Unseen, the game is suspended: its clock stands still and nothing is drawn over what the
// framebuffer held, a key held before is let go, and the sound holds. Seen again, the game goes
// on from where it stood.
TEST_F(GameViewTest, an_unseen_view_stands_still_draws_nothing_and_lets_go) {
    frames(10);
    DeviceEvent w;
    w.type = DeviceEvent::Type::keyDown;
    w.key = DeviceKey::w;
    view->handle(w, true);
    view->feedActions(kDt, true);
    ASSERT_EQ(engine->input().next().actions.move, glm::vec2(0.0f, 1.0f));

    view->setUnseen(true);
    EXPECT_TRUE(engine->suspended(Suspension::window));
    if (view->mixer()) {
        EXPECT_TRUE(view->mixer()->paused());
    }
    const double stood = engine->time().time;
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    frames(30);
    EXPECT_EQ(engine->time().time, stood);
    EXPECT_EQ(coloursDrawn(), 1u) << "an unseen view drew a frame";

    view->setUnseen(false);
    EXPECT_FALSE(engine->suspended(Suspension::window));
    view->feedActions(kDt, true);
    EXPECT_EQ(engine->input().next().actions.move, glm::vec2(0.0f))
        << "the key held before the view was hidden still walks";
    view->runFrame(kDt);
    EXPECT_GT(engine->time().time, stood);
    EXPECT_GT(coloursDrawn(), 1u);
}

} // namespace
} // namespace garrison

#endif
