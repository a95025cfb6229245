// The glTF loader: what the window and `check` get from the shipped models (skins that pose,
// animations that move, guns with a muzzle, props standing on the ground) and the clear refusal
// of files it cannot use, including a model that points outside its own folder.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/assets/gltf_model.h"
#include "tests/support/binary_run.h"
#include "tests/support/triangle_gltf.h"

namespace garrison {
namespace {

namespace fs = std::filesystem;

// The path is built from the source tree's location given at compile time, so these tests find the
// shipped models whatever directory they are run from.
const fs::path kModels = fs::path(GARRISON_SOURCE_DIR) / "content" / "models";

// Takes a path relative to the models folder, such as "guns/revolver.glb". The model is loaded
// afresh on each call, so a test can't affect the next one through it.
GltfModel shipped(const std::string& file) {
    return loadGltfModel((kModels / file).string());
}

// Model-space position of a node in a pose.
glm::vec3 nodeAt(const GltfModel& m, const GltfPose& pose, const std::string& node) {
    // nodeMatrices fills one matrix for each node, indexed as the model's node list is. With glm's
    // column-major layout, column 3 of a node's matrix holds its position. An unknown name records
    // a failure and gives the origin instead of indexing with -1; ASSERT_GE can't be used here
    // because the function returns a value.
    std::vector<glm::mat4> world;
    nodeMatrices(m, pose, world);
    const int n = m.findNode(node);
    EXPECT_GE(n, 0) << node;
    return n < 0 ? glm::vec3(0.0f) : glm::vec3(world[static_cast<size_t>(n)][3]);
}

TEST(GltfModel, every_shipped_model_loads_and_stands_as_the_conventions_say) {
    // Counting the files keeps the test from passing on an empty or half-filled folder, where the
    // loop would have little or nothing to check.
    size_t count = 0;
    for (auto& entry : fs::recursive_directory_iterator(kModels)) {
        if (entry.path().extension() != ".glb")
            continue;
        ++count;
        // generic_string gives forward slashes on every platform, which the search for the first
        // '/' below depends on.
        const std::string rel = fs::relative(entry.path(), kModels).generic_string();
        SCOPED_TRACE(rel);
        GltfModel m = loadGltfModel(entry.path().string());
        EXPECT_GT(m.triangleCount(), 0u);
        EXPECT_FALSE(m.materials.empty());
        for (auto& mesh : m.meshes)
            for (auto& p : mesh.primitives) {
                // A primitive must name a material, since a negative index means none, and must
                // carry one normal for each position.
                EXPECT_GE(p.material, 0);
                EXPECT_EQ(p.normals.size(), p.positions.size());
            }
        // "guns/revolver.glb" gives "guns". A file lying directly in the models folder has no
        // slash, so its whole name is taken, and neither branch below applies to it.
        const std::string folder = rel.substr(0, rel.find('/'));
        if (folder == "guns") {
            // held at the grip: the barrel runs along +Z to the muzzle, in front of the hand
            const int muzzle = m.findNode("muzzle");
            ASSERT_GE(muzzle, 0);
            GltfPose pose;
            restPose(m, pose);
            const glm::vec3 at = nodeAt(m, pose, "muzzle");
            EXPECT_GT(at.z, 0.15f);
            // The muzzle must lie within 2 cm of the foremost point of the gun's bounds, so a part
            // sticking out well ahead of the barrel fails here, as does a muzzle node placed short
            // of the barrel's end.
            EXPECT_NEAR(at.z, m.boundsMax.z, 0.02f);
            EXPECT_LT(m.boundsMin.y, 0.0f); // the grip hangs below the origin
        } else if (folder == "props" || folder == "characters" || folder == "world") {
            // origins on the ground: nothing far below it, and the footprint's middle near it
            // (a rock may sink a little into the ground; the showroom's floor has a thickness)
            EXPECT_GT(m.boundsMin.y, -0.2f);
            EXPECT_LT(m.boundsMin.y, 0.05f);
            // The sum of the two bounds is twice the middle's offset from the origin, so the
            // middle may be off by less than a quarter of the width. A box from -0.3 to 0.5 gives
            // 0.2 against 0.4 and passes; one from 0 to 1 gives 1 against 0.5 and fails.
            EXPECT_LT(std::abs(m.boundsMin.x + m.boundsMax.x),
                      0.5f * (m.boundsMax.x - m.boundsMin.x));
            EXPECT_LT(std::abs(m.boundsMin.z + m.boundsMax.z),
                      0.5f * (m.boundsMax.z - m.boundsMin.z));
        }
    }
    // The floor is sixteen files over all folders together; adding models never breaks it, while
    // removing some may.
    EXPECT_GE(count, 13u + 3u);
}

TEST(GltfModel, the_thirteen_gun_silhouettes_differ) {
    // length, height and width of each gun's box: no two guns may share all three to 3 cm
    const char* guns[] = {"service_pistol", "revolver",       "compact_smg",       "carbine",
                          "pump_shotgun",   "assault_rifle",  "bullpup_rifle",     "auto_shotgun",
                          "battle_rifle",   "marksman_rifle", "light_machine_gun", "sniper_rifle",
                          "rocket_launcher"};
    std::vector<glm::vec3> sizes;
    for (const char* g : guns) {
        GltfModel m = shipped(std::string("guns/") + g + ".glb");
        // Only the extent is kept, so two guns of the same size count as alike even when their
        // boxes sit differently around the grip.
        sizes.push_back(m.boundsMax - m.boundsMin);
    }
    // Starting k after i compares each pair once and never a gun with itself, which makes 78 pairs
    // for thirteen guns. One axis differing by more than 3 cm is enough: 1 cm in x and y but 5 cm
    // in z passes.
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t k = i + 1; k < sizes.size(); ++k) {
            const glm::vec3 d = glm::abs(sizes[i] - sizes[k]);
            EXPECT_TRUE(d.x > 0.03f || d.y > 0.03f || d.z > 0.03f) << guns[i] << " and " << guns[k];
        }
}

// The player's arms as the window draws them round the gun in hand: each has a hand at its
// origin (the right one closes round the grip, which is every gun's origin) and a sleeve of the
// uniform that runs back towards the player on its own side, never forward past the hand.
TEST(ArmModels, each_arm_holds_at_its_origin_and_its_sleeve_runs_back_on_its_side) {
    struct Case {
        const char* file;
        float side; // +1 for the model's left (+X, glTF), -1 for its right
    } cases[] = {{"player/arm_right.glb", -1.0f}, {"player/arm_left.glb", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const GltfModel m = shipped(c.file);
        glm::vec3 sleeveLo(1e9f), sleeveHi(-1e9f), skinLo(1e9f), skinHi(-1e9f);
        for (const auto& mesh : m.meshes)
            for (const auto& p : mesh.primitives) {
                ASSERT_GE(p.material, 0);
                const std::string& name = m.materials[size_t(p.material)].name;
                glm::vec3& lo = name == "uniform" ? sleeveLo : skinLo;
                glm::vec3& hi = name == "uniform" ? sleeveHi : skinHi;
                if (name != "uniform" && name != "skin")
                    continue;
                lo = glm::min(lo, p.boundsMin);
                hi = glm::max(hi, p.boundsMax);
            }
        ASSERT_LT(sleeveLo.z, sleeveHi.z) << "no sleeve";
        ASSERT_LT(skinLo.z, skinHi.z) << "no hand";
        // the hand is at the origin: within a hand's size of it all round
        EXPECT_LT(glm::length(glm::min(glm::max(glm::vec3(0.0f), skinLo), skinHi)), 1e-4f);
        EXPECT_GT(skinHi.z, 0.02f);
        // the sleeve starts behind the hand and reaches some 40 cm back and down, on its side
        EXPECT_LT(sleeveHi.z, 0.0f);
        EXPECT_LT(sleeveLo.z, -0.35f);
        EXPECT_LT(sleeveLo.y, -0.12f);
        EXPECT_GT(c.side > 0 ? sleeveHi.x : -sleeveLo.x, 0.1f);
        EXPECT_LT(c.side > 0 ? -sleeveLo.x : sleeveHi.x, 0.06f) << "the sleeve crosses over";
    }
}

// What the test expects of one skinned enemy. The strings are looked up by exact name in the
// loaded model, so renaming a joint or an animation in the model file means changing it here too.
struct Character {
    const char* file;
    std::vector<const char*> animations;
    const char* foot;  // a joint that must move while walking
    const char* trunk; // a joint that must end low when dead
};

TEST(GltfModel, enemies_are_skinned_walk_and_lie_down_when_dead) {
    const Character characters[] = {
        {"characters/soldier.glb", {"idle", "walk", "attack", "hit", "death"}, "shin.L", "chest"},
        {"characters/crawler.glb", {"idle", "walk", "attack", "death"}, "shin.front.L", "body"},
    };
    for (const auto& c : characters) {
        SCOPED_TRACE(c.file);
        GltfModel m = shipped(c.file);
        // This stops the test unless there is exactly one skin, because everything below poses the
        // body with skins[0].
        ASSERT_EQ(m.skins.size(), 1u);
        const GltfSkin& skin = m.skins[0];
        EXPECT_EQ(skin.inverseBind.size(), skin.joints.size());
        for (const char* a : c.animations) {
            const GltfAnimation* anim = m.findAnimation(a);
            // The missing animation ends the test here, since "walk" and "death", which are in
            // both lists, are dereferenced below without another check.
            ASSERT_NE(anim, nullptr) << a;
            EXPECT_GT(anim->duration, 0.1f) << a;
        }

        // at rest the skin leaves every vertex where the file put it
        GltfPose pose;
        // The order matters: the pose gives the nodes' world matrices, and those together with the
        // skin's inverse bind matrices give the joint matrices. Each time the pose changes, both
        // later steps must be run again, as is done for "death" below.
        restPose(m, pose);
        std::vector<glm::mat4> world, joints;
        nodeMatrices(m, pose, world);
        jointMatrices(skin, world, joints);
        // A joint's matrix is its world matrix times its inverse bind matrix. When the rest pose
        // is the bind pose the two cancel, leaving the identity up to rounding, so ones are
        // expected on the diagonal and zeros elsewhere.
        for (auto& j : joints)
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    EXPECT_NEAR(j[col][row], col == row ? 1.0f : 0.0f, 1e-3f);

        const GltfAnimation& walk = *m.findAnimation("walk");
        samplePose(m, walk, 0.0f, pose);
        const glm::vec3 a = nodeAt(m, pose, c.foot);
        // Half the duration is compared with the start because a walk that loops ends where it
        // began, and comparing the two ends could show no movement at all.
        samplePose(m, walk, walk.duration * 0.5f, pose);
        const glm::vec3 b = nodeAt(m, pose, c.foot);
        EXPECT_GT(glm::length(a - b), 0.05f);

        // dead, held after the end of "death": the trunk lies on its back or side, and no part
        // of the body is under the ground
        const GltfAnimation& death = *m.findAnimation("death");
        // Sampling five seconds past the end checks that the last pose is held. If time wrapped
        // round instead, the body could be caught partway through its fall.
        samplePose(m, death, death.duration + 5.0f, pose);
        nodeMatrices(m, pose, world);
        jointMatrices(skin, world, joints);
        // Column 1 of the matrix is the direction the joint's own Y axis points in. Normalized,
        // its y part is the cosine of the angle to the vertical, so a value under 0.5 means a tilt
        // of more than 60 degrees. The trunk is thus judged by its tilt, and its height is left to
        // the vertex check below.
        const glm::vec3 up = glm::vec3(world[static_cast<size_t>(m.findNode(c.trunk))][1]);
        EXPECT_LT(glm::normalize(up).y, 0.5f);
        // The start value is far above any vertex, so the first one replaces it. The loops go
        // through all meshes of the model, so the simpler far bodies are held to the ground as
        // well as the full one.
        float lowest = 1e9f;
        for (auto& mesh : m.meshes)
            for (auto& p : mesh.primitives)
                for (size_t v = 0; v < p.positions.size(); ++v) {
                    const glm::uvec4 j = p.joints[v];
                    const glm::vec4 w = p.weights[v];
                    // Each vertex is moved by the weighted sum of its four joints' matrices. The
                    // indices count within the skin's joint list, not the node list, so they must
                    // be used with joints and not with world. Every primitive here needs joints
                    // and weights for each of its positions.
                    const glm::mat4 skinning = joints[j.x] * w.x + joints[j.y] * w.y +
                                               joints[j.z] * w.z + joints[j.w] * w.w;
                    lowest = std::min(lowest, (skinning * glm::vec4(p.positions[v], 1.0f)).y);
                }
        EXPECT_GT(lowest, -0.05f);
        EXPECT_LT(lowest, 0.15f); // and it lies on the ground, not above it
    }
}

// --- files the loader refuses ------------------------------------------------------------------

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four characters of six bits each, and a missing second or third byte is
    // left as zero and shown as '='. The bytes 0 and 1 give v = 256, whose six-bit groups are 0,
    // 0, 4 and 0, so the text is "AAE=".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= bytes[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[v & 63] : '=';
    }
    return out;
}

