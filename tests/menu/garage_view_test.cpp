// The garage's orbit view and the gun model's drag rotation.
#include <cmath>

#include <gtest/gtest.h>

#include "menu/garage_orbit_view.h"
#include "menu/gun_rotation_menu.h"
#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

using testing::World;

// GoogleTest names each case by its angle on failure, so one wrong row can be found without a
// debugger.
TEST(ClampAngle, takes_off_one_turn_then_limits) {
    struct Case {
        float angle, expected;
    };
    // At most one turn comes off before the limits apply. -370 becomes -10 and 430 becomes 70,
    // both in range. 720 only comes down to 360 and is then held at 80, where a full modulo would
    // give 0. -400 becomes -40 and is held at -20.
    const Case cases[] = {{-370, -10}, {430, 70}, {720, 80}, {-400, -20}, {50, 50},
                          {-20, -20},  {80, 80},  {200, 80}, {-30, -20}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GarageOrbitView::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

class OrbitView : public ::testing::Test {
protected:
    void SetUp() override {
        // The stand has a different value on each axis and none is zero, so a position worked out
        // without the target, or with two axes swapped, fails the checks.
        w.open(R"({"name": "View", "objects": [
            {"name": "Stand", "position": [1, 2, 3]},
            {"name": "View", "components": [{"type": "NEWMNU", "target": "Stand"}]} ]})");
        view = &w.get<GarageOrbitView>("View");
    }
    // Queues the finger for the next frame only. Calling it twice before a frame runs gives two
    // fingers in that frame.
    void oneTouch(Touch::Phase phase, float dx, float dy) {
        Touch t;
        t.phase = phase;
        t.deltaPosition = {dx, dy};
        w.engine->input().next().touches.push_back(t);
    }
    World w;
    GarageOrbitView* view = nullptr;
};

TEST_F(OrbitView, start_sets_goals_and_a_long_frame_reaches_them) {
    w.frames(1, 2.0); // a frame longer than a second moves everything onto its goal
    EXPECT_TRUE(view->canOrbit);
    EXPECT_FLOAT_EQ(view->velX, -4);
    EXPECT_FLOAT_EQ(view->velY, 18);
    EXPECT_FLOAT_EQ(view->x, -4);
    EXPECT_FLOAT_EQ(view->y, 18);
    EXPECT_FLOAT_EQ(view->distance, 5);

    // (-d cos y sin x, d sin y, -d cos y cos x) from the target
    const double d = 5, yr = glm::radians(18.0), xr = glm::radians(-4.0);
    glm::dvec3 p = w.obj("View").position();
    EXPECT_NEAR(p.x, 1 - d * std::cos(yr) * std::sin(xr), 1e-4);
    EXPECT_NEAR(p.y, 2 + d * std::sin(yr), 1e-4);
    EXPECT_NEAR(p.z, 3 - d * std::cos(yr) * std::cos(xr), 1e-4);
    EXPECT_GT(p.y, 2); // above the target, looking down

    glm::dvec3 euler = eulerFromRotation(w.obj("View").rotation());
    EXPECT_NEAR(euler.x, 18, 1e-4);
    EXPECT_NEAR(euler.y, -4, 1e-4);
    EXPECT_NEAR(euler.z, 0, 1e-4);
    // Forward is +z. The dot product of two unit vectors is 1 only when they point the same way,
    // so this ties the rotation to the position whatever the Euler convention.
    glm::dvec3 forward = w.obj("View").rotation() * glm::dvec3(0, 0, 1);
    glm::dvec3 toTarget = glm::normalize(glm::dvec3(1, 2, 3) - p);
    EXPECT_NEAR(glm::dot(forward, toTarget), 1.0, 1e-9);
}

TEST_F(OrbitView, glides_by_the_frame_time) {
    // The angles start at 0 and cover the frame time's share of the way to the goal: a quarter
    // second gives 18 * 0.25 = 4.5 and -4 * 0.25 = -1.
    w.frames(1, 0.25);
    EXPECT_FLOAT_EQ(view->y, 18 * 0.25f);
    EXPECT_FLOAT_EQ(view->x, -4 * 0.25f);
}

TEST_F(OrbitView, one_moving_finger_moves_the_goals) {
    // The first frame runs the view's start, which sets the goals to -4 and 18. The drag below is
    // measured from those, so it has to come a frame later.
    w.frames(1);
    oneTouch(Touch::Phase::Moved, 10, 5);
    w.frames(1);
    // 10 * 120 * 0.02 is 24, which takes the yaw goal from -4 to 20. The pitch goal moves against
    // the finger: 5 gives 12, from 18 down to 6.
    EXPECT_FLOAT_EQ(view->velX, -4 + 10 * 120 * 0.02f);
    EXPECT_FLOAT_EQ(view->velY, 18 - 5 * 120 * 0.02f);
}

