// The screens' 2D layer without a window: the font atlas baked in memory, UTF-8 read, words
// measured and broken into lines, and the painter's triangles checked where they land.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/screens/font_atlas.h"
#include "app/screens/painter.h"

namespace garrison {
namespace {

TEST(Utf8Test, code_points_are_read_and_malformed_bytes_stand_alone) {
    struct Case {
        const char* text;
        uint32_t first;
        std::size_t used; // bytes the first code point took
    } cases[] = {
        {"A", 'A', 1},
        {"\xC3\x84rger", 0xC4, 2},        // Ä
        {"\xE2\x80\x93", 0x2013, 3},      // en dash
        {"\xF0\x9F\x98\x80", 0x1F600, 4}, // outside the atlas, still read whole
        {"\xC3", 0xFFFD, 1},              // cut short at the end
        {"\xC3(", 0xFFFD, 1},             // not followed by a continuation byte
        {"\x84x", 0xFFFD, 1},             // a continuation byte on its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* at = c.text;
        EXPECT_EQ(nextCodepoint(at, c.text + std::strlen(c.text)), c.first);
        EXPECT_EQ(static_cast<std::size_t>(at - c.text), c.used);
    }
}

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFontRegular) || !std::filesystem::exists(kFontBold))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(atlas.prepare(1.0f)) << atlas.notice();
        face = atlas.pick(false, 22);
        ASSERT_NE(face, nullptr);
    }
    float width(const char* s, float size = 22) const {
        return atlas.measure(*face, size, s, s + std::strlen(s));
    }
    std::string firstLine(const char* s, float lineWidth) const {
        return std::string(s, atlas.wrap(*face, 22, s, s + std::strlen(s), lineWidth));
    }
    FontAtlas atlas;
    const FontFace* face = nullptr;
};

TEST_F(AtlasTest, faces_are_picked_at_or_above_the_size_asked_and_bake_again_only_for_a_new_scale) {
    EXPECT_FLOAT_EQ(atlas.pick(false, 20)->pixelHeight, 22);
    EXPECT_FLOAT_EQ(atlas.pick(true, 18)->pixelHeight, 18);
    EXPECT_FLOAT_EQ(atlas.pick(true, 500)->pixelHeight, 80) << "past the largest: the largest";
    unsigned generation = atlas.generation();
    EXPECT_FALSE(atlas.prepare(1.02f)) << "a window dragged a little larger keeps its atlas";
    EXPECT_TRUE(atlas.prepare(1.5f));
    EXPECT_NE(atlas.generation(), generation);
    EXPECT_FLOAT_EQ(atlas.pick(false, 22)->pixelHeight, 33) << "baked for the window's pixels";
    // the atlas's solid block is fully covered
    glm::vec2 uv = atlas.whiteUv();
    int x = static_cast<int>(uv.x * static_cast<float>(atlas.width()));
    int y = static_cast<int>(uv.y * static_cast<float>(atlas.height()));
    EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width()) +
                             static_cast<std::size_t>(x)],
              255);
}

TEST_F(AtlasTest, a_screen_too_large_for_the_texture_still_gets_its_words_a_little_smaller) {
    FontAtlas big;
    big.limitSize(2048); // all OpenGL ES 3.0 promises
    ASSERT_TRUE(big.prepare(3.0f)) << big.notice();
    EXPECT_LE(big.width(), 2048);
    EXPECT_LE(big.height(), 2048);
    float largest = big.pick(true, 80)->pixelHeight;
    EXPECT_LT(largest, 240.0f) << "it fits only smaller than the window's size";
    EXPECT_GT(largest, 80.0f) << "but no smaller than it must";
    EXPECT_FALSE(big.prepare(3.02f)) << "and it is not baked again each frame";
}

TEST_F(AtlasTest, words_are_measured_as_drawn_and_broken_after_the_last_word_that_fits) {
    EXPECT_GT(width("WWW"), width("iii"));
    EXPECT_NEAR(width("Coins", 44), 2 * width("Coins", 22), 0.01f)
        << "twice the size, twice as wide";
    EXPECT_FLOAT_EQ(width("\xC3\x84"), width("\xC3\x84")) << "a two-byte letter is one glyph";
    EXPECT_NEAR(width("a\xE2\x80\x94z"), width("a") + width("\xE2\x80\x94") + width("z"), 0.01f);

    const char* text = "Clears a room at close range";
    float upToRoom = width("Clears a room");
    EXPECT_EQ(firstLine(text, upToRoom + 1), "Clears a room");
    EXPECT_EQ(firstLine(text, upToRoom - 1), "Clears a");
    EXPECT_EQ(firstLine(text, 1000), text);
    EXPECT_EQ(firstLine("two\nlines", 1000), "two") << "a newline ends the line";
    // a word wider than the line is broken where it stops fitting
    std::string cut = firstLine("Unbreakable", width("Unbr") + 0.5f);
    EXPECT_EQ(cut, "Unbr");
}

