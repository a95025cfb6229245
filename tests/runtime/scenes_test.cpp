// Scene switches by index and name, survivors of loads, and the asynchronous load.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/runtime/probe.h"

namespace garrison::testing {
namespace {

namespace fs = std::filesystem;

// A content folder of its own with a build list of the given scenes (file name, text).
class ContentDir {
public:
    // The order of the pairs becomes the order in build.json, and so the build index: with
    // First.json and Second.json, the tests expect First at 0 and Second at 1.
    explicit ContentDir(const std::vector<std::pair<std::string, std::string>>& scenes) {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders made within one process apart.
        root_ = fs::temp_directory_path() / ("garrison-scenes-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter()++));
        // Must come before the writes below, since an ofstream creates a missing file but not a
        // missing folder.
        fs::create_directories(root_ / "scenes");
        std::string list;
        for (auto& [file, text] : scenes) {
            // The unnamed stream closes at the end of the statement, so the text is on disk before
            // an engine opens the folder.
            std::ofstream(root_ / "scenes" / file) << text;
            list += (list.empty() ? "\"" : ", \"") + file + "\"";
        }
        std::ofstream(root_ / "scenes" / "build.json") << "{ \"scenes\": [" << list << "] }";
    }
    // Each test declares its ContentDir before its ProbeWorld; locals are destroyed in reverse, so
    // the folder outlives the engine reading from it.
    ~ContentDir() { fs::remove_all(root_); }
    std::string path() const { return root_.string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path root_;
};

// Objects are named from O0, so a count of 300 ends at O299. The name goes into the JSON unescaped
// and must hold no quotes or backslashes.
std::string bigScene(const std::string& name, int objects) {
    std::string s = R"({"name":")" + name + R"(","objects":[)";
    for (int i = 0; i < objects; ++i) {
        if (i)
            s += ",";
        s +=
            R"({"name":"O)" + std::to_string(i) + R"(","components":[{"type":"Text","text":"x"}]})";
    }
    return s + "]}";
}

// Only Stay sets surviveLoads, so a single load shows both a kept and a destroyed object.
const char* kFirst = R"({"name":"First","objects":[
    {"name":"Stay","components":[{"type":"TestProbe","label":"Stay","surviveLoads":true,"logUpdates":false}]},
    {"name":"Go","components":[{"type":"TestProbe","label":"Go","logUpdates":false}]}]})";
const char* kSecond = R"({"name":"Second","objects":[
    {"name":"New","components":[{"type":"TestProbe","label":"New","logUpdates":false}]}]})";

TEST(Scenes, load_switches_after_the_frame_and_survivors_are_kept) {
    ContentDir content({{"First.json", kFirst}, {"Second.json", kSecond}});
    ProbeWorld w(content.path());
    w.engine->openScene(0);
    EXPECT_EQ(w.engine->currentScene()->name(), "First");
    EXPECT_EQ(w.engine->buildIndexOf("Second"), 1);
    w.frames(1);
    // marked at creation: it still got its enable and first activation
    EXPECT_TRUE(journalHas("enable Stay"));
    EXPECT_TRUE(journalHas("start Stay"));
    EXPECT_EQ(w.obj("Stay").scene(), &w.engine->persistentScene());

    // Both references are taken before the load, so testing them afterwards tells a living object
    // from a destroyed one.
    ObjectRef stay = &w.obj("Stay");
    ObjectRef go = &w.obj("Go");
    w.engine->loadScene("Second");
    EXPECT_EQ(w.engine->currentSceneIndex(), 0); // not before the frame ends
    w.frames(1);
    EXPECT_EQ(w.engine->currentSceneIndex(), 1);
    EXPECT_EQ(w.engine->currentScene()->name(), "Second");
    EXPECT_TRUE(stay);
    EXPECT_FALSE(go);
    EXPECT_TRUE(journalHas("destroy Go"));
    EXPECT_FALSE(journalHas("destroy Stay"));
    EXPECT_TRUE(journalHas("awake New"));
    w.frames(1);
    EXPECT_TRUE(journalHas("start New"));

    // by index, the last request of a frame wins; a bad request changes nothing
    w.engine->loadScene(7);
    // The build list holds two scenes, so 0 and 1 are its only indexes.
    EXPECT_TRUE(w.logged("cannot load scene 7: no such build index"));
    w.engine->loadScene("Nowhere");
    EXPECT_TRUE(w.logged("cannot load scene Nowhere: not in the build list"));
    w.engine->loadScene(1);
    w.engine->loadScene(0);
    w.frames(1);
    EXPECT_EQ(w.engine->currentScene()->name(), "First");
    // This is still the reference taken before the first switch, so the object has now lived
    // through two.
    EXPECT_TRUE(stay);
}