TEST_F(OrbitView, input_that_is_not_one_moving_finger_leaves_the_goals) {
    w.frames(1);
    const float x0 = view->x;
    // Each kind of input gets a frame of its own, because touches queued together would count as
    // several fingers and hide which rule held.
    oneTouch(Touch::Phase::Stationary, 10, 5);
    w.frames(1);
    oneTouch(Touch::Phase::Moved, 10, 5);
    oneTouch(Touch::Phase::Moved, 10, 5);
    w.frames(1);
    // From here even a single moving finger, which moved the goals in the test above, has to be
    // ignored.
    view->MouseOverRectTransform(false);
    oneTouch(Touch::Phase::Moved, 10, 5);
    w.frames(1);
    EXPECT_FLOAT_EQ(view->velX, -4);
    EXPECT_FLOAT_EQ(view->velY, 18);
    EXPECT_GT(std::abs(view->x), std::abs(x0)); // still gliding towards the goal
}

TEST_F(OrbitView, goal_pitch_is_pulled_back_but_goal_yaw_is_not) {
    w.frames(1);
    // The pitch goal follows the ClampAngle rule: 200 is held at 80, and 430 below loses one turn
    // and becomes 70. The yaw goal may grow past a full turn and stays at 1000.
    view->SetValues(1000, 200);
    w.frames(1);
    EXPECT_FLOAT_EQ(view->velY, 80);
    EXPECT_FLOAT_EQ(view->velX, 1000);
    view->SetValues(0, 430);
    w.frames(1);
    EXPECT_FLOAT_EQ(view->velY, 70);
}

TEST_F(OrbitView, zoom_limit_comes_before_the_wheel) {
    view->distance = 15;
    w.frames(1); // start: the goal distance is the distance
    // A wheel step of -1 adds 8 to the goal distance. The limit of 15 has already been applied in
    // that frame, so the goal stands at 23 until the next one.
    w.engine->input().next().scrollWheel = -1;
    w.frames(1, 0.5);
    EXPECT_FLOAT_EQ(
        w.engine->registry().find("NEWMNU")->field("newDistance")->json(view).get<float>(), 23);
    // Half a second covers half the way to the goal: from 15 towards 23 gives 19. The next frame
    // goes half the way back from 19 to 15, which is 17.
    EXPECT_FLOAT_EQ(view->distance, 15 + 8 * 0.5f);
    w.frames(1, 0.5); // no wheel: the goal is limited to 15 again
    EXPECT_FLOAT_EQ(
        w.engine->registry().find("NEWMNU")->field("newDistance")->json(view).get<float>(), 15);
    EXPECT_FLOAT_EQ(view->distance, 19 + (15 - 19) * 0.5f);
}

TEST(OrbitViewWithoutTarget, stays_where_it_is) {
    World w;
    w.open(R"({"name": "View", "objects": [
        {"name": "View", "position": [4, 5, 6], "components": [{"type": "NEWMNU"}]} ]})");
    // Ten frames would be enough to see x gliding towards -4, so a value still at 0 shows that the
    // angles rest too, not only the position.
    w.frames(10);
    glm::dvec3 p = w.obj("View").position();
    EXPECT_EQ(p, glm::dvec3(4, 5, 6));
    EXPECT_FLOAT_EQ(w.get<GarageOrbitView>("View").x, 0);
}

TEST(GunRotation, dragging_turns_the_model_by_the_axis_in_degrees) {
    World w;
    w.open(R"({"name": "Garage", "objects": [
        {"name": "Gun0", "components": [{"type": "GunRotationMenu"}]} ]})");
    w.frames(1);
    w.engine->input().next().mouseX = 0.5f;
    w.frames(1); // the axis moves without a drag: nothing turns
    EXPECT_NEAR(eulerFromRotation(w.obj("Gun0").rotation()).y, 0, 1e-9);

    // The input describes one frame, so the axis is given again together with the dragged object.
    // A positive axis turns the model the negative way about y.
    w.engine->input().next().mouseX = 0.5f;
    w.engine->input().next().dragged = &w.obj("Gun0");
    w.frames(1);
    EXPECT_NEAR(eulerFromRotation(w.obj("Gun0").rotation()).y, -8.726646, 1e-5);
    // The text of the value as a float has to match to its last digit, which is stricter than the
    // 1e-5 allowed above.
    EXPECT_EQ(formatNumber(static_cast<float>(eulerFromRotation(w.obj("Gun0").rotation()).y)),
              "-8.726646");
}

} // namespace
} // namespace garrison
