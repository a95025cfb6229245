/*
 * Decodes UTF-8, bakes a regular and a bold typeface at several sizes into one coverage texture in
 * memory, and measures and breaks lines with the baked advances. prepare() has to succeed before
 * pick() gives a face, and the other queries take that face. Each face owns one run of slots in a
 * shared glyph table, so a lookup is the run's start plus an index worked out from the code point.
 * A successful bake replaces the table and the faces' numbers together and raises the generation,
 * which tells whoever uploaded the texture that it is out of date.
 */
#include "app/screens/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace garrison {

namespace {

// Latin-1 for "Coins: 1,250" and "Ä" in a player's name, and the dashes, quotes and ellipsis of
// the texts.
struct CodeRange {
    uint32_t first, count;
};
// Inclusive, these are 0x20 to 0xFF and 0x2013 to 0x2026. Their order sets the slots within a
// face, and glyphIndex's fallback needs the range from 0x20 to come first.
constexpr CodeRange kRanges[] = {{0x20, 0xE0}, {0x2013, 0x14}};
constexpr int kRangeCount = sizeof kRanges / sizeof kRanges[0];
// 224 + 20 = 244 slots a face; the sum is written out by hand and has to change with kRanges.
constexpr int kGlyphsPerFace = 0xE0 + 0x14;
constexpr int kPadding = 1;
constexpr int kWhiteRows = 4; // below the packed glyphs: the solid block

// Walks the ranges, adding up the slots of those passed: 'A' (0x41) gives 33, and 0x2026 gives 224
// + 19 = 243, the last slot. Anything outside both gets the slot of '?', 31, so the result always
// lies within a face's run.
int glyphIndex(uint32_t c) {
    int base = 0;
    for (const CodeRange& r : kRanges) {
        if (c >= r.first && c < r.first + r.count)
            return base + static_cast<int>(c - r.first);
        base += static_cast<int>(r.count);
    }
    return '?' - 0x20;
}

bool readFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

} // namespace

