/*
 * Turns each shape into coloured triangles appended to one vertex list and one index list. Rounded
 * boxes, circles and arcs are first traced as points into `path_`, then `fillConvex` or `stroke`
 * works out edge normals in `normals_` and emits the triangles with their faded fringe.
 * Square-cornered fills and text skip that route and append plain quads. `begin` has to come first
 * in a frame, since the pixel density, fringe width and atlas it stores shape everything after it.
 * The two scratch lists are shared by the shapes, so each shape is finished before the next is
 * traced.
 */
#include "app/screens/painter.h"

#include <algorithm>
#include <cmath>

#include "app/screens/font_atlas.h"

namespace garrison {

namespace {

constexpr float kPi = 3.14159265f;

// The unit normal on the left of the direction of travel as seen on screen: going right, (0,0) to
// (10,0), gives (0,-1), which points up. Two equal points give zero rather than a division by
// zero.
glm::vec2 normalOf(glm::vec2 from, glm::vec2 to) {
    glm::vec2 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0)
        return glm::vec2(0.0f);
    d /= length;
    return glm::vec2(d.y, -d.x);
}

// The mitre between two edge normals: their mean, lengthened so that the edges' offsets meet,
// but never more than ten times (a near reversal would otherwise spike far away).
glm::vec2 mitre(glm::vec2 n0, glm::vec2 n1) {
    glm::vec2 m = (n0 + n1) * 0.5f;
    float d2 = m.x * m.x + m.y * m.y;
    // Dividing by the squared length does the lengthening: normals (0,-1) and (1,0) have the mean
    // (0.5,-0.5), squared length 0.5, so the result is (1,-1), the corner of both offsets. Normals
    // that cancel out are left near zero.
    if (d2 > 1e-6f)
        m *= std::min(1.0f / d2, 100.0f);
    return m;
}

} // namespace

Colour fade(Colour c, float f) {
    // The clamp keeps the product within a byte, so the shift back cannot spill: alpha 255 at 0.5
    // is 127.5, stored as 128.
    float a = static_cast<float>(c >> 24) * std::clamp(f, 0.0f, 1.0f);
    return (c & 0x00FFFFFFu) | static_cast<Colour>(std::lround(a)) << 24;
}

void Painter::begin(float width, float height, float pixelsPerPoint, const FontAtlas* fonts) {
    vertices_.clear();
    indices_.clear();
    width_ = width;
    height_ = height;
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1.0f;
    // One framebuffer pixel measured in points, so the fringe stays a pixel wide at any density:
    // at 2 pixels per point it is 0.5.
    fringe_ = 1.0f / pixelsPerPoint_;
    // The atlas is held by pointer, not copied, so it must outlive the frame's `text` calls. An
    // atlas that is not baked turns words off, though its solid texel is still asked for below.
    fonts_ = fonts && fonts->baked() ? fonts : nullptr;
    white_ = fonts ? fonts->whiteUv() : glm::vec2(0.0f);
    smallestText_ = 0;
}

int Painter::segments_(float radius, float sweep) const {
    float pixels = radius * pixelsPerPoint_;
    // A single segment leaves a whole circle with one point, too few for `fillConvex` or `stroke`,
    // so it draws nothing.
    if (pixels < 0.5f)
        return 1;
    // as many sides as keep the polygon within a third of a pixel of the true circle
    float error = std::min(0.3f / pixels, 1.0f);
    // At 10 pixels of radius the error is 0.03 and a full circle takes 13 sides; a quarter turn
    // then takes 3.25, rounded up to 4.
    float full = std::clamp(std::ceil(kPi / std::acos(1.0f - error)), 12.0f, 512.0f);
    return std::max(1, static_cast<int>(std::ceil(full * std::fabs(sweep) / (2.0f * kPi))));
}

// Appends both end points and does not clear `path_`, so corners can be chained; the caller clears
// it first.
void Painter::arcPath_(glm::vec2 centre, float radius, float from, float to) {
    int n = segments_(radius, to - from);
    for (int i = 0; i <= n; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
        point_(glm::vec2(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius));
    }
}

void Painter::point_(glm::vec2 p) {
    // a point on (or a rounding error away from) the last adds an edge without a direction,
    // whose normal would bend the fringe of the edges either side
    if (!path_.empty() && std::fabs(p.x - path_.back().x) < 1e-3f &&
        std::fabs(p.y - path_.back().y) < 1e-3f)
        return;
    path_.push_back(p);
}

