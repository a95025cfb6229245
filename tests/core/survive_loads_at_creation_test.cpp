// An object marked at creation to survive loads moves to the persistent scene before the scene
// is shown; it must still be shown, enabled and started like every other object of the scene.
#include <gtest/gtest.h>

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

struct KeepsItself : Component {
    int enabled = 0;
    int started = 0;
    void awake() override { engine().dontDestroyOnLoad(object()); }
    void onEnable() override { ++enabled; }
    void start() override { ++started; }
    static void describe(Describer<KeepsItself>&) {}
};

TEST(SurviveLoads, object_kept_at_creation_is_shown_and_started) {
    Registry::global().add<KeepsItself>("KeepsItself");
    testing::World w;
    w.open(R"({"name":"T","objects":[{"name":"Keeper","components":[{"type":"KeepsItself"}]}]})");
    Object& o = w.obj("Keeper");
    EXPECT_EQ(o.scene(), &w.engine->persistentScene());
    EXPECT_TRUE(o.shown());
    w.frames(1);
    auto& k = w.get<KeepsItself>("Keeper");
    EXPECT_EQ(k.enabled, 1);
    EXPECT_EQ(k.started, 1);
}

} // namespace
} // namespace garrison