// One triangle: three float positions, then three 16-bit indices, as a buffer's bytes.
std::vector<unsigned char> triangleBytes(uint16_t lastIndex) {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Only the first three indices are used. The fourth pads the data to 44 bytes: 36 of positions
    // and 8 of indices, of which the second buffer view covers 6.
    const uint16_t idx[4] = {0, 1, lastIndex, 0};
    std::vector<unsigned char> b(sizeof p + sizeof idx);
    std::memcpy(b.data(), p, sizeof p);
    std::memcpy(b.data() + sizeof p, idx, sizeof idx);
    return b;
}

// A .gltf holding one triangle, its buffer at `uri` (a data URI when empty).
std::string triangleGltf(const std::string& uri, uint16_t lastIndex = 2, int mode = 4,
                         const std::string& positions = "3") {
    // The arguments each spoil one thing and leave the rest sound. The position count is text so
    // that it can hold any number: "4" asks for 48 bytes from a view of 36, and
    // 1537228672809129302 times 12 wraps a 64-bit size round to 8, which would look small enough
    // if the product were compared without care.
    const auto bytes = triangleBytes(lastIndex);
    const std::string u =
        uri.empty() ? "data:application/octet-stream;base64," + base64(bytes) : uri;
    return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": )" +
           std::to_string(bytes.size()) + R"(, "uri": ")" + u + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
           positions + R"(, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "mode": )" +
           std::to_string(mode) + R"(}]}],
  "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
}

