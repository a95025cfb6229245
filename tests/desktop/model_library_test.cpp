// The model library's work that needs no OpenGL: what the rest pose's bounds count.
#include <gtest/gtest.h>

#include <cmath>

#include "app/world/model_library.h"

namespace {

using namespace garrison;

// A figure under a root that lifts it 2 m (the root listed after it), with its far version
// placed as the loader places it: the rest pose's bounds are the figure's, lifted, and not the
// far version's.
TEST(ModelLibraryLod, the_bounds_are_the_full_models_under_its_parents) {
    GpuPrimitive near, far;
    near.boundsRadius = 1.0f;
    far.boundsRadius = 5.0f; // larger than the figure: the bounds must not count it
    ModelAsset m;
    m.meshes = {{&near}, {&far}};
    GltfNode figure{.name = "figure", .parent = 2, .mesh = 0, .lods = {1}};
    GltfNode farFigure{.name = "far", .parent = 2, .mesh = 1, .lodOnly = true};
    GltfNode root{.name = "root", .translation = {0, 2, 0}};
    m.rig.nodes = {figure, farFigure, root};
    finishModel(m);

    EXPECT_NEAR(m.boundsRadius, std::sqrt(3.0f), 1e-4f) << "the far version counted in the bounds";
    EXPECT_NEAR(m.boundsCentre.y, 2.0f, 1e-4f);
}

// The sun's pass reads no material, so a static mesh of several primitives casts its shadow with
// the one primitive that holds them all; the view still draws each with its own material. A mesh
// without such a caster (a skinned one, a model made in code) casts primitive by primitive.
TEST(ModelLibraryCasters, a_static_mesh_casts_its_shadow_in_one_draw) {
    GpuPrimitive wall, roof, together, single;
    for (GpuPrimitive* p : {&wall, &roof, &together, &single})
        p->boundsRadius = 1.0f;
    ModelAsset m;
    m.meshes = {{&wall, &roof}, {&single}};
    m.casters = {&together, nullptr};
    m.rig.nodes = {GltfNode{.name = "house", .mesh = 0}, GltfNode{.name = "post", .mesh = 1}};
    finishModel(m);
    GpuMeshes meshes(0); // nothing uploaded: no GL is touched
    ModelLibrary library(meshes, ".");
    library.beginFrame(Camera{});
    std::vector<DrawItem> items;
    std::vector<glm::vec4> posed;
    library.emit(m, glm::mat4(1.0f), Pose{}, glm::vec4(1.0f), 0.0f, items, posed);

    auto passesOf = [&](const GpuPrimitive* p) {
        int passes = 0, count = 0;
        for (const DrawItem& d : items)
            if (d.primitive == p) {
                passes |= d.passes;
                ++count;
            }
        return std::pair(passes, count);
    };
    EXPECT_EQ(passesOf(&wall), std::pair(int{kViewPass}, 1));
    EXPECT_EQ(passesOf(&roof), std::pair(int{kViewPass}, 1));
    EXPECT_EQ(passesOf(&together), std::pair(int{kShadowPass}, 1));
    EXPECT_EQ(passesOf(&single), std::pair(int{kBothPasses}, 1));
    EXPECT_EQ(items.size(), 4u);
}

} // namespace