// Every vertex of a fringe (transparent) lies outside the shape, and every solid one inside, so
// a shape keeps its size whichever way round its points were given.
TEST(PainterTest, edges_fade_outwards_whichever_way_round_a_shape_runs) {
    const glm::vec2 square[2][4] = {
        {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, // clockwise on screen
        {{10, 10}, {10, 30}, {30, 30}, {30, 10}}, // anticlockwise
    };
    for (const auto& points : square) {
        Painter p;
        p.begin(100, 100, 1.0f, nullptr);
        p.fillConvex(points, 4, rgba(255, 0, 0));
        ASSERT_FALSE(p.indices().empty());
        for (const ScreenVertex& v : p.vertices()) {
            bool inside = v.at.x > 10 && v.at.x < 30 && v.at.y > 10 && v.at.y < 30;
            if ((v.colour >> 24) == 0)
                EXPECT_FALSE(inside) << v.at.x << ", " << v.at.y;
            else
                EXPECT_TRUE(inside) << v.at.x << ", " << v.at.y;
        }
    }
}

// The fringe is one pixel wide all round a filled shape: where a corner's arc meets a straight
// side at the same point, the two must not leave an edge of no length whose normal bends it.
TEST(PainterTest, a_rounded_fill_has_an_even_fringe_where_its_arcs_meet_its_sides) {
    struct Case {
        const char* what;
        glm::vec2 a, b;
        float rounding;
        Painter::Corners corners;
    } cases[] = {
        {"all corners", {10, 10}, {200, 60}, 10, Painter::Corners::all},
        {"a stripe lower than its rounding", {0, 0}, {1280, 5}, 10, Painter::Corners::top},
        {"bottom corners", {10, 10}, {200, 60}, 8, Painter::Corners::bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Painter p;
        p.begin(1280, 720, 1.0f, nullptr);
        p.fillRect(c.a, c.b, rgba(178, 84, 44), c.rounding, c.corners);
        const auto& v = p.vertices();
        ASSERT_GT(v.size(), 8u);
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            // each point of the outline: its solid vertex, then its clear one a fringe out (more
            // at a corner: 1.64 where the stripe's arc meets its foot; an edge of no length
            // doubles it)
            glm::vec2 d = v[i + 1].at - v[i].at;
            float across = std::sqrt(d.x * d.x + d.y * d.y);
            EXPECT_GT(across, 0.99f) << "point " << i / 2;
            EXPECT_LT(across, 1.9f) << "point " << i / 2;
        }
    }
}

TEST(PainterTest,
     a_rounded_rectangle_stays_inside_its_box_and_a_frame_reuses_the_last_ones_memory) {
    Painter p;
    std::size_t box = 0; // the vertices of the rectangle and its frame
    auto frame = [&] {
        p.begin(200, 100, 2.0f, nullptr);
        p.fillRect({20, 20}, {180, 80}, rgba(34, 40, 29), 12.0f);
        p.strokeRect({20, 20}, {180, 80}, rgba(188, 168, 118), 12.0f, 2.0f);
        box = p.vertices().size();
        p.line({0, 50}, {200, 50}, rgba(255, 255, 255), 3.0f);
    };
    frame();
    // the frame is centred half a point inside the edge: its outer half and its one-pixel fringe
    // (half a point here) may reach 0.75 points out, a corner drawn the wrong way round 12
    const float fringe = 0.75f + 1e-3f;
    for (std::size_t i = 0; i < box; ++i) {
        glm::vec2 at = p.vertices()[i].at;
        EXPECT_GE(at.x, 20 - fringe);
        EXPECT_LE(at.x, 180 + fringe);
        EXPECT_GE(at.y, 20 - fringe);
        EXPECT_LE(at.y, 80 + fringe);
    }
    const std::size_t all = p.vertices().size();
    const ScreenVertex* vertices = p.vertices().data();
    const uint32_t* indices = p.indices().data();
    frame();
    EXPECT_EQ(p.vertices().size(), all);
    EXPECT_EQ(p.vertices().data(), vertices) << "the frame's vertices were allocated again";
    EXPECT_EQ(p.indices().data(), indices);
    EXPECT_LT(*std::max_element(p.indices().begin(), p.indices().end()), all);
}

} // namespace
} // namespace garrison

#endif // GARRISON_DESKTOP