// A .gltf whose one triangle's positions have no buffer view: `count` zero vertices.
std::string zeroVerticesGltf(const std::string& count) {
    return R"({"asset": {"version": "2.0"},
  "accessors": [{"componentType": 5126, "count": )" +
           count + R"(, "type": "VEC3"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
}

// A .gltf of one triangle at the end of a chain of `depth` + 1 nodes, each 1 m above its parent.
// The file lists the chain leaf first (node i's parent is node i + 1), so a walk that takes the
// file's order for parents-first gets the leaf wrong.
std::string chainGltf(int depth) {
    std::string nodes = R"([{"mesh": 0, "name": "leaf", "translation": [0, 1, 0]})";
    for (int i = 1; i <= depth; ++i)
        nodes += R"(, {"translation": [0, 1, 0], "children": [)" + std::to_string(i - 1) + "]}";
    return testing::triangleGltfAround(
        R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "nodes": )" +
        nodes + "], \"scenes\": [{\"nodes\": [" + std::to_string(depth) + "]}], \"scene\": 0");
}

class BadModel : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests write under a "models" folder inside the fresh directory, so a file can lie
        // outside a model's own folder and still be removed: TearDown deletes the parent, and the
        // rest with it.
        dir = testing::freshTestDir("garrison-models") / "models";
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }
    // Returns the path so the call can stand inside loadGltfModel's argument. The stream is a
    // temporary, closed at the end of its statement, so the bytes are on disk before the path is
    // handed back. Subfolders in the name are created as needed, and an existing file is
    // overwritten.
    std::string write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path dir;
};

