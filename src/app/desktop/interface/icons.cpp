/*
 * Builds each picture from a few filled shapes and strokes whose coordinates are fractions of the
 * square's side, which p() turns into pixels, so one set of numbers serves every size. Shapes are
 * appended to the caller's draw list in order, and later ones cover earlier ones, so backgrounds
 * come before details. Some parts have fixed colours; the rest take the caller's. Nothing is kept
 * between calls.
 */
#include "app/desktop/interface/icons.h"

#include <cmath>

namespace garrison {

namespace {

constexpr ImU32 kGold = IM_COL32(240, 196, 64, 255);
constexpr ImU32 kGoldDark = IM_COL32(176, 124, 28, 255);
constexpr ImU32 kRed = IM_COL32(214, 58, 48, 255);
constexpr ImU32 kWhite = IM_COL32(245, 242, 232, 255);

// With the corner at (100, 50) and a side of 40, the fraction (0.5, 0.25) lands on (120, 60). The
// y axis points down.
ImVec2 p(ImVec2 at, float s, float x, float y) { return ImVec2(at.x + x * s, at.y + y * s); }

} // namespace

void drawIcon(ImDrawList& d, Layout::Icon icon, ImVec2 at, float s, ImU32 c) {
    const float w = std::fmax(1.5f, s * 0.09f); // line width
    const ImVec2 mid = p(at, s, 0.5f, 0.5f);
    switch (icon) {
    case Layout::Icon::none:
        return;
    case Layout::Icon::coin:
        // The dark disc goes first, so the smaller gold one leaves a rim of 0.06 of the side.
        d.AddCircleFilled(mid, s * 0.44f, kGoldDark, 24);
        d.AddCircleFilled(mid, s * 0.38f, kGold, 24);
        d.AddCircle(mid, s * 0.27f, kGoldDark, 24, w * 0.7f);
        d.AddRectFilled(p(at, s, 0.45f, 0.3f), p(at, s, 0.55f, 0.7f), kGoldDark);
        return;
    case Layout::Icon::heart:
        d.AddCircleFilled(p(at, s, 0.32f, 0.36f), s * 0.2f, kRed, 16);
        d.AddCircleFilled(p(at, s, 0.68f, 0.36f), s * 0.2f, kRed, 16);
        // The triangle's top edge runs through the lower half of both circles, which closes the
        // gap between the lobes.
        d.AddTriangleFilled(p(at, s, 0.13f, 0.44f), p(at, s, 0.87f, 0.44f), p(at, s, 0.5f, 0.88f), kRed);
        return;
    case Layout::Icon::medkit:
        d.AddRectFilled(p(at, s, 0.1f, 0.2f), p(at, s, 0.9f, 0.85f), kWhite, s * 0.1f);
        // The two bars of the cross share the centre of the case, at (0.5, 0.525).
        d.AddRectFilled(p(at, s, 0.42f, 0.3f), p(at, s, 0.58f, 0.75f), kRed);
        d.AddRectFilled(p(at, s, 0.27f, 0.45f), p(at, s, 0.73f, 0.6f), kRed);
        d.AddRect(p(at, s, 0.35f, 0.1f), p(at, s, 0.65f, 0.2f), kWhite, 0, 0, w);
        return;
    case Layout::Icon::pause:
        d.AddRectFilled(p(at, s, 0.25f, 0.2f), p(at, s, 0.42f, 0.8f), c, s * 0.04f);
        d.AddRectFilled(p(at, s, 0.58f, 0.2f), p(at, s, 0.75f, 0.8f), c, s * 0.04f);
        return;
    case Layout::Icon::gear:
        for (int i = 0; i < 8; ++i) {
            // An eighth of a turn in radians, so the eight teeth are spread evenly.
            float a = static_cast<float>(i) * 0.785398f;
            ImVec2 dir(std::cos(a), std::sin(a));
            d.AddLine(ImVec2(mid.x + dir.x * s * 0.2f, mid.y + dir.y * s * 0.2f),
                      ImVec2(mid.x + dir.x * s * 0.44f, mid.y + dir.y * s * 0.44f), c, s * 0.14f);
        }
        // Covers the inner ends of the teeth, which start at 0.2; they stick out from 0.3 to 0.44.
        d.AddCircleFilled(mid, s * 0.3f, c, 20);
        // The hub is a dark disc painted on top, not a hole, so it keeps this colour on any
        // background.
        d.AddCircleFilled(mid, s * 0.12f, IM_COL32(40, 44, 36, 255), 12);
        return;
    case Layout::Icon::trophy:
        d.AddRectFilled(p(at, s, 0.25f, 0.12f), p(at, s, 0.75f, 0.5f), kGold, s * 0.2f, ImDrawFlags_RoundCornersBottom);
        d.AddRectFilled(p(at, s, 0.45f, 0.5f), p(at, s, 0.55f, 0.75f), kGold);
        d.AddRectFilled(p(at, s, 0.3f, 0.75f), p(at, s, 0.7f, 0.88f), kGoldDark, s * 0.03f);
        // The handles reach from 0.12 to 0.32 and so overlap the cup, whose side is at 0.25.
        d.AddCircle(p(at, s, 0.22f, 0.28f), s * 0.1f, kGold, 12, w);
        d.AddCircle(p(at, s, 0.78f, 0.28f), s * 0.1f, kGold, 12, w);
        return;
    case Layout::Icon::star: {
        ImVec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            // Starts at minus a quarter turn, which is straight up, and goes on in steps of 36
            // degrees. Even points are tips and odd ones notches; the first tip lies at 0.5 + 0.04
            // - 0.46 = 0.08 from the top.
            float a = -1.570796f + static_cast<float>(i) * 0.628319f;
            float r = (i % 2 == 0 ? 0.46f : 0.2f) * s;
            pts[i] = ImVec2(mid.x + std::cos(a) * r, mid.y + 0.04f * s + std::sin(a) * r);
        }
        // A star is not convex, so it is filled as two triangles per tip, fanned out from the
        // middle. The remainder wraps the ends round: tip 0 joins points 1 and 9.
        for (int i = 0; i < 10; i += 2) {
            d.AddTriangleFilled(mid, pts[i], pts[(i + 1) % 10], kGold);
            d.AddTriangleFilled(mid, pts[(i + 9) % 10], pts[i], kGold);
        }
        return;
    }
    case Layout::Icon::ammo:
        for (int i = 0; i < 3; ++i) {
            // The rounds start at 0.18, 0.42 and 0.66 and are 0.16 wide, which leaves 0.18 free on
            // either side.
            float x = 0.18f + 0.24f * static_cast<float>(i);
            d.AddRectFilled(p(at, s, x, 0.4f), p(at, s, x + 0.16f, 0.88f), kGold, s * 0.02f);
            d.AddTriangleFilled(p(at, s, x, 0.4f), p(at, s, x + 0.16f, 0.4f), p(at, s, x + 0.08f, 0.14f), kGoldDark);
        }
        return;
    case Layout::Icon::reload:
        // The arc runs clockwise on screen and leaves about 79 degrees open on the right; the
        // arrowhead sits on its upper end, near (0.70, 0.25).
        d.PathArcTo(mid, s * 0.32f, 0.5f, 5.4f, 20);
        d.PathStroke(c, 0, w * 1.3f);
        d.AddTriangleFilled(p(at, s, 0.6f, 0.08f), p(at, s, 0.92f, 0.3f), p(at, s, 0.58f, 0.42f), c);
        return;
    case Layout::Icon::fire:
        // The four hair lines cross the ring, which lies 0.2 in from the edges, and stop short of
        // the red dot.
        d.AddCircle(mid, s * 0.3f, c, 24, w);
        d.AddLine(p(at, s, 0.5f, 0.06f), p(at, s, 0.5f, 0.34f), c, w);
        d.AddLine(p(at, s, 0.5f, 0.66f), p(at, s, 0.5f, 0.94f), c, w);
        d.AddLine(p(at, s, 0.06f, 0.5f), p(at, s, 0.34f, 0.5f), c, w);
        d.AddLine(p(at, s, 0.66f, 0.5f), p(at, s, 0.94f, 0.5f), c, w);
        d.AddCircleFilled(mid, s * 0.06f, kRed, 10);
        return;
    case Layout::Icon::swap:
        d.AddLine(p(at, s, 0.12f, 0.35f), p(at, s, 0.8f, 0.35f), c, w);
        d.AddTriangleFilled(p(at, s, 0.7f, 0.18f), p(at, s, 0.92f, 0.35f), p(at, s, 0.7f, 0.52f), c);
        // Mirrors the upper arrow left to right: x becomes 1 - x. Each shaft ends inside its head,
        // so no seam shows.
        d.AddLine(p(at, s, 0.2f, 0.68f), p(at, s, 0.88f, 0.68f), c, w);
        d.AddTriangleFilled(p(at, s, 0.3f, 0.51f), p(at, s, 0.08f, 0.68f), p(at, s, 0.3f, 0.85f), c);
        return;
    case Layout::Icon::back:
        d.AddLine(p(at, s, 0.3f, 0.5f), p(at, s, 0.85f, 0.5f), c, w * 1.3f);
        d.AddTriangleFilled(p(at, s, 0.12f, 0.5f), p(at, s, 0.42f, 0.25f), p(at, s, 0.42f, 0.75f), c);
        return;
    case Layout::Icon::play:
        d.AddTriangleFilled(p(at, s, 0.28f, 0.18f), p(at, s, 0.82f, 0.5f), p(at, s, 0.28f, 0.82f), c);
        return;
    case Layout::Icon::video:
        d.AddRectFilled(p(at, s, 0.08f, 0.25f), p(at, s, 0.66f, 0.75f), c, s * 0.08f);
        d.AddTriangleFilled(p(at, s, 0.7f, 0.5f), p(at, s, 0.92f, 0.28f), p(at, s, 0.92f, 0.72f), c);
        return;
    case Layout::Icon::exit:
        d.AddRect(p(at, s, 0.15f, 0.12f), p(at, s, 0.55f, 0.88f), c, 0, 0, w);
        // The shaft starts inside the door frame and crosses its right side at 0.55.
        d.AddLine(p(at, s, 0.4f, 0.5f), p(at, s, 0.8f, 0.5f), c, w * 1.2f);
        d.AddTriangleFilled(p(at, s, 0.95f, 0.5f), p(at, s, 0.75f, 0.32f), p(at, s, 0.75f, 0.68f), c);
        return;
    case Layout::Icon::info:
        d.AddCircle(mid, s * 0.42f, c, 24, w);
        d.AddCircleFilled(p(at, s, 0.5f, 0.3f), s * 0.06f, c, 8);
        d.AddRectFilled(p(at, s, 0.45f, 0.42f), p(at, s, 0.55f, 0.75f), c);
        return;
    case Layout::Icon::warning:
        d.AddTriangleFilled(p(at, s, 0.5f, 0.08f), p(at, s, 0.95f, 0.9f), p(at, s, 0.05f, 0.9f), kGold);
        // The dark mark has to follow the gold triangle, or it would be covered.
        d.AddRectFilled(p(at, s, 0.45f, 0.35f), p(at, s, 0.55f, 0.65f), IM_COL32(30, 30, 30, 255));
        d.AddCircleFilled(p(at, s, 0.5f, 0.76f), s * 0.055f, IM_COL32(30, 30, 30, 255), 8);
        return;
    case Layout::Icon::cart:
        d.AddLine(p(at, s, 0.05f, 0.18f), p(at, s, 0.2f, 0.18f), c, w);
        // The corners go round the outline in order; the basket narrows from 0.72 at the top to
        // 0.5 at the bottom.
        d.AddQuadFilled(p(at, s, 0.2f, 0.28f), p(at, s, 0.92f, 0.28f), p(at, s, 0.8f, 0.62f), p(at, s, 0.3f, 0.62f), c);
        d.AddCircleFilled(p(at, s, 0.36f, 0.8f), s * 0.08f, c, 10);
        d.AddCircleFilled(p(at, s, 0.74f, 0.8f), s * 0.08f, c, 10);
        return;
    }
}

} // namespace garrison