void Painter::roundedPath_(glm::vec2 a, glm::vec2 b, float r, Corners corners) {
    path_.clear();
    float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    // The radius shrinks to fit: a 100 by 20 box asked for 15 gets 10 with all corners rounded,
    // but keeps 15 with only the top or bottom pair, which has the full height to itself.
    r = std::min({r, w * 0.5f, corners == Corners::all ? h * 0.5f : h});
    if (r < 0.5f) {
        path_.push_back(a);
        path_.emplace_back(b.x, a.y);
        path_.push_back(b);
        path_.emplace_back(a.x, b.y);
        return;
    }
    float top = corners != Corners::bottom ? r : 0.0f;
    float bottom = corners != Corners::top ? r : 0.0f;
    // clockwise on screen from the top left
    if (top > 0) {
        arcPath_(glm::vec2(a.x + top, a.y + top), top, kPi, kPi * 1.5f);
        arcPath_(glm::vec2(b.x - top, a.y + top), top, kPi * 1.5f, kPi * 2.0f);
    } else {
        point_(a);
        point_(glm::vec2(b.x, a.y));
    }
    if (bottom > 0) {
        arcPath_(glm::vec2(b.x - bottom, b.y - bottom), bottom, 0.0f, kPi * 0.5f);
        arcPath_(glm::vec2(a.x + bottom, b.y - bottom), bottom, kPi * 0.5f, kPi);
    } else {
        point_(b);
        point_(glm::vec2(a.x, b.y));
    }
    // `point_` compares only with the point before, so the closing pair is checked here. In a box
    // 20 high with radius 10, the last arc ends where the first began.
    glm::vec2 first = path_.front(), last = path_.back();
    if (path_.size() > 1 && std::fabs(first.x - last.x) < 1e-3f &&
        std::fabs(first.y - last.y) < 1e-3f)
        path_.pop_back();
}

void Painter::fillRect(glm::vec2 a, glm::vec2 b, Colour c, float rounding, Corners corners) {
    // Square corners take the plain quad, which has no fringe and ends exactly at `a` and `b`.
    if (rounding < 0.5f) {
        fillRectGradient(a, b, c, c, c, c);
        return;
    }
    roundedPath_(a, b, rounding, corners);
    fillConvex(path_.data(), static_cast<int>(path_.size()), c);
}

void Painter::fillRectGradient(glm::vec2 a, glm::vec2 b, Colour topLeft, Colour topRight,
                               Colour bottomRight, Colour bottomLeft) {
    uint32_t i = vertex_(a, topLeft);
    vertex_(glm::vec2(b.x, a.y), topRight);
    vertex_(b, bottomRight);
    vertex_(glm::vec2(a.x, b.y), bottomLeft);
    indices_.insert(indices_.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void Painter::strokeRect(glm::vec2 a, glm::vec2 b, Colour c, float rounding, float thickness) {
    // Half a point inward puts the line's middle on pixel centres at one pixel per point, so a
    // one-point outline from whole coordinates fills a single row inside the box.
    roundedPath_(a + glm::vec2(0.5f), b - glm::vec2(0.5f), rounding, Corners::all);
    stroke(path_.data(), static_cast<int>(path_.size()), true, c, thickness);
}

void Painter::circlePath_(glm::vec2 centre, float radius) {
    path_.clear();
    int n = segments_(radius, 2.0f * kPi);
    // Stops short of the full turn, because the closed shapes join the last point to the first
    // themselves.
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        path_.emplace_back(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius);
    }
}

void Painter::fillCircle(glm::vec2 centre, float radius, Colour c) {
    if (radius <= 0)
        return;
    circlePath_(centre, radius);
    fillConvex(path_.data(), static_cast<int>(path_.size()), c);
}

void Painter::strokeCircle(glm::vec2 centre, float radius, Colour c, float thickness) {
    radius -= 0.5f;
    if (radius <= 0)
        return;
    circlePath_(centre, radius);
    stroke(path_.data(), static_cast<int>(path_.size()), true, c, thickness);
}

void Painter::line(glm::vec2 a, glm::vec2 b, Colour c, float thickness) {
    glm::vec2 points[2] = {a + glm::vec2(0.5f), b + glm::vec2(0.5f)};
    stroke(points, 2, false, c, thickness);
}

void Painter::strokeArc(glm::vec2 centre, float radius, float from, float to, Colour c,
                        float thickness) {
    path_.clear();
    arcPath_(centre, radius, from, to);
    stroke(path_.data(), static_cast<int>(path_.size()), false, c, thickness);
}

void Painter::fillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Colour colour) {
    glm::vec2 points[3] = {a, b, c};
    fillConvex(points, 3, colour);
}

void Painter::fillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Colour colour) {
    glm::vec2 points[4] = {a, b, c, d};
    fillConvex(points, 4, colour);
}