TEST_F(BadModel, a_sound_triangle_loads_from_a_data_uri_and_from_a_buffer_beside_it) {
    GltfModel a = loadGltfModel(write("inline.gltf", triangleGltf("")));
    EXPECT_EQ(a.triangleCount(), 1u);
    const auto bytes = triangleBytes(2);
    // The same 44 bytes as in the data URI go into a separate file, so the two loads differ only
    // in where the buffer comes from.
    write("tri.bin", std::string(bytes.begin(), bytes.end()));
    GltfModel b = loadGltfModel(write("beside.gltf", triangleGltf("tri.bin")));
    EXPECT_EQ(b.triangleCount(), 1u);
    // Exact comparison works because the corners are whole numbers, which floats hold without
    // rounding.
    EXPECT_EQ(b.boundsMax, glm::vec3(1, 1, 0));
}

// Loading `path` fails with a ModelError that names the file and whose reason says `reason`.
void expectRefused(const std::string& path, const std::string& reason) {
    try {
        // A load that succeeds reaches the failure line. An exception of another type isn't caught
        // here and fails the test through GoogleTest, so refusals must come as ModelError.
        loadGltfModel(path);
        ADD_FAILURE() << "loaded";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.file, path);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(e.reason.find(reason), std::string::npos) << e.reason;
    }
}

