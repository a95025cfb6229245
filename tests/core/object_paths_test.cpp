// Object paths in scenes that repeat names: the level has a RestartButton under each of its
// screens, and a path like "Canvas/failPanel/RestartButton" is how a script or a field reference
// picks one. Every object matching a step is followed, so a path is found even when an earlier
// object of the same name leads nowhere.
#include <gtest/gtest.h>

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

struct PointsAt : Component {
    ObjectRef target;
    static void describe(Describer<PointsAt>& d) { d.field("target", &PointsAt::target); }
};

const char* kRepeatedNames = R"({"name": "T", "objects": [
    {"name": "A", "children": [{"name": "B", "children": [{"name": "Leaf"}]}]},
    {"name": "A", "children": [{"name": "B"}, {"name": "B", "children": [{"name": "C"}]}]},
    {"name": "Pointer", "components": [{"type": "PointsAt", "target": "A/B/C"}]}]})";

TEST(ObjectPaths, a_path_follows_every_object_matching_each_step) {
    Registry::global().add<PointsAt>("PointsAt");
    testing::World w;
    w.open(kRepeatedNames);
    const Object& firstA = *w.engine->currentScene()->roots()[0];
    const Object& secondA = *w.engine->currentScene()->roots()[1];

    struct Case {
        const char* path;
        const Object* parent; // of the object found; nullptr when nothing should be found
        const char* name;
    };
    const Case cases[] = {
        {"A/B", &firstA, "B"}, // the first full match, depth first
        {"A/B/Leaf", firstA.children()[0], "Leaf"},
        {"A/B/C", secondA.children()[1], "C"}, // only under the second A's second B
        {"A/B/D", nullptr, nullptr},
        {"A/", nullptr, nullptr},
        {"B/C", nullptr, nullptr}, // a path starts at a root
    };
    for (const Case& c : cases) {
        Object* found = w.engine->find(c.path);
        if (!c.parent) {
            EXPECT_EQ(found, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->name(), c.name) << c.path;
        EXPECT_EQ(found->parent(), c.parent) << c.path;
    }

    // the loader resolves a field's object reference the same way
    Object* target = w.get<PointsAt>("Pointer").target.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, w.engine->find("A/B/C"));
}

} // namespace
} // namespace garrison
