// Scene files: what a bad file is told, and that nothing of it is loaded.
#include <gtest/gtest.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

// One row of the table below. `text` goes to the loader whole, `place` must equal the error's
// place exactly, and `reason` need only occur somewhere in the error's reason. `what` takes part
// in no check and only labels a failing row.
struct BadScene {
    const char* what;
    std::string text;
    std::string place;  // JSON pointer, or "line L, column C" for text that is not JSON
    std::string reason; // a part of the reason
};

// A scene that is sound but for the component given.
std::string withComponent(const std::string& component) {
    // The given component always lands at /objects/3/components/0, which is why so many rows
    // expect that pointer; putting another object before Holder would shift them all. The three
    // objects ahead of it are targets for references: Label has a Text, Empty has no component,
    // and Hub has a probe whose journal lines would betray a partly loaded scene.
    return R"({"name":"Bad","objects":[
        {"name":"Label","components":[{"type":"Text"}]},
        {"name":"Empty"},
        {"name":"Hub","components":[{"type":"TestProbe","label":"Hub"}]},
        {"name":"Holder","components":[)" +
           component + "]}]}";
}

// Columns count from 1. In "bad JSON" the third line has four spaces, then `{"name": "A",` up to
// column 17, so the stray brace is at 18. The cut-off text is 27 characters long and its error
// sits one past the end, at 28. The NUL row has a complete 27-character record first, so the NUL
// itself is at 28. For the number too large, column 14 is its first digit. In "a~1b" the ~1 is how
// a JSON pointer writes a slash inside a key, since a plain slash would start a new level.
const BadScene kBadScenes[] = {
    {"unknown type", withComponent(R"({"type":"Nonesuch"})"), "/objects/3/components/0/type",
     "unknown component type \"Nonesuch\""},
    {"component without type", withComponent(R"({"text":"x"})"), "/objects/3/components/0/type",
     "every component needs a type"},
    {"unknown field", withComponent(R"({"type":"Text","txt":"x"})"), "/objects/3/components/0/txt",
     "unknown field \"txt\" of Text"},
    {"operation named as a field", withComponent(R"({"type":"TestProbe","Tick":1})"),
     "/objects/3/components/0/Tick", "\"Tick\" is an operation of TestProbe, not a field"},
    {"private field", withComponent(R"({"type":"TestProbe","ticks":3})"),
     "/objects/3/components/0/ticks", "field \"ticks\" of TestProbe is private"},
    {"wrong value type", withComponent(R"({"type":"Slider","value":"high"})"),
     "/objects/3/components/0/value", "expected a number, got \"high\""},
    {"wrong type inside a record", withComponent(R"({"type":"AudioSource","clip":{"length":[1]}})"),
     "/objects/3/components/0/clip/length", "expected a number, got a list"},
    {"unknown field of a record", withComponent(R"({"type":"AudioSource","clip":{"loud":true}})"),
     "/objects/3/components/0/clip/loud", "unknown field \"loud\""},
    {"unknown field of a layout's tall variant",
     withComponent(R"({"type":"Layout","tall":{"style":"panel"}})"),
     "/objects/3/components/0/tall/style", "unknown field \"style\""},
    {"a wrong value in a layout's tall variant",
     withComponent(R"({"type":"Layout","tall":{"size":[1, 2, 3]}})"),
     "/objects/3/components/0/tall/size", "expected a list of two numbers"},
    {"number out of range", withComponent(R"({"type":"Slider","value":1e300})"),
     "/objects/3/components/0/value", "out of range"},
    {"integer given a fraction",
     withComponent(R"({"type":"TestProbe","label":"x","destroyAtCreation":1})"),
     "/objects/3/components/0/destroyAtCreation", "expected a boolean, got 1"},
    {"unknown enumeration name", withComponent(R"({"type":"Collider","shape":"cone"})"),
     "/objects/3/components/0/shape", "unknown name \"cone\" (expected one of box, sphere)"},
    {"enumeration number not named", withComponent(R"({"type":"Collider","shape":7})"),
     "/objects/3/components/0/shape", "7 is not a value of this enumeration"},
    {"missing referenced object", withComponent(R"({"type":"TestProbe","other":"Nowhere"})"),
     "/objects/3/components/0/other", "no object named \"Nowhere\""},
    {"missing path", withComponent(R"({"type":"TestProbe","other":"Label/Inner"})"),
     "/objects/3/components/0/other", "no object named \"Label/Inner\""},
    {"referenced object lacks the component",
     withComponent(R"({"type":"TestProbe","text":"Empty"})"), "/objects/3/components/0/text",
     "object \"Empty\" has no Text"},
    {"reference that is not a name", withComponent(R"({"type":"TestProbe","other":5})"),
     "/objects/3/components/0/other", "expected an object name, got 5"},
    {"click binding without a dot", withComponent(R"({"type":"Button","onClick":"Tick"})"),
     "/objects/3/components/0/onClick", "expected \"Type.Operation\", got \"Tick\""},
    {"click binding to an unknown type", withComponent(R"({"type":"Button","onClick":"Menu.Buy"})"),
     "/objects/3/components/0/onClick", "unknown component type \"Menu\""},
    {"click binding to an unknown operation",
     withComponent(R"({"type":"Button","onClick":"TestProbe.Fly"})"),
     "/objects/3/components/0/onClick", "unknown operation \"Fly\" of TestProbe"},
    {"bad JSON", "{\"name\":\"Bad\",\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]}",
     "line 3, column 18", "not valid JSON"},
    {"cut-off JSON", "{\"name\":\"Bad\", \"objects\": [", "line 1, column 28", "not valid JSON"},
    // found by the fuzzer: the parser throws a different kind of error for this
    {"number too large for a double", "{\"name\":\"Bad\",\n \"objects\": [1e99999]}",
     "line 2, column 14", "not valid JSON (a number too large for a double)"},
    {"duplicate key in a component", withComponent(R"({"type":"Text","text":"A","text":"B"})"),
     "/objects/3/components/0/text", "duplicate key"},
    {"duplicate key at the top", R"({"name":"Bad","objects":[],"name":"Worse"})", "/name",
     "duplicate key"},
    {"duplicate key in a list of objects",
     R"({"name":"Bad","objects":[{"name":"A"},{"name":"B","tag":"x","tag":"y"}]})",
     "/objects/1/tag", "duplicate key"},
    {"not an object", "[1, 2]", "/", "a scene file holds a JSON object, got a list"},
    {"unknown top-level key", R"({"name":"Bad","object":[]})", "/object", "unknown key \"object\""},
    {"no scene name", R"({"objects":[]})", "/name", "the scene needs a name"},
    {"objects not a list", R"({"name":"Bad","objects":{}})", "/objects",
     "expected a list of objects"},
    {"object without a name", R"({"name":"Bad","objects":[{"name":"A","children":[{}]}]})",
     "/objects/0/children/0/name", "every object needs a name"},
    {"name with a slash", R"({"name":"Bad","objects":[{"name":"A/B"}]})", "/objects/0/name",
     "an object name cannot hold \"/\""},
    {"unknown object key", R"({"name":"Bad","objects":[{"name":"A","colour":"red"}]})",
     "/objects/0/colour", "unknown key \"colour\" of an object"},
    {"bad position", R"({"name":"Bad","objects":[{"name":"A","position":[1,2]}]})",
     "/objects/0/position", "expected a list of three numbers"},
    {"bad layer", R"({"name":"Bad","objects":[{"name":"A","layer":40}]})", "/objects/0/layer",
     "expected a layer number from 0 to 31, got 40"},
    {"bad active flag", R"({"name":"Bad","objects":[{"name":"A","active":"yes"}]})",
     "/objects/0/active", "expected a boolean, got \"yes\""},
    {"bad enabled flag", withComponent(R"({"type":"Text","enabled":0})"),
     "/objects/3/components/0/enabled", "expected a boolean, got 0"},
    {"key with a slash in the pointer", withComponent(R"({"type":"Text","a/b":1})"),
     "/objects/3/components/0/a~1b", "unknown field \"a/b\" of Text"},
    // the parser would stop at the NUL and take the record before it for the whole file
    {"a NUL byte after the record",
     std::string(R"({"name":"Bad","objects":[]})") + '\0' + R"(, "x": 1})", "line 1, column 28",
     "a NUL byte"},
    {"an integer past 64 bits",
     R"({"name":"Bad","objects":[{"name":"A","layer":18446744073709551615}]})", "/objects/0/layer",
     "got 18446744073709551615"},
};

// Each row is tried twice: straight through SceneLoader, to read the parts of the error, and then
// through the engine, to see that the good scene opened first is untouched. One world serves all
// rows, so damage done by one bad file would also show in the rows after it.
TEST(Loader, a_bad_file_names_the_file_the_place_and_the_reason_and_loads_nothing) {
    ProbeWorld w;
    w.open(
        R"({"name":"Good","objects":[{"name":"Keep","components":[{"type":"Text","text":"kept"}]}]})");
    for (const BadScene& c : kBadScenes) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so that the check for an empty journal below speaks of this row
        // alone. Opening the good scene writes nothing to it, as that scene has no probe.
        journal().clear();
        // This call stands outside the try block, so even text that is not JSON must be accepted
        // here and reported by finish(). An exception thrown at this point would end the whole
        // test instead of failing one row.
        auto loader = SceneLoader::fromText(c.text, "content/scenes/Bad.json");
        try {
            loader->finish();
            // ADD_FAILURE records the failure without leaving the test, so the loop can go on to
            // the next row.
            ADD_FAILURE() << "loaded";
            continue;
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file, "content/scenes/Bad.json");
            EXPECT_EQ(e.place, c.place);
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
            // The message joins the three parts with colons, so a scene without a name gives
            // "content/scenes/Bad.json: /name: " followed by the reason.
            EXPECT_EQ(std::string(e.what()), e.file + ": " + e.place + ": " + e.reason);
        }
        // through the engine: the scene in place stays, and no step of the bad one ran
        EXPECT_THROW(w.open(c.text, "bad.json"), SceneError);
        EXPECT_EQ(w.engine->currentScene()->name(), "Good");
        EXPECT_EQ(w.get<Text>("Keep").text, "kept");
        // front() on an empty journal would be undefined, but gtest evaluates the streamed message
        // only when the check fails, and then there is at least one line.
        EXPECT_TRUE(journal().empty()) << journal().front();
        // Hub is in every text made by withComponent() and not in the good scene, so finding it
        // would mean that objects of the bad file were left behind.
        EXPECT_EQ(w.engine->find("Hub"), nullptr);
    }
    // A frame after all the refused loads shows that the engine can still run the scene it kept.
    w.frames(1);
}