TEST_F(BadModel, each_unusable_file_is_refused_naming_the_file_and_the_fault) {
    std::string glb = testing::slurpFile(kModels / "props" / "crate.glb");
    const auto bytes = triangleBytes(2);
    write("secret.bin", std::string(bytes.begin(), bytes.end())); // outside dir/inner
    struct Case {
        const char* name;
        std::string file; // written under dir, unless empty (then it does not exist)
        std::string contents;
        const char* reason;
    } cases[] = {
        {"missing", "gone.glb", "", "no such model file"},
        {"empty", "zero.glb", "", "the file is empty"},
        {"one byte", "byte.glb", "\x01", "not a readable glTF binary"},
        {"not glTF", "junk.glb", "this is not a model at all", "not a readable glTF binary"},
        {"cut short", "half.glb", glb.substr(0, glb.size() / 2), "not a readable glTF binary"},
        {"index past the vertices", "index.gltf", triangleGltf("", 7),
         "index 7 past the 3 vertices"},
        {"points, not triangles", "points.gltf", triangleGltf("", 2, 0),
         "only triangle lists are drawn"},
        {"more vertices than the buffer holds", "short.gltf", triangleGltf("", 2, 4, "4"),
         "reads past the end of its buffer"},
        {"a count that would wrap the size", "wrap.gltf",
         triangleGltf("", 2, 4, "1537228672809129302"), "reads past the end of its buffer"},
        {"buffer outside the folder", "inner/escape.gltf", triangleGltf("../secret.bin"),
         "outside the model's folder"},
        {"absolute buffer path", "inner/absolute.gltf", triangleGltf((dir / "secret.bin").string()),
         "outside the model's folder"},
        {"a buffer beside it that is missing", "inner/lost.gltf", triangleGltf("lost.bin"),
         "lost.bin, which does not exist"},
        // no buffer view: zeros, as many as the count says, and nothing in the file behind them
        {"a count no buffer stands behind", "zeros.gltf", zeroVerticesGltf("300000000"),
         "accessor 0 has no buffer view and claims 300000000 elements"},
        {"the largest count there is", "zeros.gltf", zeroVerticesGltf("18446744073709551615"),
         "has no buffer view and claims 18446744073709551615 elements"},
    };
    write("zero.glb", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.contents.empty() ? (dir / c.file).string() : write(c.file, c.contents);
        expectRefused(path, c.reason);
    }
}

TEST_F(BadModel, a_deep_tree_is_posed_parents_first_and_one_past_the_limit_is_refused) {
    const GltfModel m = loadGltfModel(write("deep.gltf", chainGltf(kMaxNodeDepth)));
    GltfPose pose;
    restPose(m, pose);
    EXPECT_EQ(nodeAt(m, pose, "leaf"), glm::vec3(0, kMaxNodeDepth + 1, 0));
    EXPECT_FLOAT_EQ(m.boundsMax.y, static_cast<float>(kMaxNodeDepth + 2));

    expectRefused(write("deeper.gltf", chainGltf(kMaxNodeDepth + 1)),
                  "node 0 lies more than 128 levels below its root");
    // a long chain is refused as quickly as a short one: the walk is one pass, however long
    expectRefused(write("chain.gltf", chainGltf(20000)), "lies more than 128 levels");
}

// --- levels of detail ---------------------------------------------------------------------------

// The bounds of one node's mesh as the file holds it.
std::pair<glm::vec3, glm::vec3> meshBounds(const GltfModel& m, int node) {
    // The bounds start inside out, so the first vertex sets both. Node transforms are not applied.
    // The node must have a mesh, since its mesh index is used unchecked.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& p :
         m.meshes[static_cast<size_t>(m.nodes[static_cast<size_t>(node)].mesh)].primitives)
        for (auto& v : p.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
    return {lo, hi};
}

size_t meshTriangles(const GltfModel& m, int node) {
    size_t n = 0;
    for (auto& p :
         m.meshes[static_cast<size_t>(m.nodes[static_cast<size_t>(node)].mesh)].primitives)
        n += p.indices.size() / 3;
    return n;
}

TEST(GltfModel, the_characters_carry_simpler_bodies_on_the_same_skin_with_far_fewer_triangles) {
    const struct {
        const char* file;
        std::vector<const char*> lower; // best first
    } characters[] = {
        {"characters/soldier.glb", {"body_far", "body_distant"}},
        {"characters/crawler.glb", {"body_far"}},
        {"characters/crawler_body.glb", {"crawler_body_far"}},
    };
    for (const auto& c : characters) {
        SCOPED_TRACE(c.file);
        const GltfModel m = shipped(c.file);
        // the full body is the one mesh node drawn at full detail (the crawler's root joint is
        // called "body" too)
        int full = -1;
        // The search goes by mesh and detail flag, not by name, and runs to the end of the list so
        // that a second full-detail body is reported as well.
        for (size_t i = 0; i < m.nodes.size(); ++i)
            if (m.nodes[i].mesh >= 0 && !m.nodes[i].lodOnly) {
                EXPECT_EQ(full, -1) << "a second full-detail mesh node " << m.nodes[i].name;
                full = static_cast<int>(i);
            }
        ASSERT_GE(full, 0);
        const GltfNode& node = m.nodes[static_cast<size_t>(full)];
        std::vector<int> lower;
        // An unknown name gives -1, which shows up as a mismatch with the node's list and then
        // stops the test in the loop below before it is used as an index. The comparison is by
        // order too: best level first.
        for (const char* name : c.lower)
            lower.push_back(m.findNode(name));
        EXPECT_EQ(node.lods, lower);
        EXPECT_TRUE(node.lodCoverage.empty()); // the game's defaults
        EXPECT_FALSE(node.lodOnly);
        EXPECT_EQ(std::count(m.roots.begin(), m.roots.end(), full), 1);
        // what is drawn near is the full body alone
        EXPECT_EQ(m.triangleCount(), meshTriangles(m, full));

        const auto [fullLo, fullHi] = meshBounds(m, full);
        int better = full;
        for (int at : lower) {
            ASSERT_GE(at, 0);
            const GltfNode& low = m.nodes[static_cast<size_t>(at)];
            SCOPED_TRACE(low.name);
            EXPECT_TRUE(low.lodOnly);
            EXPECT_EQ(low.skin, node.skin);
            EXPECT_EQ(std::count(m.roots.begin(), m.roots.end(), at), 0);
            // the first under a third of the full body, each simpler than the one before, in
            // at most three draws
            EXPECT_LT(meshTriangles(m, at), meshTriangles(m, better));
            EXPECT_LE(meshTriangles(m, at) * 3, meshTriangles(m, full));
            EXPECT_LE(m.meshes[static_cast<size_t>(low.mesh)].primitives.size(), 3u);
            // it fills the same space: same height, footprint within a few centimetres
            const auto [lo, hi] = meshBounds(m, at);
            // The same 12 cm of slack is given to all six sides of the box, so a far body that
            // shrinks, shifts or loses a limb shows up.
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(lo[a], fullLo[a], 0.12f) << "axis " << a;
                EXPECT_NEAR(hi[a], fullHi[a], 0.12f) << "axis " << a;
            }
            better = at;
        }
        // Exact equality shows that the far bodies add nothing to the model's bounds, even where
        // they reach a few centimetres beyond the full body.
        EXPECT_EQ(m.boundsMin, fullLo);
        EXPECT_EQ(m.boundsMax, fullHi);
    }
}