// Needs at < end, because the lead byte is read before any check. That byte tells how many
// continuation bytes follow: 0xC3 0x84 gives more = 1, keeps 3 from the lead, and (3 << 6) | 4 =
// 0xC4, 'Ä'.
uint32_t nextCodepoint(const char*& at, const char* end) {
    auto byte = [](const char* p) { return static_cast<uint32_t>(static_cast<unsigned char>(*p)); };
    uint32_t c = byte(at);
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    // A stray continuation byte, or a sequence that runs past the end, uses up one byte, so a
    // caller's loop always moves forward.
    if (more < 0 || end - at <= more) {
        ++at;
        return more == 0 ? c : 0xFFFD;
    }
    uint32_t v = more == 0 ? c : c & (0x3Fu >> more);
    for (int i = 1; i <= more; ++i) {
        uint32_t b = byte(at + i);
        if ((b & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        v = (v << 6) | (b & 0x3F);
    }
    at += more + 1;
    return v;
}

bool FontAtlas::prepare(float pixelsPerUnit) {
    if (pixelsPerUnit <= 0)
        return false;
    // a few per cent either way is not worth a new atlas (a window being dragged larger)
    if (pixelsPerUnit_ > 0 && std::fabs(pixelsPerUnit / pixelsPerUnit_ - 1.0f) < 0.04f)
        return false;
    // Stored before the attempt, so a scale that fails is not tried again on each call. Skipped
    // calls leave it alone, so small steps add up: after 1.0, 1.03 is skipped and 1.05 bakes.
    pixelsPerUnit_ = pixelsPerUnit;
    if (!filesRead_) {
        filesRead_ = true;
        if (!readFile(kFontRegular, regularFile_) || !readFile(kFontBold, boldFile_)) {
            notice_ = std::string("cannot read ") + kFontRegular + " or " + kFontBold +
                      " (Debian's fonts-dejavu-core): the screens show no words";
            regularFile_.clear();
            boldFile_.clear();
        }
    }
    if (regularFile_.empty())
        return false;
    // A screen too large for the largest texture gets its words baked a little smaller and drawn
    // scaled up: softer, but there.
    for (float scale = pixelsPerUnit; scale > 0.25f && !regularFile_.empty(); scale *= 0.8f)
        if (bake_(scale))
            return true;
    return false;
}

bool FontAtlas::bake_(float pixelsPerUnit) {
    stbtt_fontinfo fonts[2];
    const std::vector<unsigned char>* files[2] = {&regularFile_, &boldFile_};
    for (int f = 0; f < 2; ++f) {
        int offset = stbtt_GetFontOffsetForIndex(files[f]->data(), 0);
        if (offset < 0 || !stbtt_InitFont(&fonts[f], files[f]->data(), offset)) {
            notice_ = std::string("cannot read the typeface in ") +
                      (f == 0 ? kFontRegular : kFontBold) + ": the screens show no words";
            // Clearing the file ends prepare()'s retries, as a smaller scale cannot mend a file
            // that does not parse.
            regularFile_.clear();
            return false;
        }
    }

    // every face's glyphs in one table, each face's ranges pointing into it
    constexpr int kFaces = kRegular + kBold;
    // Regular faces take the first five runs and bold ones the rest. The ranges hold pointers into
    // this vector, so it must not be resized before the glyphs are rendered.
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(kFaces) * kGlyphsPerFace);
    stbtt_pack_range ranges[kFaces][kRangeCount];
    FontFace* faces[kFaces];
    float heights[kFaces];
    double area = 0;
    for (int i = 0; i < kFaces; ++i) {
        bool bold = i >= kRegular;
        faces[i] = bold ? &bold_[i - kRegular] : &regular_[i];
        heights[i] = std::max(
            6.0f, std::round((bold ? kBoldSizes[i - kRegular] : kRegularSizes[i]) * pixelsPerUnit));
        int offset = i * kGlyphsPerFace;
        for (int r = 0; r < kRangeCount; ++r) {
            stbtt_pack_range& range = ranges[i][r];
            range = {};
            range.font_size = heights[i];
            range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[r].first);
            range.num_chars = static_cast<int>(kRanges[r].count);
            range.chardata_for_range = packed.data() + offset;
            offset += static_cast<int>(kRanges[r].count);
        }
        area += static_cast<double>(heights[i]) * heights[i] * kGlyphsPerFace;
    }

    // Small faces are sampled twice across for smoother edges; large ones gain nothing by it.
    auto oversample = [&](int i) { return heights[i] < 36.0f ? 2u : 1u; };
    // about square, the glyphs taking some a fifth of the squares their heights make
    int width = 256;
    // At one pixel per unit the squares sum to about 3.99 million, a fifth is some 798,000, and
    // the width goes 256, 512, 1024.
    while (width < maxSize_ && static_cast<double>(width) * width < area * 0.2)
        width *= 2;
    std::vector<stbrp_rect> rects(static_cast<size_t>(kFaces) * kGlyphsPerFace);
    for (int height = 256; height + kWhiteRows <= maxSize_; height *= 2) {
        pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height + kWhiteRows), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels_.data(), width, height, width, kPadding, nullptr))
            break;
        int count = 0;
        for (int i = 0; i < kFaces; ++i) {
            // The rectangle sizes depend on the oversampling, so it must be the same here and when
            // rendering below.
            stbtt_PackSetOversampling(&pack, oversample(i), 1);
            count += stbtt_PackFontRangesGatherRects(&pack, &fonts[i >= kRegular ? 1 : 0],
                                                     ranges[i], kRangeCount, rects.data() + count);
        }
        stbtt_PackFontRangesPackRects(&pack, rects.data(), count);
        bool all = std::all_of(rects.begin(), rects.begin() + count,
                               [](const stbrp_rect& r) { return r.was_packed; });
        if (!all) {
            stbtt_PackEnd(&pack);
            continue;
        }
        int at = 0;
        for (int i = 0; i < kFaces; ++i) {
            stbtt_PackSetOversampling(&pack, oversample(i), 1);
            const stbtt_fontinfo& font = fonts[i >= kRegular ? 1 : 0];
            int n = 0;
            for (int r = 0; r < kRangeCount; ++r)
                n += ranges[i][r].num_chars;
            stbtt_PackFontRangesRenderIntoRects(&pack, &font, ranges[i], kRangeCount,
                                                rects.data() + at);
            at += n;
        }
        stbtt_PackEnd(&pack);

        // the solid block under the glyphs
        for (int y = height + 1; y < height + kWhiteRows - 1; ++y)
            for (int x = 1; x < 3; ++x)
                pixels_[static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(x)] = 255;
        width_ = width;
        height_ = height + kWhiteRows;
        // The corner where the four solid texels meet (columns 1 and 2, rows height + 1 and height
        // + 2), so linear filtering around it mixes in nothing but full coverage.
        whiteUv_ = glm::vec2(2.0f / static_cast<float>(width_),
                             (static_cast<float>(height) + 2.0f) / static_cast<float>(height_));

        glyphs_.assign(packed.size(), Glyph{});
        for (size_t g = 0; g < packed.size(); ++g) {
            const stbtt_packedchar& p = packed[g];
            glyphs_[g] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
        }
        for (int i = 0; i < kFaces; ++i) {
            const stbtt_fontinfo& font = fonts[i >= kRegular ? 1 : 0];
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
            faces[i]->pixelHeight = heights[i];
            faces[i]->ascent =
                static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&font, heights[i]);
            faces[i]->firstGlyph = i * kGlyphsPerFace;
        }
        baked_ = true;
        ++generation_;
        notice_.clear();
        return true;
    }
    notice_ = "the typefaces do not fit a texture of " + std::to_string(maxSize_) +
              " texels at this window's size";
    return false;
}

