// The renderer's choices that need no OpenGL context.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include "app/world/renderer.h"

namespace garrison {
namespace {

// The posed-vertex texture grows by doubling, to what the frame needs when that is more, and
// stays within the 2,048 rows an OpenGL ES 3.0 device is sure to allow (an odd start once grew
// it 3, 6, ..., 1,536, 3,072).
TEST(PosedTexture, grows_by_doubling_and_never_past_what_every_device_allows) {
    struct Case {
        int needed, current, rows;
    };
    const Case cases[] = {
        {2, 1, 2},          {3, 1, 3},          {5, 4, 8},       {1537, 1536, 2048},
        {2048, 1024, 2048}, {2000, 1536, 2048}, {300, 100, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posedTextureRows(c.needed, c.current), c.rows)
            << c.needed << " needed with " << c.current;
}

} // namespace
} // namespace garrison

#endif