TEST(GltfModel, the_default_coverages_switch_a_soldier_to_its_far_body_at_about_fifteen_metres) {
    const GltfModel m = shipped("characters/soldier.glb");
    const GltfNode& body = m.nodes[static_cast<size_t>(m.findNode("body"))];
    const float diameter = glm::length(m.boundsMax - m.boundsMin);
    // With a vertical view of 60 degrees, twice the tangent of half the angle is about 1.155, so
    // at 10 m the screen shows some 11.5 m of height. Coverage is the diagonal of the model's box
    // divided by that height, and it halves when the distance doubles.
    const float screen = 2.0f * std::tan(glm::radians(30.0f)); // of height per metre away
    auto level = [&](float metres) { return lodLevel(body, diameter / (screen * metres)); };
    EXPECT_EQ(level(5.0f), 0);
    EXPECT_EQ(level(13.0f), 0);
    EXPECT_EQ(level(17.0f), 1);
    EXPECT_EQ(level(38.0f), 1);
    EXPECT_EQ(level(45.0f), 2);  // the distant body from about 41 m
    EXPECT_EQ(level(500.0f), 2); // never culled by default
}

TEST(GltfModel, lod_levels_follow_the_files_coverages_or_the_defaults) {
    // Two lower levels make three in all, so a full list has three coverages: the first two switch
    // levels and the last culls. With 0.4, 0.1 and 0.02, a coverage of 0.2 gives level 1, 0.05
    // gives level 2 and 0.01 gives -1. A coverage equal to a threshold stays on the better level.
    GltfNode none, one, two, given, partly;
    one.lods = {1};
    two.lods = {1, 2};
    given.lods = {1, 2};
    given.lodCoverage = {0.4f, 0.1f, 0.02f};
    partly.lods = {1, 2};
    partly.lodCoverage = {0.3f}; // the rest from the defaults, never culled
    // The cases are worked out from the loader's own constants, so tuning the defaults doesn't
    // break them as long as the first stays above the second and the midpoint stays under 0.3.
    const float first = kLodDefaultCoverage[0], second = kLodDefaultCoverage[1];
    const struct {
        const char* name;
        const GltfNode& node;
        float coverage;
        int level;
    } cases[] = {
        {"no levels, however small", none, 0.0f, 0},
        {"default, near", one, 0.5f, 0},
        {"default, at the first threshold", one, first, 0},
        {"default, just below it", one, first * 0.99f, 1},
        {"default, tiny: the last level stays", one, 1e-6f, 1},
        {"default second level", two, (first + second) / 2, 1},
        {"default third level", two, second * 0.9f, 2},
        {"given, near", given, 2.0f, 0},
        {"given, middle", given, 0.2f, 1},
        {"given, far", given, 0.05f, 2},
        {"given, below the last: culled", given, 0.01f, -1},
        {"partly given, near", partly, 0.35f, 0},
        {"partly given, then the default", partly, (first + second) / 2, 1},
        {"partly given, tiny", partly, 1e-6f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lodLevel(c.node, c.coverage), c.level);
    }
}

