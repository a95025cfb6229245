// The model library's choices that need no OpenGL: which level of detail a node draws at a
// given size on screen, and where a lower level standing outside the node tree is placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/world/model_library.h"

namespace {

using namespace garrison;

struct LevelCase {
    const char* what;
    int lods;
    std::vector<float> coverage; // as the file gives it
    float seen;                  // share of the screen's height the model takes
    int level;
};

TEST(ModelLibraryLod, the_first_level_whose_coverage_fits_is_drawn) {
    const LevelCase cases[] = {
        {"no levels: the node itself, however small", 0, {}, 0.0001f, 0},
        {"default: near, in full", 1, {}, 0.5f, 0},
        {"default: at the threshold, in full", 1, {}, kLodCoverage[0], 0},
        {"default: smaller, the lower level", 1, {}, kLodCoverage[0] * 0.9f, 1},
        {"default: a speck is still drawn", 1, {}, 0.0001f, 1},
        {"two levels down, defaults: the middle one",
         2,
         {},
         (kLodCoverage[0] + kLodCoverage[1]) / 2,
         1},
        {"the file's thresholds win", 1, {0.5f}, 0.3f, 1},
        {"the file's thresholds, large enough", 1, {0.2f}, 0.3f, 0},
        {"a value past the last level: drawn above it", 1, {0.2f, 0.05f}, 0.1f, 1},
        {"a value past the last level: nothing below it", 1, {0.2f, 0.05f}, 0.01f, -1},
        {"fewer values than levels: the defaults fill in", 2, {0.3f}, kLodCoverage[1] * 1.5f, 1},
    };
    for (const LevelCase& c : cases) {
        ModelNode n;
        for (int i = 0; i < c.lods; ++i)
            n.lods.push_back(i + 1);
        n.lodCoverage = c.coverage;
        EXPECT_EQ(lodLevel(n, c.seen), c.level) << c.what;
    }
}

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
