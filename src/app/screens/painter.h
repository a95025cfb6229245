#pragma once
// The screens' 2D drawing: panels, rounded rectangles, circles, lines, arcs and text, each turned
// into triangles of one vertex list that the GL pass draws in a single call (solid shapes sample
// a fully covered block of the font atlas, so one texture serves both). Shapes are in points,
// top left origin, y down; their edges get a one-pixel fading fringe, so they look smooth
// without multisampling. The lists keep their capacity from frame to frame: after the first
// few frames drawing allocates nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace garrison {

class FontAtlas;
struct FontFace;

// Red, green, blue and alpha, a byte each, red in the lowest byte (the vertex layout).
using Colour = uint32_t;
constexpr Colour rgba(int r, int g, int b, int a = 255) {
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16 |
           static_cast<Colour>(a) << 24;
}
// `c` with its alpha multiplied by `f` (0..1).
Colour fade(Colour c, float f);

struct ScreenVertex {
    glm::vec2 at;
    glm::vec2 uv;
    Colour colour;
};

class Painter {
public:
    enum class Corners { all, top, bottom };

    // Starts a frame `width` by `height` points, each `pixelsPerPoint` framebuffer pixels, drawn
    // with the atlas's text (null: no words). Forgets the last frame's shapes.
    void begin(float width, float height, float pixelsPerPoint, const FontAtlas* fonts);

    void fillRect(glm::vec2 a, glm::vec2 b, Colour c, float rounding = 0,
                  Corners corners = Corners::all);
    // Colours at the top left, top right, bottom right and bottom left corners, blended between.
    void fillRectGradient(glm::vec2 a, glm::vec2 b, Colour topLeft, Colour topRight,
                          Colour bottomRight, Colour bottomLeft);
    void strokeRect(glm::vec2 a, glm::vec2 b, Colour c, float rounding, float thickness);
    void fillCircle(glm::vec2 centre, float radius, Colour c);
    void strokeCircle(glm::vec2 centre, float radius, Colour c, float thickness);
    void line(glm::vec2 a, glm::vec2 b, Colour c, float thickness);
    // The arc from angle `from` to `to` (radians, clockwise on screen from +x).
    void strokeArc(glm::vec2 centre, float radius, float from, float to, Colour c, float thickness);
    void fillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Colour colour);
    void fillQuad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Colour colour); // convex
    void fillConvex(const glm::vec2* points, int count, Colour c);
    void stroke(const glm::vec2* points, int count, bool closed, Colour c, float thickness);

    // [begin, end) of UTF-8 text with its top left at `at`, `size` points high, on one line.
    void text(const FontFace& face, float size, glm::vec2 at, Colour c, const char* begin,
              const char* end);

    float width() const { return width_; }
    float height() const { return height_; }
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    const FontAtlas* fonts() const { return fonts_; }
    // The height of the smallest words drawn since `begin`, in framebuffer pixels; 0 for none.
    // What a player has to read at this window size.
    float smallestText() const { return smallestText_; }
    const std::vector<ScreenVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    void roundedPath_(glm::vec2 a, glm::vec2 b, float rounding, Corners corners);
    void circlePath_(glm::vec2 centre, float radius); // path_ round a whole circle
    void arcPath_(glm::vec2 centre, float radius, float from, float to);
    void point_(glm::vec2 p);
    int segments_(float radius, float sweep) const;
    uint32_t vertex_(glm::vec2 at, Colour c) {
        vertices_.push_back({at, white_, c});
        return static_cast<uint32_t>(vertices_.size() - 1);
    }

    std::vector<ScreenVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<glm::vec2> path_, normals_; // scratch
    const FontAtlas* fonts_ = nullptr;
    glm::vec2 white_{0.0f};
    float width_ = 0, height_ = 0, pixelsPerPoint_ = 1, fringe_ = 1;
    float smallestText_ = 0;
};

} // namespace garrison