// One triangle's buffer (positions, then indices) as a data URI, with two meshes drawing it, and
// the nodes, scene and skins given; `nodes` is the JSON list.
std::string lodGltf(const std::string& nodes, const std::string& sceneNodes = "[0]",
                    const std::string& skins = "[]") {
    // Both meshes read the same accessors and so have the same shape; any difference in bounds or
    // position comes from the nodes alone. The primitives give no mode, which in glTF means
    // triangles.
    return testing::triangleGltfAround(
        R"("extensionsUsed": ["MSFT_lod"],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]},
             {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "skins": )" +
        skins + R"(, "nodes": )" + nodes + R"(, "scenes": [{"nodes": )" + sceneNodes +
        R"(}], "scene": 0)");
}

TEST_F(BadModel, a_lower_level_stands_outside_what_is_drawn_at_full_detail) {
    // node 0 sits under the group node 2; its far version, node 1, is listed among the scene's
    // roots as some exporters do, and lies 5 m off so that counting it would show in the bounds
    const std::string nodes = R"([
      {"name": "near", "mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}},
       "extras": {"MSFT_screencoverage": [0.3, 0.02]}},
      {"name": "far", "mesh": 1, "translation": [5, 0, 0]},
      {"name": "group", "children": [0], "translation": [0, 2, 0]}])";
    // The scene lists node 2 and then node 1, so the loader has to drop node 1 from the roots
    // while keeping the group.
    const GltfModel m = loadGltfModel(write("lod.gltf", lodGltf(nodes, "[2, 1]")));
    EXPECT_EQ(m.roots, std::vector<int>{2});
    EXPECT_EQ(m.nodes[0].lods, std::vector<int>{1});
    EXPECT_EQ(m.nodes[0].lodCoverage, (std::vector<float>{0.3f, 0.02f}));
    EXPECT_FALSE(m.nodes[0].lodOnly);
    EXPECT_TRUE(m.nodes[1].lodOnly);
    EXPECT_EQ(m.triangleCount(), 1u);
    // The unit triangle raised by the group's 2 m spans y from 2 to 3. Had the far node been
    // counted, x would reach 6 instead of 1.
    EXPECT_EQ(m.boundsMin, glm::vec3(0, 2, 0));
    EXPECT_EQ(m.boundsMax, glm::vec3(1, 3, 0));
    // placed as the node it stands in for: under the group
    EXPECT_EQ(m.nodes[1].parent, 2);
    GltfPose pose;
    restPose(m, pose);
    // The far node's own shift of 5 in x adds to the group's 2 in y, which shows that the new
    // parent is used when matrices are built and isn't just recorded.
    EXPECT_EQ(nodeAt(m, pose, "far"), glm::vec3(5, 2, 0));
}