TEST(Loader, a_sound_file_sets_fields_references_and_object_keys) {
    ProbeWorld w;
    w.open(R"({"name":"Good", // comments are allowed
        "objects":[
        {"name":"Canvas","children":[{"name":"Panel","active":false,"tag":"UI","layer":5,
            "components":[{"type":"Text","text":"hello"}]}]},
        {"name":"Hub","position":[1,2,3],"rotation":[0,90,0],"scale":2,
         "components":[{"type":"TestProbe","label":"hub","other":"Canvas/Panel","text":"Panel",
                        "tickEvery":0.5,"enabled":false}]}]})");
    Probe& hub = w.probe("Hub");
    EXPECT_EQ(hub.label, "hub");
    // Compares addresses: the path "Canvas/Panel" in the file and the bare name "Panel" here must
    // reach the same object, although it is inactive.
    EXPECT_EQ(hub.other.get(), &w.obj("Panel"));
    // The file gives this field an object's name, but the field ends up referring to the Text
    // component on that object.
    EXPECT_EQ(hub.text->text, "hello");
    EXPECT_EQ(hub.tickEvery, 0.5);
    // "enabled" is a key the loader accepts for a component although Probe::describe() does not
    // list it.
    EXPECT_FALSE(hub.enabled());
    EXPECT_EQ(hub.logUpdates, true); // untouched fields keep their construction defaults
    Object& panel = w.obj("Canvas/Panel");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(panel.tag(), "UI");
    EXPECT_EQ(panel.layer(), 5);
    EXPECT_EQ(panel.path(), "Canvas/Panel");
    EXPECT_EQ(w.obj("Hub").position(), glm::dvec3(1, 2, 3));
    // A single number as scale applies to all three axes.
    EXPECT_EQ(w.obj("Hub").local().scale, glm::dvec3(2));
    // The file gives degrees, which are turned into a rotation and back here, so rounding calls
    // for a tolerance instead of equality.
    EXPECT_NEAR(eulerFromRotation(w.obj("Hub").rotation()).y, 90, 1e-9);

    const TypeInfo* probe = Registry::global().find("TestProbe");
    ASSERT_NE(probe, nullptr);
    // The default comes from how Probe is constructed, not from a loaded object: it stays 0
    // although the scene above set 0.5.
    EXPECT_EQ(probe->field("tickEvery")->defaultValue, Json(0));
    // Registered with hidden(), which is what makes the "private field" row of the table fail.
    EXPECT_FALSE(probe->field("ticks")->isPublic);
}

