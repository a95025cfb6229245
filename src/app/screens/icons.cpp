/*
 * Draws each picture as a few filled and stroked shapes laid over one another, later shapes
 * covering earlier ones. Positions are fractions of the icon's square, 0 to 1 from the top left,
 * which p() turns into painter coordinates, so a picture scales with its side. Some pictures have
 * fixed colours and pay no heed to the caller's, while the plain signs take it.
 */
#include "app/screens/icons.h"

#include <cmath>

namespace garrison {

namespace {

constexpr Colour kGold = rgba(240, 196, 64, 255);
constexpr Colour kGoldDark = rgba(176, 124, 28, 255);
constexpr Colour kRed = rgba(214, 58, 48, 255);
constexpr Colour kWhite = rgba(245, 242, 232, 255);

// With at = (100, 50) and s = 40, the fractions (0.5, 0.25) give (120, 60).
glm::vec2 p(glm::vec2 at, float s, float x, float y) {
    return glm::vec2(at.x + x * s, at.y + y * s);
}

} // namespace

void drawIcon(Painter& d, Layout::Icon icon, glm::vec2 at, float s, Colour c) {
    // Held at 1.5 or more so small icons keep visible strokes: a side of 40 gives 3.6, while a
    // side of 10 would give 0.9 and gets 1.5.
    const float w = std::fmax(1.5f, s * 0.09f); // line width
    const glm::vec2 mid = p(at, s, 0.5f, 0.5f);
    // There is no default case: a value without a case of its own draws nothing.
    switch (icon) {
    case Layout::Icon::none:
        return;
    case Layout::Icon::coin:
        // The larger dark disc shows as a rim 0.06 of the side wide around the gold one.
        d.fillCircle(mid, s * 0.44f, kGoldDark);
        d.fillCircle(mid, s * 0.38f, kGold);
        d.strokeCircle(mid, s * 0.27f, kGoldDark, w * 0.7f);
        d.fillRect(p(at, s, 0.45f, 0.3f), p(at, s, 0.55f, 0.7f), kGoldDark);
        return;
    case Layout::Icon::heart:
        // The triangle starts at 0.44, above the circles' lowest points at 0.56, so the three
        // shapes join without a gap.
        d.fillCircle(p(at, s, 0.32f, 0.36f), s * 0.2f, kRed);
        d.fillCircle(p(at, s, 0.68f, 0.36f), s * 0.2f, kRed);
        d.fillTriangle(p(at, s, 0.13f, 0.44f), p(at, s, 0.87f, 0.44f), p(at, s, 0.5f, 0.88f), kRed);
        return;
    case Layout::Icon::medkit:
        d.fillRect(p(at, s, 0.1f, 0.2f), p(at, s, 0.9f, 0.85f), kWhite, s * 0.1f);
        d.fillRect(p(at, s, 0.42f, 0.3f), p(at, s, 0.58f, 0.75f), kRed);
        d.fillRect(p(at, s, 0.27f, 0.45f), p(at, s, 0.73f, 0.6f), kRed);
        d.strokeRect(p(at, s, 0.35f, 0.1f), p(at, s, 0.65f, 0.2f), kWhite, 0, w);
        return;
    case Layout::Icon::pause:
        d.fillRect(p(at, s, 0.25f, 0.2f), p(at, s, 0.42f, 0.8f), c, s * 0.04f);
        d.fillRect(p(at, s, 0.58f, 0.2f), p(at, s, 0.75f, 0.8f), c, s * 0.04f);
        return;
    case Layout::Icon::gear:
        // Eight teeth, one each eighth of a turn (0.785398 is pi / 4). They start at 0.2, inside
        // the disc of radius 0.3 drawn after them, so their inner ends are hidden.
        for (int i = 0; i < 8; ++i) {
            float a = static_cast<float>(i) * 0.785398f;
            glm::vec2 dir(std::cos(a), std::sin(a));
            d.line(glm::vec2(mid.x + dir.x * s * 0.2f, mid.y + dir.y * s * 0.2f),
                   glm::vec2(mid.x + dir.x * s * 0.44f, mid.y + dir.y * s * 0.44f), c, s * 0.14f);
        }
        d.fillCircle(mid, s * 0.3f, c);
        d.fillCircle(mid, s * 0.12f, rgba(40, 44, 36, 255));
        return;
    case Layout::Icon::trophy:
        d.fillRect(p(at, s, 0.25f, 0.12f), p(at, s, 0.75f, 0.5f), kGold, s * 0.2f,
                   Painter::Corners::bottom);
        d.fillRect(p(at, s, 0.45f, 0.5f), p(at, s, 0.55f, 0.75f), kGold);
        d.fillRect(p(at, s, 0.3f, 0.75f), p(at, s, 0.7f, 0.88f), kGoldDark, s * 0.03f);
        d.strokeCircle(p(at, s, 0.22f, 0.28f), s * 0.1f, kGold, w);
        d.strokeCircle(p(at, s, 0.78f, 0.28f), s * 0.1f, kGold, w);
        return;
    case Layout::Icon::star: {
        glm::vec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            // Starts straight up, as y grows downwards, and goes round in steps of pi / 5, outer
            // tips on even indices and inner corners on odd ones. The 0.04 shift down puts the top
            // tip at 0.08 and the lowest ones near 0.91, which evens the margins.
            float a = -1.570796f + static_cast<float>(i) * 0.628319f;
            float r = (i % 2 == 0 ? 0.46f : 0.2f) * s;
            pts[i] = glm::vec2(mid.x + std::cos(a) * r, mid.y + 0.04f * s + std::sin(a) * r);
        }
        for (int i = 0; i < 10; i += 2) {
            // Each tip is two triangles sharing the edge from the middle; (i + 9) % 10 is the
            // corner before it, 9 for the first tip.
            d.fillTriangle(mid, pts[i], pts[(i + 1) % 10], kGold);
            d.fillTriangle(mid, pts[(i + 9) % 10], pts[i], kGold);
        }
        return;
    }
    case Layout::Icon::ammo:
        for (int i = 0; i < 3; ++i) {
            // Left edges at 0.18, 0.42 and 0.66; the last round ends at 0.82, so both margins are
            // 0.18.
            float x = 0.18f + 0.24f * static_cast<float>(i);
            d.fillRect(p(at, s, x, 0.4f), p(at, s, x + 0.16f, 0.88f), kGold, s * 0.02f);
            d.fillTriangle(p(at, s, x, 0.4f), p(at, s, x + 0.16f, 0.4f), p(at, s, x + 0.08f, 0.14f),
                           kGoldDark);
        }
        return;
    case Layout::Icon::reload:
        d.strokeArc(mid, s * 0.32f, 0.5f, 5.4f, c, w * 1.3f);
        d.fillTriangle(p(at, s, 0.6f, 0.08f), p(at, s, 0.92f, 0.3f), p(at, s, 0.58f, 0.42f), c);
        return;
    case Layout::Icon::fire:
        d.strokeCircle(mid, s * 0.3f, c, w);
        // Each hair crosses the ring at 0.2 and stops at 0.34, leaving the middle clear for the
        // dot.
        d.line(p(at, s, 0.5f, 0.06f), p(at, s, 0.5f, 0.34f), c, w);
        d.line(p(at, s, 0.5f, 0.66f), p(at, s, 0.5f, 0.94f), c, w);
        d.line(p(at, s, 0.06f, 0.5f), p(at, s, 0.34f, 0.5f), c, w);
        d.line(p(at, s, 0.66f, 0.5f), p(at, s, 0.94f, 0.5f), c, w);
        d.fillCircle(mid, s * 0.06f, kRed);
        return;
    case Layout::Icon::swap:
        // The shafts end inside the heads, so a line's blunt end never shows beyond the tip.
        d.line(p(at, s, 0.12f, 0.35f), p(at, s, 0.8f, 0.35f), c, w);
        d.fillTriangle(p(at, s, 0.7f, 0.18f), p(at, s, 0.92f, 0.35f), p(at, s, 0.7f, 0.52f), c);
        d.line(p(at, s, 0.2f, 0.68f), p(at, s, 0.88f, 0.68f), c, w);
        d.fillTriangle(p(at, s, 0.3f, 0.51f), p(at, s, 0.08f, 0.68f), p(at, s, 0.3f, 0.85f), c);
        return;
    case Layout::Icon::back:
        d.line(p(at, s, 0.3f, 0.5f), p(at, s, 0.85f, 0.5f), c, w * 1.3f);
        d.fillTriangle(p(at, s, 0.12f, 0.5f), p(at, s, 0.42f, 0.25f), p(at, s, 0.42f, 0.75f), c);
        return;
    case Layout::Icon::play:
        d.fillTriangle(p(at, s, 0.28f, 0.18f), p(at, s, 0.82f, 0.5f), p(at, s, 0.28f, 0.82f), c);
        return;
    case Layout::Icon::video:
        d.fillRect(p(at, s, 0.08f, 0.25f), p(at, s, 0.66f, 0.75f), c, s * 0.08f);
        d.fillTriangle(p(at, s, 0.7f, 0.5f), p(at, s, 0.92f, 0.28f), p(at, s, 0.92f, 0.72f), c);
        return;
    case Layout::Icon::exit:
        d.strokeRect(p(at, s, 0.15f, 0.12f), p(at, s, 0.55f, 0.88f), c, 0, w);
        d.line(p(at, s, 0.4f, 0.5f), p(at, s, 0.8f, 0.5f), c, w * 1.2f);
        d.fillTriangle(p(at, s, 0.95f, 0.5f), p(at, s, 0.75f, 0.32f), p(at, s, 0.75f, 0.68f), c);
        return;
    case Layout::Icon::info:
        d.strokeCircle(mid, s * 0.42f, c, w);
        d.fillCircle(p(at, s, 0.5f, 0.3f), s * 0.06f, c);
        d.fillRect(p(at, s, 0.45f, 0.42f), p(at, s, 0.55f, 0.75f), c);
        return;
    case Layout::Icon::warning:
        d.fillTriangle(p(at, s, 0.5f, 0.08f), p(at, s, 0.95f, 0.9f), p(at, s, 0.05f, 0.9f), kGold);
        d.fillRect(p(at, s, 0.45f, 0.35f), p(at, s, 0.55f, 0.65f), rgba(30, 30, 30, 255));
        d.fillCircle(p(at, s, 0.5f, 0.76f), s * 0.055f, rgba(30, 30, 30, 255));
        return;
    case Layout::Icon::cart:
        d.line(p(at, s, 0.05f, 0.18f), p(at, s, 0.2f, 0.18f), c, w);
        d.fillQuad(p(at, s, 0.2f, 0.28f), p(at, s, 0.92f, 0.28f), p(at, s, 0.8f, 0.62f),
                   p(at, s, 0.3f, 0.62f), c);
        d.fillCircle(p(at, s, 0.36f, 0.8f), s * 0.08f, c);
        d.fillCircle(p(at, s, 0.74f, 0.8f), s * 0.08f, c);
        return;
    }
}

} // namespace garrison