void Painter::fillConvex(const glm::vec2* p, int n, Colour c) {
    if (n < 3 || (c >> 24) == 0)
        return;
    // the normals point out of the shape whichever way round its points run
    float area = 0;
    // Twice the signed area: a 10 by 10 square listed clockwise on screen gives 200, and
    // `normalOf` already points outward; the other way round gives -200 and flips the normals.
    for (int i = 0; i < n; ++i) {
        glm::vec2 q = p[(i + 1) % n];
        area += p[i].x * q.y - q.x * p[i].y;
    }
    float out = area >= 0 ? 1.0f : -1.0f;
    normals_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        normals_[static_cast<size_t>(i)] = normalOf(p[i], p[(i + 1) % n]) * out;

    // an inner ring in the colour and an outer one a pixel further out, transparent
    const Colour clear = c & 0x00FFFFFFu;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        glm::vec2 m = mitre(normals_[static_cast<size_t>((i + n - 1) % n)],
                            normals_[static_cast<size_t>(i)]) *
                      (fringe_ * 0.5f);
        // Inner points land on even indices and outer ones on odd, which the fan and the ring
        // below rely on. The fade straddles the true edge, half a pixel either side.
        vertex_(p[i] - m, c);
        vertex_(p[i] + m, clear);
    }
    for (int i = 2; i < n; ++i)
        indices_.insert(indices_.end(), {base, base + static_cast<uint32_t>(2 * (i - 1)),
                                         base + static_cast<uint32_t>(2 * i)});
    for (int i = 0; i < n; ++i) {
        uint32_t j = static_cast<uint32_t>((i + 1) % n);
        uint32_t in0 = base + 2 * static_cast<uint32_t>(i), out0 = in0 + 1;
        uint32_t in1 = base + 2 * j, out1 = in1 + 1;
        indices_.insert(indices_.end(), {in0, out0, out1, in0, out1, in1});
    }
}

void Painter::stroke(const glm::vec2* p, int n, bool closed, Colour c, float thickness) {
    if (n < 2 || (c >> 24) == 0 || thickness <= 0)
        return;
    const int edges = closed ? n : n - 1;
    normals_.resize(static_cast<size_t>(edges));
    for (int i = 0; i < edges; ++i)
        normals_[static_cast<size_t>(i)] = normalOf(p[i], p[(i + 1) % n]);

    // a solid core and a pixel of fringe each side; a line thinner than the fringe is a fainter one
    float core = 0;
    Colour solid = c;
    if (thickness > fringe_)
        core = (thickness - fringe_) * 0.5f;
    else
        solid = fade(c, thickness / fringe_);
    const float outer = core + fringe_;
    const Colour clear = c & 0x00FFFFFFu;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        glm::vec2 n0, n1;
        if (closed) {
            n0 = normals_[static_cast<size_t>((i + n - 1) % n)];
            n1 = normals_[static_cast<size_t>(i)];
        } else {
            // The ends of an open line have one edge only, so it counts twice and the line is cut
            // square there.
            n0 = normals_[static_cast<size_t>(std::max(i - 1, 0))];
            n1 = normals_[static_cast<size_t>(std::min(i, edges - 1))];
        }
        glm::vec2 m = mitre(n0, n1);
        vertex_(p[i] + m * outer, clear);
        vertex_(p[i] + m * core, solid);
        vertex_(p[i] - m * core, solid);
        vertex_(p[i] - m * outer, clear);
    }
    for (int i = 0; i < edges; ++i) {
        // Four vertices per point make three strips along each edge: fringe, core, fringe. The
        // remainder wraps only for closed shapes.
        uint32_t a = base + 4 * static_cast<uint32_t>(i);
        uint32_t b = base + 4 * static_cast<uint32_t>((i + 1) % n);
        for (uint32_t k = 0; k < 3; ++k)
            indices_.insert(indices_.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
    }
}

void Painter::text(const FontFace& face, float size, glm::vec2 at, Colour c, const char* begin,
                   const char* end) {
    if (!fonts_ || size <= 0 || (c >> 24) == 0)
        return;
    if (begin != end && (smallestText_ == 0 || size * pixelsPerPoint_ < smallestText_))
        smallestText_ = size * pixelsPerPoint_;
    // laid out in framebuffer pixels, so the baseline and the start sit on whole pixels
    const float ppp = pixelsPerPoint_;
    const float k = size * ppp / face.pixelHeight; // drawn pixels per baked pixel
    const float iw = 1.0f / static_cast<float>(fonts_->width());
    const float ih = 1.0f / static_cast<float>(fonts_->height());
    // Only the start and the baseline are rounded; later glyphs keep fractional positions, so
    // rounding errors do not add up along the line.
    float pen = std::round(at.x * ppp);
    const float baseline = std::round(at.y * ppp + face.ascent * k);
    for (const char* s = begin; s < end;) {
        // `nextCodepoint` moves `s` on, which is the loop's only progress.
        const Glyph& g = fonts_->glyph(face, nextCodepoint(s, end));
        // A glyph with an empty box draws nothing but still advances the pen below.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            glm::vec2 a((pen + g.left * k) / ppp, (baseline + g.top * k) / ppp);
            glm::vec2 b((pen + g.right * k) / ppp, (baseline + g.bottom * k) / ppp);
            glm::vec2 ua(static_cast<float>(g.x0) * iw, static_cast<float>(g.y0) * ih);
            glm::vec2 ub(static_cast<float>(g.x1) * iw, static_cast<float>(g.y1) * ih);
            uint32_t i = static_cast<uint32_t>(vertices_.size());
            vertices_.push_back({a, ua, c});
            vertices_.push_back({glm::vec2(b.x, a.y), glm::vec2(ub.x, ua.y), c});
            vertices_.push_back({b, ub, c});
            vertices_.push_back({glm::vec2(a.x, b.y), glm::vec2(ua.x, ub.y), c});
            indices_.insert(indices_.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        }
        pen += g.advance * k;
    }
}

} // namespace garrison
