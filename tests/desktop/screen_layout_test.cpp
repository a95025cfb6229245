// The screens' layout as a player sees it: a scene with one stretched gauge is played in the
// window and its shot measured, at the reference size and in a tall window, where the parent
// rectangle the anchors divide is another shape.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <stb/stb_image.h>

#include "tests/desktop/window_fixture.h"

namespace {

using namespace window_test;

// The bounding box, in pixels, of the pixels that are plainly the gauge's red fill.
struct Found {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

Found redBox(const fs::path& png, int width, int height) {
    Found f;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 3);
    if (!data) {
        ADD_FAILURE() << "no picture at " << png;
        return f;
    }
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + 3 * (static_cast<size_t>(y) * static_cast<size_t>(w) +
                                                 static_cast<size_t>(x));
            if (p[0] > 150 && p[1] < 100 && p[2] < 100) {
                f.minX = std::min(f.minX, x);
                f.minY = std::min(f.minY, y);
                f.maxX = std::max(f.maxX, x);
                f.maxY = std::max(f.maxY, y);
            }
        }
    stbi_image_free(data);
    return f;
}

class ScreenLayout : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        fs::create_directories(dir / "content/scenes");
        std::ofstream(dir / "content/scenes/build.json") << R"({ "scenes": ["Gauge.json"] })";
        // Anchors a quarter in from every side, so the gauge stretches both ways; its size
        // insets that span; the pivot sits a fifth across its bottom edge and is moved from
        // the matching point between the anchors.
        std::ofstream(dir / "content/scenes/Gauge.json") << R"({ "name": "Gauge", "objects": [
  { "name": "Canvas", "children": [
    { "name": "Gauge", "components": [ { "type": "Rect", "width": 5000, "height": 10 },
        { "type": "Layout", "style": "bar", "anchorMin": [0.25, 0.25], "anchorMax": [0.75, 0.75],
          "pivot": [0.2, 1], "position": [30, -20], "size": [-40, -60] } ] } ] } ] })";
        std::ofstream(dir / "shot.script") << "frames 2\nshot gauge\n";
    }
};

TEST_F(ScreenLayout,
       a_stretched_gauge_with_an_off_centre_pivot_fills_its_rectangle_at_every_window_shape) {
    SKIP_WITHOUT_WINDOW();
    // Worked by hand from the rules of the layout. At 1280x720 (one point per reference pixel)
    // the anchors span x 320..960 and y 180..540; the size makes that 600 by 300; the pivot's
    // point is (320 + 0.2 * 640 + 30, 180 + 360 - 20) = (478, 520), so the gauge runs from
    // (478 - 0.2 * 600, 520 - 300) = (358, 220) to (958, 520).
    // In 720x1280 the reference screen is the tall one, 720x1280 at one point per pixel: the
    // anchors span x 180..540 and y 320..960, the size makes that 320 by 580, the pivot's point
    // is (180 + 0.2 * 360 + 30, 320 + 640 - 20) = (282, 940), and the gauge runs from (218, 360)
    // to (538, 940).
    // The red fill sits inside the gauge's frame, one frame width (2 reference pixels, at least
    // one screen pixel) in from every side.
    struct Case {
        int width, height;
        double left, top, right, bottom; // the gauge on screen, pixels
        double frame;
    } cases[] = {
        {1280, 720, 358, 220, 958, 520, 2.0},
        {720, 1280, 218, 360, 538, 940, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        fs::path shots = dir / ("shots-" + std::to_string(c.width));
        Outcome r = play("--profile :memory: --seed 1 --width " + std::to_string(c.width) +
                             " --height " + std::to_string(c.height) + " --script " +
                             (dir / "shot.script").string() + " --screenshot-dir " + shots.string(),
                         "GARRISON_CONTENT=" + (dir / "content").string());
        ASSERT_EQ(r.status, 0) << r.err;
        Found red = redBox(shots / "gauge.png", c.width, c.height);
        ASSERT_TRUE(red.any()) << "the gauge's fill is not in the picture";
        // pixels are whole: the fill's last covered pixel is one short of its right edge
        EXPECT_NEAR(red.minX, c.left + c.frame, 2.0);
        EXPECT_NEAR(red.minY, c.top + c.frame, 2.0);
        EXPECT_NEAR(red.maxX + 1, c.right - c.frame, 2.0);
        EXPECT_NEAR(red.maxY + 1, c.bottom - c.frame, 2.0);
    }
}

} // namespace