TEST(Scenes, survivors_keep_their_subtree_and_are_found_by_name) {
    ContentDir content({{"First.json", R"({"name":"First","objects":[
        {"name":"Manager","children":[{"name":"Part","components":[{"type":"Text","text":"p"}]}]}]})"},
                        {"Second.json", kSecond}});
    ProbeWorld w(content.path());
    w.engine->openScene(0);
    // a child asks: its whole tree goes to the persistent scene
    w.engine->dontDestroyOnLoad(w.obj("Part"));
    w.engine->loadScene(1);
    w.frames(1);
    // The path lookup shows that the parent moved along with the child that asked; the second
    // scene has neither name.
    EXPECT_EQ(w.obj("Manager/Part").get<Text>()->text, "p");
    EXPECT_EQ(w.obj("Part").scene(), &w.engine->persistentScene());
}

TEST(Scenes, async_load_reports_rising_progress_then_switches_when_done) {
    // The 300 objects are there to spread the load over several frames, as the sample counts below
    // require.
    ContentDir content({{"First.json", kFirst}, {"Big.json", bigScene("Big", 300)}});
    ProbeWorld w(content.path());
    w.engine->openScene(0);
    w.frames(1);

    auto op = w.engine->loadSceneAsync("Big");
    ASSERT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 0.0f);
    // a survivor waits for it
    bool seenDone = false;
    // The routine needs an owner that outlives the switch; on Go it would end with its object.
    Probe& stay = w.probe("Stay");
    // A coroutine reaches its captures through the lambda object, so the lambda is a named local;
    // a temporary would be gone when the routine resumes.
    auto waiter = [&]() -> Routine {
        co_await waitUntil([&] { return op->isDone(); });
        seenDone = true;
    };
    ASSERT_TRUE(stay.startRoutine(waiter()));

    std::vector<float> seen;
    // The cap of 100 frames turns a load that never finishes into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 100 && !op->isDone(); ++i) {
        w.frames(1);
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(w.engine->currentScene()->name(), "First");
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(w.engine->currentScene()->name(), "Big");
    EXPECT_EQ(w.engine->currentSceneIndex(), 1);
    EXPECT_EQ(op->progress(), 1.0f);
    // Stops the test here if there are too few samples, which also keeps the index size - 2 below
    // in range.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(seen[seen.size() - 2], 0.9f); // the last frame before the switch shows 0.9
    int below = 0;
    // Leaves out the last sample, which is the 1.0 of the finished load.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LE(seen[i], 0.9f);
        if (i) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
        // Adds 1 for a sample strictly between 0 and 0.9: samples of 0, 0.3, 0.6, 0.8, 0.9 and 1.0
        // would give 3.
        below += seen[i] > 0 && seen[i] < 0.9f;
    }
    EXPECT_GE(below, 3) << "progress should rise over several frames";
    // Gives the waiter another poll after the operation became done, whatever the order of the two
    // within that frame.
    w.frames(1);
    EXPECT_TRUE(seenDone);
    // The last object generated is present, so the scene was built to its end.
    EXPECT_NE(w.engine->find("O299"), nullptr);
}

TEST(Scenes, async_load_of_a_bad_scene_fails_and_keeps_the_current_one) {
    ContentDir content(
        {{"First.json", kFirst},
         {"Bad.json",
          R"({"name":"Bad","objects":[{"name":"X","components":[{"type":"Nope"}]}]})"}});
    ProbeWorld w(content.path());
    w.engine->openScene(0);
    auto op = w.engine->loadSceneAsync("Bad");
    w.frames(10);
    EXPECT_TRUE(op->failed());
    // Failed and done are separate states: a routine waiting on isDone alone would not be woken by
    // a failure.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(w.engine->currentScene()->name(), "First");
    // Go does not survive loads, so finding it shows that the first scene was never torn down.
    EXPECT_NE(w.engine->find("Go"), nullptr);

    auto missing = w.engine->loadSceneAsync("Missing");
    // No frame runs in between: a name outside the build list fails at the call itself.
    EXPECT_TRUE(missing->failed());
}

TEST(Scenes, trigger_contacts_across_a_scene_switch_leave_nothing_behind) {
    ContentDir content({{"First.json", R"({"name":"First","objects":[
        {"name":"Zone","components":[{"type":"Collider","isTrigger":true,"size":[4,4,4]},
                                     {"type":"TestProbe","label":"Zone","logUpdates":false}]},
        {"name":"Walker","tag":"Player","components":[{"type":"Collider"}]}]})"},
                        {"Second.json", kSecond}});
    ProbeWorld w(content.path());
    w.engine->openScene(0);
    w.frames(1);
    // Confirms that a contact pair exists before the switch; without one the rest would prove
    // nothing.
    EXPECT_EQ(w.probe("Zone").contacts, 1);
    w.engine->loadScene(1);
    // The switch comes at the end of the first frame, so the other two run with the new scene in
    // place.
    w.frames(3); // the pairs of the old scene are gone with it
    EXPECT_EQ(w.engine->currentScene()->name(), "Second");
}

} // namespace
} // namespace garrison::testing
