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

} // namespace
