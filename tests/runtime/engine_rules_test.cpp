// Two rules of the frame and of scene switches that hold only because the engine guards them:
// a late step waits for the first activation, and an unload runs as many destroy passes as the
// destroy steps make work for.
#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

// Shows its target from its per-frame step, once.
class ShowOnUpdate : public Component {
public:
    ObjectRef target;
    void update() override {
        if (Object* o = target.get(); o && !o->activeSelf())
            o->setActive(true);
    }
    static void describe(Describer<ShowOnUpdate>& d) { d.field("target", &ShowOnUpdate::target); }
};

// Leaves a copy of its object behind when destroyed, `generations` times over.
class RespawnOnDestroy : public Component {
public:
    int generations = 0;
    void onDestroy() override {
        journal().push_back("destroy generation " + std::to_string(generations));
        if (generations <= 0)
            return;
        Object* copy = engine().instantiate(object());
        copy->get<RespawnOnDestroy>()->generations = generations - 1;
    }
    static void describe(Describer<RespawnOnDestroy>& d) {
        d.field("generations", &RespawnOnDestroy::generations);
    }
};

class RulesWorld : public ProbeWorld {
public:
    RulesWorld() {
        Registry::global().add<ShowOnUpdate>("TestShowOnUpdate");
        Registry::global().add<RespawnOnDestroy>("TestRespawnOnDestroy");
    }
};

TEST(EngineRules,
     an_object_shown_by_a_per_frame_step_gets_no_late_step_before_its_first_activation) {
    RulesWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Switch","components":[{"type":"TestShowOnUpdate","target":"Late"}]},
        {"name":"Late","active":false,"components":[{"type":"TestProbe","label":"L"}]}]})");
    w.frames(1);
    // shown during the per-frame steps: live at once, first activation in the next frame
    EXPECT_TRUE(journalHas("enable L"));
    EXPECT_FALSE(journalHas("lateUpdate L")) << "a late step ran before the first activation";
    w.frames(1);
    EXPECT_EQ(journalCount("start L"), 1);
    EXPECT_LT(journalAt("start L"), journalAt("lateUpdate L"));
}

TEST(EngineRules, unloading_a_scene_destroys_what_its_destroy_steps_leave_behind) {
    RulesWorld w;
    w.open(R"({"name":"Old","objects":[
        {"name":"Spawner","components":[{"type":"TestRespawnOnDestroy","generations":3}]}]})");
    w.frames(1);
    journal().clear();
    w.open(R"({"name":"New","objects":[]})", "new.json");
    // every copy a destroy step made got its own destroy step, down to the last generation
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"destroy generation 3", "destroy generation 2",
                                        "destroy generation 1", "destroy generation 0"}));
    EXPECT_EQ(w.engine->find("Spawner"), nullptr);
    EXPECT_EQ(w.engine->find("Spawner(1)"), nullptr);
    ASSERT_NE(w.engine->currentScene(), nullptr);
    EXPECT_EQ(w.engine->currentScene()->name(), "New");
    w.frames(1); // nothing of the old scene is reached any more
}

} // namespace
} // namespace garrison::testing
