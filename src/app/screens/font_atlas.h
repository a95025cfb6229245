#pragma once
// The screens' typefaces: DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core,
// rasterised by stb_truetype into one atlas (placed by stb_rect_pack) at the exact pixel sizes
// the current window needs, so text is sharp at every window size and on high-DPI screens. The
// atlas is plain memory: the GL pass uploads it, and a test can measure words without a window.
// Without the files (a machine without the package) nothing is baked and no words are drawn.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace garrison {

inline constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One glyph as baked: where it sits in the atlas (texels) and, in baked pixels from the pen on
// the baseline, the rectangle it covers and how far it moves the pen.
struct Glyph {
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float advance = 0;
};

// A typeface baked at one pixel height (the height from the highest ascender to the lowest
// descender, as stb_truetype's ScaleForPixelHeight counts it).
struct FontFace {
    float pixelHeight = 0;
    float ascent = 0;   // baked pixels above the baseline
    int firstGlyph = 0; // into FontAtlas's glyph table
};

class FontAtlas {
public:
    // Bakes the faces for `pixelsPerUnit` (framebuffer pixels per reference pixel), unless the
    // atlas already holds them within a few per cent. True when it baked: the texture must be
    // uploaded again (generation() changed). Without the font files it bakes nothing, once, and
    // says so in notice().
    bool prepare(float pixelsPerUnit);
    // The largest texture side the GL takes (GL_MAX_TEXTURE_SIZE; 2048 is all OpenGL ES 3.0
    // promises). The next bake keeps within it. 8192 until set.
    void limitSize(int texels) { maxSize_ = texels > 0 ? texels : maxSize_; }
    // The face baked nearest above `referenceSize` (reference pixels); null when nothing is.
    const FontFace* pick(bool bold, float referenceSize) const;
    bool baked() const { return baked_; }
    // Why nothing was baked ("" when all is well).
    const std::string& notice() const { return notice_; }

    // The glyph drawn for a code point: the character itself when the atlas has it, else '?'.
    const Glyph& glyph(const FontFace& face, uint32_t codepoint) const;
    // The width in points of [begin, end) drawn `size` points high.
    float measure(const FontFace& face, float size, const char* begin, const char* end) const;
    // Where a line of [begin, end) drawn `size` points high breaks to fit `width` points: after
    // the last whole word that fits (at a newline at the latest), or inside a word longer than
    // the whole width. Returns `begin` only when not even one character fits.
    const char* wrap(const FontFace& face, float size, const char* begin, const char* end,
                     float width) const;

    // The single-channel coverage texture, `width()` by `height()` texels, rows top down. A
    // small block of it is fully covered, for solid shapes (whiteUv()).
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    glm::vec2 whiteUv() const { return whiteUv_; }
    unsigned generation() const { return generation_; }

    // Reference sizes baked, in rising order.
    static constexpr float kRegularSizes[] = {14, 18, 22, 26, 32};
    static constexpr float kBoldSizes[] = {18, 22, 26, 32, 40, 56, 80};

private:
    static constexpr int kRegular = sizeof kRegularSizes / sizeof kRegularSizes[0];
    static constexpr int kBold = sizeof kBoldSizes / sizeof kBoldSizes[0];
    bool bake_(float pixelsPerUnit);

    FontFace regular_[kRegular];
    FontFace bold_[kBold];
    std::vector<Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    std::vector<unsigned char> regularFile_, boldFile_;
    int width_ = 0, height_ = 0;
    int maxSize_ = 8192;
    glm::vec2 whiteUv_{0.0f};
    float pixelsPerUnit_ = 0;
    unsigned generation_ = 0;
    bool baked_ = false;
    bool filesRead_ = false;
    std::string notice_;
};

// The next code point of UTF-8 text at `*at`, which it moves past it; a malformed byte reads
// as U+FFFD and moves one byte.
uint32_t nextCodepoint(const char*& at, const char* end);

} // namespace garrison
