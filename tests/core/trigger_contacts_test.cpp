// Trigger contacts remember the pairs that touched last frame. An object destroyed while
// touching is freed at the end of the frame, and forgetting its pairs must not read it.
#include <gtest/gtest.h>

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

struct CountsContacts : Component {
    int entered = 0;
    void onTriggerEnter(Object&) override { ++entered; }
    static void describe(Describer<CountsContacts>&) {}
};

TEST(TriggerContacts, an_object_destroyed_while_touching_is_forgotten_safely) {
    Registry::global().add<CountsContacts>("CountsContacts");
    testing::World w;
    w.open(R"({"name": "T", "objects": [
        {"name": "Zone", "components": [{"type": "Collider", "isTrigger": true, "size": [4, 4, 4]},
                                        {"type": "CountsContacts"}]},
        {"name": "Rock", "components": [{"type": "Collider"}]}]})");
    w.frames(1);
    auto& zone = w.get<CountsContacts>("Zone");
    EXPECT_EQ(zone.entered, 1);
    w.engine->destroy(w.obj("Rock"));
    w.frames(3); // the rock is freed at the end of the first of these frames
    Object* again = w.engine->instantiate(w.obj("Zone"), {0, 0, 0}, {1, 0, 0, 0});
    again->get<CountsContacts>()->setEnabled(false);
    w.frames(1);
    EXPECT_EQ(zone.entered, 2); // the copy is a new contact
}

} // namespace
} // namespace garrison
