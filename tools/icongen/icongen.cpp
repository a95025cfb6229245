// Draws the game's icon: a sand crosshair with a rust centre on an olive tile, the palette of the
// game's own screens. The same few shapes become the scalable SVG and, through a small
// supersampling rasteriser, the PNGs at the sizes desktops ask for.
//
//   icongen OUTDIR   writes OUTDIR/garrison.svg and OUTDIR/<N>x<N>/garrison.png
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

namespace fs = std::filesystem;

constexpr double kUnits = 256; // the design's square, in SVG user units

struct Colour {
    double r, g, b;
    std::string hex() const {
        char s[8];
        std::snprintf(s, sizeof s, "#%02x%02x%02x", int(std::lround(r * 255)),
                      int(std::lround(g * 255)), int(std::lround(b * 255)));
        return s;
    }
};

constexpr Colour kOlive{0.33, 0.40, 0.21}, kEdge{0.20, 0.24, 0.12}, kSand{0.86, 0.78, 0.56},
    kRust{0.76, 0.33, 0.16};

// One filled shape; `inside` says whether a point of the design square is in it.
struct Shape {
    enum Kind { roundedSquare, ring, bar, disc } kind;
    double a, b, c, d, e; // by kind: see inside() and svg()
    Colour colour;

    bool inside(double x, double y) const {
        switch (kind) {
        case roundedSquare: { // inset a, corner radius b
            double lo = a + b, hi = kUnits - a - b;
            double dx = std::max({lo - x, 0.0, x - hi}), dy = std::max({lo - y, 0.0, y - hi});
            return x >= a && x <= kUnits - a && y >= a && y <= kUnits - a &&
                   dx * dx + dy * dy <= b * b;
        }
        case ring: { // centre (a, b), radius c, width d
            double r = std::hypot(x - a, y - b);
            return r >= c - d / 2 && r <= c + d / 2;
        }
        case bar: // from (a, b), width c, height d
            return x >= a && x <= a + c && y >= b && y <= b + d;
        case disc: // centre (a, b), radius c
            return std::hypot(x - a, y - b) <= c;
        }
        return false;
    }

    std::string svg() const {
        char s[256];
        switch (kind) {
        case roundedSquare:
            std::snprintf(
                s, sizeof s,
                "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"/>", a, a,
                kUnits - 2 * a, kUnits - 2 * a, b, colour.hex().c_str());
            break;
        case ring:
            std::snprintf(
                s, sizeof s,
                "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"/>",
                a, b, c, colour.hex().c_str(), d);
            break;
        case bar:
            std::snprintf(s, sizeof s,
                          "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>", a, b,
                          c, d, colour.hex().c_str());
            break;
        case disc:
            std::snprintf(s, sizeof s, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>", a, b,
                          c, colour.hex().c_str());
            break;
        }
        return s;
    }
};

// Back to front.
std::vector<Shape> design() {
    const double mid = kUnits / 2, tick = 26, gap = 60, thick = 16;
    return {
        {Shape::roundedSquare, 8, 48, 0, 0, 0, kEdge},
        {Shape::roundedSquare, 18, 40, 0, 0, 0, kOlive},
        {Shape::ring, mid, mid, 66, 16, 0, kSand},
        // the four ticks cross the ring, pointing at the centre
        {Shape::bar, mid - thick / 2, mid - gap - tick - 14, thick, tick + 14, 0, kSand},
        {Shape::bar, mid - thick / 2, mid + gap, thick, tick + 14, 0, kSand},
        {Shape::bar, mid - gap - tick - 14, mid - thick / 2, tick + 14, thick, 0, kSand},
        {Shape::bar, mid + gap, mid - thick / 2, tick + 14, thick, 0, kSand},
        {Shape::disc, mid, mid, 17, 0, 0, kRust},
    };
}

bool writeSvg(const fs::path& file, const std::vector<Shape>& shapes) {
    std::ofstream out(file, std::ios::binary);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : shapes)
        out << "  " << s.svg() << "\n";
    out << "</svg>\n";
    return bool(out);
}

// 8x8 samples a pixel: edges as smooth as the SVG's at every size.
bool writePng(const fs::path& file, const std::vector<Shape>& shapes, int size) {
    constexpr int kSamples = 8;
    std::vector<unsigned char> rgba(size_t(size) * size_t(size) * 4);
    const double step = kUnits / size;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            std::array<double, 4> sum{}; // premultiplied
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    double x = (px + (sx + 0.5) / kSamples) * step,
                           y = (py + (sy + 0.5) / kSamples) * step;
                    const Shape* top = nullptr;
                    for (const Shape& s : shapes)
                        if (s.inside(x, y))
                            top = &s;
                    if (top) {
                        sum[0] += top->colour.r;
                        sum[1] += top->colour.g;
                        sum[2] += top->colour.b;
                        sum[3] += 1;
                    }
                }
            unsigned char* p = &rgba[(size_t(py) * size_t(size) + size_t(px)) * 4];
            const double alpha = sum[3] / (kSamples * kSamples);
            for (int c = 0; c < 3; ++c)
                p[c] =
                    static_cast<unsigned char>(alpha > 0 ? std::lround(255 * sum[c] / sum[3]) : 0);
            p[3] = static_cast<unsigned char>(std::lround(255 * alpha));
        }
    return stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: icongen OUTDIR\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    const std::vector<Shape> shapes = design();
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!writeSvg(out / "garrison.svg", shapes)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", (out / "garrison.svg").c_str());
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size));
        fs::create_directories(dir, ec);
        if (!writePng(dir / "garrison.png", shapes, size)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", (dir / "garrison.png").c_str());
            return 1;
        }
    }
    return 0;
}
