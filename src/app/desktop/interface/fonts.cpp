#include "app/desktop/interface/fonts.h"

#include <cmath>
#include <filesystem>

namespace garrison {

bool Fonts::prepare(ImFontAtlas& atlas, float pixelsPerUnit) {
    if (pixelsPerUnit <= 0)
        return false;
    // a few per cent either way is not worth a new atlas (a window being dragged larger)
    if (pixelsPerUnit_ > 0 && std::fabs(pixelsPerUnit / pixelsPerUnit_ - 1.0f) < 0.04f)
        return false;
    bool files = std::filesystem::exists(kFontRegular) && std::filesystem::exists(kFontBold);
    if (!files) {
        pixelsPerUnit_ = pixelsPerUnit;
        return false;
    }
    atlas.Clear();
    // Latin-1 for "Coins: 1,250", "Ä" in a player's name and the typographic quotes of the texts
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0};
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    for (int i = 0; i < kRegular; ++i)
        regular_[i] = atlas.AddFontFromFileTTF(kFontRegular, std::round(kRegularSizes[i] * pixelsPerUnit), &config, ranges);
    for (int i = 0; i < kBold; ++i)
        bold_[i] = atlas.AddFontFromFileTTF(kFontBold, std::round(kBoldSizes[i] * pixelsPerUnit), &config, ranges);
    atlas.Build();
    pixelsPerUnit_ = pixelsPerUnit;
    baked_ = true;
    return true;
}

ImFont* Fonts::pick(bool bold, float referenceSize) const {
    if (!baked_)
        return ImGui::GetFont();
    const float* sizes = bold ? kBoldSizes : kRegularSizes;
    ImFont* const* faces = bold ? bold_ : regular_;
    int n = bold ? kBold : kRegular;
    for (int i = 0; i < n; ++i)
        if (sizes[i] >= referenceSize - 0.5f)
            return faces[i];
    return faces[n - 1];
}

} // namespace garrison
