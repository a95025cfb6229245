// Engine steps in the order DESIGN.md gives them: creation, enable, first activation, per-frame,
// destroy, and how activation of containers drives them.
#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

// The journal is compared whole, so a missing, repeated or misplaced step fails the test. Steps
// run as passes over all objects, not object by object: awake A and awake B come before enable A,
// and the first frame then adds a start pass, an update pass and a lateUpdate pass.
TEST(Lifecycle, creation_steps_all_run_before_any_enable_and_start_waits_for_the_first_frame) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","other":"B"}]},
        {"name":"B","components":[{"type":"TestProbe","label":"B"}]}]})");
    std::vector<std::string> opened = {"awake A", "awake B", "enable A", "enable B"};
    EXPECT_EQ(journal(), opened);
    // A names B before B appears in the scene text, so references by name have to be resolved once
    // all objects exist.
    EXPECT_EQ(w.probe("A").other.get(), &w.obj("B"));

    w.frames(1);
    std::vector<std::string> first = {"awake A",      "awake B",     "enable A", "enable B",
                                      "start A",      "start B",     "update A", "update B",
                                      "lateUpdate A", "lateUpdate B"};
    EXPECT_EQ(journal(), first);
}

TEST(Lifecycle, activation_of_a_container_enables_and_disables_what_it_holds) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Panel","active":false,"children":[
            {"name":"Inner","components":[{"type":"TestProbe","label":"I"}]}]}]})");
    EXPECT_EQ(journal(), std::vector<std::string>{"awake I"}); // created although hidden
    w.frames(2);
    EXPECT_FALSE(journalHas("enable I"));
    EXPECT_FALSE(journalHas("start I"));

    // Enabling happens inside this call, with no frame in between, while the start step is left to
    // the next frame.
    w.obj("Panel").setActive(true);
    EXPECT_TRUE(journalHas("enable I"));
    EXPECT_TRUE(w.obj("Inner").shown());
    EXPECT_FALSE(journalHas("start I")); // not before its first frame
    w.frames(1);
    EXPECT_LT(journalAt("start I"), journalAt("update I"));

    w.obj("Panel").setActive(false);
    EXPECT_TRUE(journalHas("disable I"));
    EXPECT_FALSE(w.obj("Inner").shown());
    // activeSelf is the object's own flag and stays true here; shown also depends on the
    // containers above it, so hiding Panel changes only the latter.
    EXPECT_TRUE(w.obj("Inner").activeSelf());
    // Clearing here makes the three quiet frames checkable as an empty journal, and leaves the
    // counts at the end covering only the second showing.
    journal().clear();
    w.frames(3);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty journal.
    EXPECT_TRUE(journal().empty()) << journal().front();

    // shown again: enabled again, but its first activation stays the one it had
    w.obj("Panel").setActive(true);
    w.frames(1);
    EXPECT_EQ(journalCount("enable I"), 1);
    EXPECT_EQ(journalCount("start I"), 0);
    EXPECT_EQ(journalCount("update I"), 1);
}

TEST(Lifecycle, disabled_component_gets_no_steps_until_enabled) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A","enabled":false}]}]})");
    w.frames(2);
    EXPECT_EQ(journal(), std::vector<std::string>{"awake A"});
    w.probe("A").setEnabled(true);
    w.frames(1);
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments. The start step comes in the frame after enabling, although two frames had already
    // passed while the component was disabled.
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake A", "enable A", "start A", "update A",
                                                   "lateUpdate A"}));
    w.probe("A").setEnabled(false);
    // The disable step is already in the journal when setEnabled returns; no frame runs in
    // between.
    EXPECT_EQ(journal().back(), "disable A");
}

TEST(Lifecycle, a_copy_destroyed_at_creation_never_starts_or_updates) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Keeper","components":[{"type":"TestProbe","label":"K"}]},
        {"name":"Duplicate","components":[{"type":"TestProbe","label":"D","destroyAtCreation":true}]}]})");
    w.frames(3);
    EXPECT_EQ(w.engine->find("Duplicate"), nullptr);
    EXPECT_TRUE(journalHas("awake D"));
    EXPECT_TRUE(journalHas("destroy D"));
    for (const char* step : {"enable D", "start D", "update D", "lateUpdate D"})
        EXPECT_FALSE(journalHas(step)) << step;
    // The neighbour's three updates in three frames show that removing Duplicate did not disturb
    // the other object's steps.
    EXPECT_EQ(journalCount("update K"), 3);

    // the same for a copy made at run time
    Object* copy = w.engine->instantiate(w.obj("Keeper"));
    ASSERT_NE(copy, nullptr);
    Probe* p = copy->get<Probe>();
    // The copy starts with the template's label, and instantiate has already run its creation step
    // under K. Only steps from here on are logged as C, which is enough for the start and update
    // checks below.
    p->label = "C";
    w.engine->destroy(*copy);
    w.frames(2);
    EXPECT_FALSE(journalHas("start C"));
    EXPECT_FALSE(journalHas("update C"));
}

