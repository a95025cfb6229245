// Where a Layout puts its element, how the interface scales to a window, and the words a format
// puts around a value.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/layout.h"

namespace garrison {
namespace {

TEST(LayoutTest, anchors_pivot_position_and_size_place_the_element) {
    const Box screen{{0, 0}, {1280, 720}};
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Box expected;
    } cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {{540, 310}, {740, 410}}},
        {"top right corner, moved in",
         {1, 0},
         {1, 0},
         {1, 0},
         {-20, 16},
         {400, 300},
         {{860, 16}, {1260, 316}}},
        {"bottom left, pivot at its own corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {30, -28},
         {250, 60},
         {{30, 632}, {280, 692}}},
        {"stretched across the top, 64 high",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 0},
         {0, 64},
         {{0, 0}, {1280, 64}}},
        {"filling, inset by 18 each side",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-36, -36},
         {{18, 18}, {1262, 702}}},
        {"filling, moved down and shortened",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 32},
         {0, -64},
         {{0, 64}, {1280, 720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        l.anchorMin = c.anchorMin, l.anchorMax = c.anchorMax, l.pivot = c.pivot;
        l.position = c.position, l.size = c.size;
        Box b = placeIn(l, screen);
        EXPECT_FLOAT_EQ(b.min.x, c.expected.min.x);
        EXPECT_FLOAT_EQ(b.min.y, c.expected.min.y);
        EXPECT_FLOAT_EQ(b.max.x, c.expected.max.x);
        EXPECT_FLOAT_EQ(b.max.y, c.expected.max.y);
    }
    // a child is placed inside its parent, not the screen
    Layout child;
    child.anchorMin = child.anchorMax = child.pivot = {0.5f, 0};
    child.position = {0, 10};
    child.size = {100, 40};
    Box inPanel = placeIn(child, Box{{860, 16}, {1260, 316}});
    EXPECT_FLOAT_EQ(inPanel.min.x, 1010);
    EXPECT_FLOAT_EQ(inPanel.min.y, 26);
}

TEST(LayoutTest, reference_screen_of_the_windows_shape_fits_inside_it) {
    struct Case {
        float width, height, scale;
        bool tall;
    } cases[] = {
        {1280, 720, 1.0f, false},
        {1920, 1080, 1.5f, false},
        {2560, 720, 1.0f, false},      // a wide window: the height decides
        {1000, 1000, 0.78125f, false}, // square is not tall: the wide reference, 720 high in it
        {720, 1280, 1.0f, true},       // a phone held upright: the tall reference, one to one
        {1080, 1920, 1.5f, true},
        {720, 1000, 0.78125f, true}, // taller than wide, not as tall as 9:16: the height decides
        {0, 720, 1.0f, false},       // a window with no size yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(isTallScreen(c.width, c.height), c.tall);
        EXPECT_FLOAT_EQ(interfaceScale(c.width, c.height), c.scale);
    }
}

TEST(LayoutTest, a_tall_screen_takes_the_tall_values_given_and_the_wide_ones_for_the_rest) {
    // the garage's gun list: a column at the left of a wide screen, the top half of a tall one
    Layout l;
    l.anchorMin = l.anchorMax = l.pivot = {0, 0};
    l.position = {20, 16};
    l.size = {320, 620};
    l.fontSize = 20;
    l.tall.anchorMax = glm::vec2(1, 0);
    l.tall.pivot = glm::vec2(0.5f, 0);
    l.tall.position = glm::vec2(0, 80);
    l.tall.size = glm::vec2(-40, 560);
    l.tall.fontSize = 26;

    Box wide = placeIn(l, Box{{0, 0}, {1280, 720}});
    EXPECT_EQ(wide.min, glm::vec2(20, 16));
    EXPECT_EQ(wide.max, glm::vec2(340, 636));
    EXPECT_EQ(l.placement(false).fontSize, 20.0f);

    Box tall = placeIn(l, Box{{0, 0}, {720, 1280}}, true);
    EXPECT_EQ(tall.min, glm::vec2(20, 80)) << "anchorMin is the wide one: the left edge";
    EXPECT_EQ(tall.max, glm::vec2(700, 640));
    Layout::Placement p = l.placement(true);
    EXPECT_EQ(p.fontSize, 26.0f);
    EXPECT_EQ(p.align, Layout::Align::center) << "not given for tall: the wide one";

    Layout plain; // no tall values: placed the same on either shape
    plain.size = {200, 50};
    Box a = placeIn(plain, Box{{0, 0}, {720, 1280}}, true);
    Box b = placeIn(plain, Box{{0, 0}, {720, 1280}}, false);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
}

TEST(LayoutTest, format_puts_words_around_the_value) {
    struct Case {
        const char* format;
        const char* value;
        const char* shown;
    } cases[] = {
        {"Coins: {}", "1250", "Coins: 1,250"},
        {"Coins: {}", "0", "Coins: 0"},
        {"Coins: {}", "999", "Coins: 999"},
        {"Coins: {}", "1000000", "Coins: 1,000,000"},
        {"Time left {} s", "-3", "Time left -3 s"},
        {"Time left {} s", "-1250", "Time left -1,250 s"},
        {"", "1250", "1,250"},
        {"Loading {} %", "78", "Loading 78 %"},
        {"{}", "x 3", "x 3"},                         // not a number: as it is
        {"Rounds: {}", "30 / 60", "Rounds: 30 / 60"}, // two numbers: as they are
        {"{} of {}", "5", "5 of 5"},
        {"Version 2", "7", "Version 2"}, // a format without a place for the value
        {"Left {", "7", "Left {"},       // a lone brace stays
        {"Coins: {}", "-", "Coins: -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.value);
        char out[64];
        formatLabel(c.format, c.value, out, sizeof out);
        EXPECT_STREQ(out, c.shown);
    }
    char tiny[8];
    formatLabel("Coins: {}", "1250", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Coins: ") << "cut to the buffer, still terminated";
}

} // namespace
} // namespace garrison
