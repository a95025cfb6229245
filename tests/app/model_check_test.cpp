// `garrison check` and the models a scene names: a missing, unreadable or escaping model file is
// refused with the scene file, the component's place and the reason, and nothing else changes.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/binary_run.h"
#include "tests/support/triangle_gltf.h"

namespace {

namespace fs = std::filesystem;

class ModelCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir = garrison::testing::freshTestDir("garrison-model-check");
        content = dir / "content";
        fs::copy(fs::path(GARRISON_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    garrison::testing::BinaryResult check() {
        std::string cmd = "cd '" + dir.string() + "' && GARRISON_CONTENT='" + content.string() +
                          "' '" GARRISON_BINARY "' check </dev/null >out.txt 2>err.txt";
        return garrison::testing::runCaptured(cmd, dir);
    }
    void replaceInLevel(const std::string& from, const std::string& to) {
        fs::path p = content / "scenes" / "VovOvo.json";
        std::string text = garrison::testing::slurpFile(p);
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        std::ofstream(p, std::ios::binary) << text.replace(at, from.size(), to);
    }
    fs::path dir, content;
};

// One triangle whose node names a far version past the end of the node list.
const std::string kFarPastTheNodes = garrison::testing::triangleGltfAround(
    R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "nodes": [{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [4]}}}],
  "scenes": [{"nodes": [0]}], "scene": 0)");

TEST_F(ModelCheck, the_shipped_content_passes) {
    auto r = check();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(ModelCheck, a_bad_model_is_refused_naming_the_scene_the_place_and_the_file) {
    struct Case {
        const char* name;
        std::string file;   // what the health box's Model names
        std::string write;  // bytes written there under content/models first, if any
        std::string reason; // the end of the error line
    } cases[] = {
        {"missing", "props/no_such_box.glb", "",
         (content / "models/props/no_such_box.glb").string() + ": no such model file"},
        {"unreadable", "props/broken.glb", "not a glTF file",
         (content / "models/props/broken.glb").string() + ": not a readable glTF binary"},
        {"outside the models folder", "../scenes/VovOvo.glb", "",
         "\"../scenes/VovOvo.glb\": a model's path must stay inside " +
             (content / "models").string()},
        {"not a glTF file", "props/health_box.png", "", "a model is a glTF file (.glb or .gltf)"},
        {"a level of detail naming no node", "props/far.gltf", kFarPastTheNodes,
         (content / "models/props/far.gltf").string() + ": node 0: MSFT_lod names no node 4"},
    };
    std::string current = "props/health_box.glb";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.write.empty())
            std::ofstream(content / "models" / c.file, std::ios::binary) << c.write;
        replaceInLevel("\"file\": \"" + current + "\"", "\"file\": \"" + c.file + "\"");
        current = c.file;
        auto r = check();
        EXPECT_EQ(r.status, 1);
        // the menu passes before the level is reached; the line names the Boxx's Model field
        EXPECT_NE(r.out.find("MainMenu.json: ok"), std::string::npos) << r.out;
        const std::string line = (content / "scenes" / "VovOvo.json").string() + ": ";
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("/components/1/file: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("build.json: ok"), std::string::npos);
    }
}

// A soldier's other looks are checked as its file is: a missing look is refused at its place in
// the list, and so is an empty one.
TEST_F(ModelCheck, a_bad_look_is_refused_at_its_place_in_the_list) {
    struct Case {
        const char* name;
        std::string looks, place, reason;
    } cases[] = {
        {"missing", R"(["characters/soldier_heavy.glb", "characters/no_such.glb"])", "/looks/1: ",
         (content / "models/characters/no_such.glb").string() + ": no such model file"},
        {"empty", R"([""])", "/looks/0: ", "a look needs the file of its model"},
    };
    std::string current = R"(["characters/soldier_heavy.glb"])";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replaceInLevel("\"looks\": " + current, "\"looks\": " + c.looks);
        current = c.looks;
        auto r = check();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find((content / "scenes" / "VovOvo.json").string() + ": "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.place + c.reason), std::string::npos) << r.err;
    }
}

} // namespace