TEST(Lifecycle, destroy_takes_effect_at_the_end_of_the_frame_and_references_read_empty) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Label","components":[{"type":"Text","text":"hi"}]},
        {"name":"Holder","components":[{"type":"TestProbe","label":"H","other":"Victim","text":"Label"}]},
        {"name":"Victim","components":[{"type":"TestProbe","label":"V"}],
         "children":[{"name":"VictimChild","components":[{"type":"TestProbe","label":"VC"}]}]}]})");
    w.frames(1);
    Probe& holder = w.probe("Holder");
    // Two kinds of reference are held outside the scene, one to the object and one to its
    // component, to be compared with the field inside Holder once the object is gone.
    ObjectRef victim = &w.obj("Victim");
    Ref<Probe> victimProbe = w.obj("Victim").get<Probe>();

    w.engine->destroy(w.obj("Victim"));
    // still there until the frame ends
    EXPECT_TRUE(victim);
    EXPECT_TRUE(w.obj("Victim").destroying());
    // Only Victim was passed to destroy; the mark reaches its children at once.
    EXPECT_TRUE(w.obj("VictimChild").destroying());
    w.frames(1);
    EXPECT_FALSE(victim);
    EXPECT_FALSE(victimProbe);
    EXPECT_EQ(holder.other.get(), nullptr);
    EXPECT_EQ(w.engine->find("Victim"), nullptr);
    EXPECT_EQ(w.engine->find("VictimChild"), nullptr);
    // disable before destroy, the child with its parent
    EXPECT_LT(journalAt("disable V"), journalAt("destroy V"));
    EXPECT_TRUE(journalHas("destroy VC"));

    // Passing a component instead of an object removes just that component, with the same delay
    // until the frame ends.
    w.engine->destroy(*w.obj("Label").get<Text>());
    EXPECT_TRUE(holder.text);
    w.frames(1);
    EXPECT_FALSE(holder.text);
    EXPECT_NE(w.engine->find("Label"), nullptr); // only the component went
}

TEST(Lifecycle, destroy_after_a_delay_counts_game_time) {
    ProbeWorld w;
    w.open(
        R"({"name":"T","objects":[{"name":"A","components":[{"type":"TestProbe","label":"A"}]}]})");
    // The frame counts rest on a frame lasting 1/60 s: 59 frames stay just short of the 1.0 s
    // delay, the 120 at time scale 0 add nothing, and one more frame completes it.
    w.engine->destroy(w.obj("A"), 1.0);
    w.frames(59);
    EXPECT_NE(w.engine->find("A"), nullptr);
    w.engine->setTimeScale(0);
    w.frames(120);
    EXPECT_NE(w.engine->find("A"), nullptr);
    w.engine->setTimeScale(1);
    w.frames(1);
    EXPECT_EQ(w.engine->find("A"), nullptr);
}

TEST(Lifecycle, component_destroyed_twice_and_from_destroy_steps_is_freed_once) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"A","components":[{"type":"TestProbe","label":"A"},{"type":"Text"}]},
        {"name":"B","components":[{"type":"TestProbe","label":"B"}]}]})");
    Text* t = w.obj("A").get<Text>();
    w.engine->destroy(*t);
    // The pointer is still valid for this second call because the first one only marks the
    // component; it is freed when the frame ends.
    w.engine->destroy(*t);
    // the object goes in the same frame as its component
    w.engine->destroy(*w.obj("B").get<Probe>());
    w.engine->destroy(w.obj("B"));
    w.frames(1);
    // A itself survives and has lost only its Text, whereas B is gone entirely, with a single
    // destroy step despite being requested both through its component and as an object.
    EXPECT_EQ(w.obj("A").get<Text>(), nullptr);
    EXPECT_EQ(w.engine->find("B"), nullptr);
    EXPECT_EQ(journalCount("destroy B"), 1);
}