TEST(Loader, progress_climbs_to_one_as_the_steps_run) {
    std::string text = R"({"name":"Many","objects":[)";
    // Writes objects O0 to O199, with a comma before each but the first.
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? "," : "") + R"({"name":"O)" + std::to_string(i) + "\"}";
    text += "]}";
    ProbeWorld w;
    auto loader = SceneLoader::fromText(text, "many.json");
    float last = loader->progress();
    EXPECT_EQ(last, 0.0f);
    int steps = 0;
    // step() returns true on the call that completes the load, so the body sees only unfinished
    // states. That is why progress must stay below 1 inside the loop and equal 1 right after it.
    // It may stand still between two steps, but not fall back.
    while (!loader->step()) {
        EXPECT_GE(loader->progress(), last);
        EXPECT_LT(loader->progress(), 1.0f);
        last = loader->progress();
        ++steps;
    }
    // The completing call is not counted, so four here means at least five calls to step().
    EXPECT_GE(steps, 4);
    EXPECT_EQ(loader->progress(), 1.0f);
    EXPECT_EQ(loader->take()->objectCount(), 200u);
}

// Inputs that once broke the loader or the engine; each must end in a scene or a SceneError.
TEST(Loader, deep_nesting_is_refused_with_a_clear_error) {
    ProbeWorld w;
    // objects nested past the limit: the engine walks trees recursively
    std::string deep = R"({"name":"Deep","objects":[)";
    // One level more than allowed, the smallest depth that must be refused: with the limit of 64
    // named in the message, 65 objects inside each other.
    int levels = SceneLoader::kMaxDepth + 1;
    for (int i = 0; i < levels; ++i)
        deep += R"({"name":"N","children":[)";
    for (int i = 0; i < levels; ++i)
        deep += "]}";
    deep += "]}";
    try {
        // Here fromText() is inside the try block, so the refusal may come from either call.
        SceneLoader::fromText(deep, "deep.json")->finish();
        ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
        EXPECT_EQ(e.reason, "objects nest deeper than 64 levels");
        // All levels sit under the first object, so the pointer is long; only its first 11
        // characters, "/objects/0/", are compared.
        EXPECT_EQ(e.place.substr(0, 11), "/objects/0/");
    }
    // at the limit it loads
    std::string ok = R"({"name":"Deep","objects":[)";
    for (int i = 0; i < SceneLoader::kMaxDepth; ++i)
        ok += R"({"name":"N","children":[)";
    for (int i = 0; i < SceneLoader::kMaxDepth; ++i)
        ok += "]}";
    ok += "]}";
    // Opened through the engine and run for a frame, so that the engine's own walks over the tree
    // are tried at the full depth too.
    w.open(ok);
    w.frames(1);

    // JSON nested a hundred thousand deep anywhere in the file
    std::string arrays =
        R"({"name":"Deep","objects":[{"name":"A","components":[{"type":"Text","text":)" +
        std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    // The brackets balance, so this text is well-formed JSON and must be refused on other grounds.
    // A stack overflow from recursing into it would kill the test program, which EXPECT_THROW
    // could not catch.
    EXPECT_THROW(SceneLoader::fromText(arrays, "arrays.json")->finish(), SceneError);
    std::string unclosed = std::string(100000, '[');
    EXPECT_THROW(SceneLoader::fromText(unclosed, "unclosed.json")->finish(), SceneError);
    std::string records =
        R"({"name":"Deep","objects":[{"name":"A","components":[{"type":"AudioSource","clip":)";
    // Each pass opens a record as the value of the one before and none is closed, so the text ends
    // 100000 records deep.
    for (int i = 0; i < 100000; ++i)
        records += R"({"name":)";
    EXPECT_THROW(SceneLoader::fromText(records, "records.json")->finish(), SceneError);
}

} // namespace
} // namespace garrison::testing