// Shrinking a larger face is preferred to stretching a smaller one. Half a unit of tolerance lets
// 22.4 use 22, while 23 takes 26; past the largest size the last face serves, so bold 100 gets 80.
const FontFace* FontAtlas::pick(bool bold, float referenceSize) const {
    if (!baked_)
        return nullptr;
    const float* sizes = bold ? kBoldSizes : kRegularSizes;
    const FontFace* faces = bold ? bold_ : regular_;
    int n = bold ? kBold : kRegular;
    for (int i = 0; i < n; ++i)
        if (sizes[i] >= referenceSize - 0.5f)
            return &faces[i];
    return &faces[n - 1];
}

const Glyph& FontAtlas::glyph(const FontFace& face, uint32_t codepoint) const {
    return glyphs_[static_cast<size_t>(face.firstGlyph) +
                   static_cast<size_t>(glyphIndex(codepoint))];
}

float FontAtlas::measure(const FontFace& face, float size, const char* begin,
                         const char* end) const {
    float pen = 0;
    for (const char* s = begin; s < end;)
        pen += glyph(face, nextCodepoint(s, end)).advance;
    return pen * size / face.pixelHeight;
}

// The result points at the space or newline itself, not past it, so the caller has to skip it
// before asking for the next line.
const char* FontAtlas::wrap(const FontFace& face, float size, const char* begin, const char* end,
                            float width) const {
    const float scale = size / face.pixelHeight;
    float pen = 0;
    const char* lastBreak = nullptr; // after the last whole word that fitted
    bool inWord = false;
    for (const char* s = begin; s < end;) {
        if (*s == '\n')
            return s;
        const char* at = s;
        uint32_t c = nextCodepoint(s, end);
        bool space = c == ' ' || c == '\t';
        if (space && inWord)
            lastBreak = at;
        inWord = !space;
        pen += glyph(face, c).advance * scale;
        // Spaces never cause a break, so trailing ones may hang past the width.
        if (!space && pen > width) {
            if (lastBreak)
                return lastBreak;
            return at; // a word wider than the line breaks where it stops fitting
        }
    }
    return end;
}

} // namespace garrison