TEST(Lifecycle, find_one_sees_shown_objects_only) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Hidden","active":false,"components":[{"type":"TestProbe","label":"H"}]},
        {"name":"Outer","children":[
            {"name":"Shown","components":[{"type":"TestProbe","label":"S"}]}]}]})");
    // Hidden comes first in the scene but is passed over, since by default only shown objects
    // count.
    EXPECT_EQ(w.engine->findOne<Probe>(), &w.probe("Shown"));
    w.obj("Outer").setActive(false);
    EXPECT_EQ(w.engine->findOne<Probe>(), nullptr);
    // With false, hidden objects count too. Both probes are hidden at this point, and the one
    // earlier in the scene is returned.
    EXPECT_EQ(w.engine->findOne(*typeInfoOf<Probe>(), false), &w.probe("Hidden"));
    w.obj("Hidden").setActive(true);
    EXPECT_EQ(w.engine->findOne<Probe>(), &w.probe("Hidden"));
    // an object being destroyed is no longer found
    w.engine->destroy(w.obj("Hidden"));
    // No frame has run since the destroy call, so the mark alone excludes Hidden, and Shown is
    // still under the inactive Outer.
    EXPECT_EQ(w.engine->findOne<Probe>(), nullptr);
}

TEST(Lifecycle, instantiate_names_copies_and_points_references_into_the_copy) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Target"},
        {"name":"Soldier","position":[1,0,0],"children":[
            {"name":"Gun","components":[{"type":"Text","text":"bang"}]}],
         "components":[{"type":"TestProbe","label":"S","other":"Soldier/Gun","text":"Soldier/Gun"},
                       {"type":"TestProbe","label":"S2","other":"Target"}]}]})");
    // Drops the template's own creation steps, so the awake count below covers the two copies
    // only.
    journal().clear();
    // The position given here replaces the template's 1, 0, 0, and the rotation is read back with
    // a tolerance because it passes through a conversion from and to angles.
    Object* a = w.engine->instantiate(w.obj("Soldier"), {5, 0, 0}, rotationFromEuler({0, 90, 0}));
    Object* b = w.engine->instantiate(w.obj("Soldier"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Soldier(1)");
    EXPECT_EQ(b->name(), "Soldier(2)");
    EXPECT_EQ(a->children().at(0)->name(), "Gun");
    EXPECT_EQ(a->position(), glm::dvec3(5, 0, 0));
    EXPECT_NEAR(eulerFromRotation(a->rotation()).y, 90, 1e-9);

    // Soldier carries two Probe components, so they are picked by index and cast rather than
    // looked up by type.
    auto* pa = componentCast<Probe>(a->components().at(0).get());
    auto* pa2 = componentCast<Probe>(a->components().at(1).get());
    ASSERT_TRUE(pa && pa2);
    EXPECT_EQ(pa->other.get(), a->children().at(0)); // inside the copy: the copy's own
    EXPECT_EQ(&pa->text->object(), a->children().at(0));
    EXPECT_EQ(pa->text->text, "bang");
    EXPECT_EQ(pa2->other.get(), &w.obj("Target"));            // outside: the same object
    EXPECT_EQ(w.probe("Soldier").other.get(), &w.obj("Gun")); // the template is untouched

    // creation steps at once, the first activation in the next frame
    EXPECT_EQ(journalCount("awake S"), 2);
    EXPECT_EQ(journalCount("start S"), 0);
    w.frames(1);
    // The template has not had a frame yet either, so its first activation falls in the same frame
    // as those of its copies, giving three.
    EXPECT_EQ(journalCount("start S"), 3); // the template's and both copies'
    EXPECT_EQ(journalCount("update S"), 3);
}

TEST(Lifecycle, an_inactive_template_makes_an_inactive_copy) {
    ProbeWorld w;
    w.open(R"({"name":"T","objects":[
        {"name":"Enemy","active":false,"components":[{"type":"TestProbe","label":"E"}]}]})");
    Object* copy = w.engine->instantiate(w.obj("Enemy"));
    w.frames(1);
    EXPECT_FALSE(copy->shown());
    // One creation step is the template's and one the copy's: being inactive holds back enable and
    // start, not awake.
    EXPECT_EQ(journalCount("awake E"), 2);
    EXPECT_FALSE(journalHas("enable E"));
    copy->setActive(true);
    w.frames(1);
    // Only the copy was activated; the template stays hidden, so a count of two would mean that
    // activating one had reached the other.
    EXPECT_EQ(journalCount("start E"), 1);
}

} // namespace
} // namespace garrison::testing
