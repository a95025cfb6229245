// The model library's work that needs no OpenGL: where a lower level of detail standing outside
// the node tree is placed, and what the bounds count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/world/model_library.h"

namespace {

using namespace garrison;

// A figure under a root that lifts it 2 m, with its far version standing alone in the file:
// the far version is placed under the same root, and the rest pose's bounds are the figure's.
TEST(ModelLibraryLod, a_lower_level_outside_the_tree_takes_its_nodes_place) {
    GpuPrimitive near, far;
    near.boundsRadius = 1.0f;
    far.boundsRadius = 5.0f; // larger than the figure: the bounds must not count it
    ModelAsset m;
    m.meshes = {{&near}, {&far}};
    ModelNode root;
    root.translation = {0, 2, 0};
    ModelNode figure;
    figure.parent = 2; // listed after its child on purpose: the order must still be parents first
    figure.mesh = 0;
    figure.lods = {1};
    ModelNode farFigure;
    farFigure.mesh = 1;
    farFigure.lodOnly = true;
    m.nodes = {figure, farFigure, root};
    finishModel(m);

    EXPECT_EQ(m.nodes[1].parent, 2) << "the far figure is not under the figure's parent";
    auto at = [&](int node) {
        return std::find(m.order.begin(), m.order.end(), node) - m.order.begin();
    };
    ASSERT_EQ(m.order.size(), 3u);
    EXPECT_LT(at(2), at(0));
    EXPECT_LT(at(2), at(1));
    EXPECT_NEAR(m.boundsRadius, std::sqrt(3.0f), 1e-4f) << "the far version counted in the bounds";
    EXPECT_NEAR(m.boundsCentre.y, 2.0f, 1e-4f);
}

} // namespace