TEST_F(BadModel, each_unusable_level_of_detail_is_refused_naming_the_file_and_the_fault) {
    const std::string twoSkins = R"([{"joints": [2]}, {"joints": [2]}])";
    const struct {
        const char* name;
        std::string nodes;
        std::string skins;
        const char* reason;
    } cases[] = {
        {"an id past the nodes", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [7]}}}])", "[]",
         "node 0: MSFT_lod names no node 7"},
        {"a negative id", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [-1]}}}])", "[]",
         "node 0: MSFT_lod names no node -1"},
        // 2^32 + 1 would wrap onto node 1, a sound lower level
        {"an id past 32 bits", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [4294967297]}}},
          {"mesh": 1}])",
         "[]", "node 0: MSFT_lod names no node 4294967297"},
        {"an id that is not a number", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": ["1"]}}},
          {"mesh": 1}])",
         "[]", "node 0: MSFT_lod id 0 is not a node index"},
        {"no list of ids", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": 1}}}, {"mesh": 1}])",
         "[]", "node 0: MSFT_lod has no list of ids"},
        {"the node itself",
         R"([{"name": "body", "mesh": 0, "extensions": {"MSFT_lod": {"ids": [0]}}}])", "[]",
         "node 0 (body): MSFT_lod lists the node itself"},
        {"the same level twice", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1, 1]}}},
          {"mesh": 1}])",
         "[]", "node 0: MSFT_lod lists node 1 twice"},
        {"a level without a mesh", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}}},
          {"name": "empty"}])",
         "[]", "node 0: its lower level of detail node 1 (empty) has no mesh"},
        {"a level of another skin",
         R"([{"mesh": 0, "skin": 0, "extensions": {"MSFT_lod": {"ids": [1]}}},
          {"mesh": 1, "skin": 1}, {"name": "joint"}])",
         twoSkins, "node 1 is skinned by skin 1, not skin 0"},
        {"an unskinned level of a skinned node", R"([{"mesh": 0, "skin": 0,
          "extensions": {"MSFT_lod": {"ids": [1]}}}, {"mesh": 1}, {"name": "joint"}])",
         twoSkins, "node 1 is not skinned"},
        {"a skinned level of a still node",
         R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}}},
          {"mesh": 1, "skin": 0}, {"name": "joint"}])",
         twoSkins, "node 1 is skinned, and the node is not"},
        {"one level for two nodes", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [2]}}},
          {"mesh": 0, "extensions": {"MSFT_lod": {"ids": [2]}}}, {"mesh": 1}])",
         "[]",
         "node 1: its lower level of detail node 2 is already the lower level of detail of node 0"},
        {"a level with levels of its own",
         R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}}},
          {"mesh": 1, "extensions": {"MSFT_lod": {"ids": [2]}}}, {"mesh": 1}])",
         "[]", "node 1 has lower levels of detail of its own"},
        {"a level with children", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}}},
          {"mesh": 1, "children": [2]}, {"mesh": 1}])",
         "[]", "node 1 has children"},
        {"more coverages than levels", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}},
          "extras": {"MSFT_screencoverage": [0.5, 0.1, 0.01]}}, {"mesh": 1}])",
         "[]", "node 0: MSFT_screencoverage gives 3 values for 2 levels"},
        {"a coverage that grows", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}},
          "extras": {"MSFT_screencoverage": [0.1, 0.5]}}, {"mesh": 1}])",
         "[]", "node 0: MSFT_screencoverage value 1 is larger than the one before"},
        {"a negative coverage", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}},
          "extras": {"MSFT_screencoverage": [0.5, -0.1]}}, {"mesh": 1}])",
         "[]", "node 0: MSFT_screencoverage value 1 is not a number of 0 or more"},
        {"a coverage that is not a list", R"([{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1]}},
          "extras": {"MSFT_screencoverage": 0.5}}, {"mesh": 1}])",
         "[]", "node 0: MSFT_screencoverage is not a list of numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("lod.gltf", lodGltf(c.nodes, "[0]", c.skins));
        expectRefused(path, c.reason);
    }
}

TEST_F(BadModel, what_a_model_error_quotes_from_the_file_stays_on_one_line_and_short) {
    const struct {
        const char* name;
        std::string contents;
        const char* reason; // the start of the reason, up to where the quote begins
    } cases[] = {
        {"a line break in a buffer's name", triangleGltf("x.bin\\nforged line"), "refers to "},
        {"terminal escapes in a buffer's name", triangleGltf("x\\u001b[2J.bin"), "refers to "},
        {"a buffer's name 100,000 characters long", triangleGltf(std::string(100000, 'a')),
         "refers to "},
        {"a broken data URI 100,000 characters long",
         triangleGltf("data:application/octet-stream;base64," + std::string(100000, '!')),
         "not a readable glTF file"},
        {"a node's name with a line break",
         lodGltf(
             R"([{"name": "a\nforged line", "mesh": 0, "extensions": {"MSFT_lod": {"ids": [0]}}}])"),
         "node 0 (a\\nforged line): MSFT_lod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            loadGltfModel(write("quoted.gltf", c.contents));
            ADD_FAILURE() << "loaded";
        } catch (const ModelError& e) {
            const std::string what = e.what();
            EXPECT_EQ(e.reason.rfind(c.reason, 0), 0u) << e.reason;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
            EXPECT_EQ(what.find('\x1b'), std::string::npos) << what;
            EXPECT_LT(what.size(), 700u) << what.substr(0, 700);
        }
    }
}

TEST(GltfModel, a_model_is_named_by_a_relative_path_that_stays_under_models) {
    EXPECT_EQ(modelPath("content", "props/crate.glb"), "content/models/props/crate.glb");
    EXPECT_EQ(modelPath("content", "export.gltf"), "content/models/export.gltf");
    struct Bad {
        const char* file;
        const char* reason;
    } bad[] = {
        {"", "no model file named"},
        {"/etc/passwd.glb", "not an absolute path"},
        {"../scenes/VovOvo.glb", "must stay inside"},
        {"props/../../settings.glb", "must stay inside"},
        {"props\\crate.glb", "forward slashes"},
        {"props/crate.obj", "a glTF file"},
        {"props/crate", "a glTF file"},
    };
    // The ".." cases are judged by where the path ends up: from content/models,
    // "props/../../settings.glb" leads to content/settings.glb. A name without an extension is
    // refused for the same reason as one with the wrong extension.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.file);
        try {
            modelPath("content", b.file);
            ADD_FAILURE() << "accepted";
        } catch (const ModelError& e) {
            EXPECT_NE(e.reason.find(b.reason), std::string::npos) << e.reason;
        }
    }
}

} // namespace
} // namespace garrison
