#pragma once
// The interface's typefaces: DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core,
// baked into Dear ImGui's atlas at the exact pixel sizes the current window needs, so text is
// sharp at every window size and on high-DPI screens. Without the files (a machine without the
// package) the interface falls back to ImGui's own font.
#include <imgui.h>

namespace garrison {

inline constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class Fonts {
public:
    // Rebakes the atlas when `pixelsPerUnit` (window pixels per reference pixel, the framebuffer
    // scale included) changed noticeably. True when the atlas was rebuilt: the renderer's font
    // texture must then be made again. Call between frames.
    bool prepare(ImFontAtlas& atlas, float pixelsPerUnit);
    // The face baked nearest above `referenceSize` (reference pixels), or ImGui's current font
    // when nothing was baked.
    ImFont* pick(bool bold, float referenceSize) const;
    bool baked() const { return baked_; }

    // Reference sizes baked, in rising order.
    static constexpr float kRegularSizes[] = {14, 18, 22, 26, 32};
    static constexpr float kBoldSizes[] = {18, 22, 26, 32, 40, 56, 80};

private:
    static constexpr int kRegular = sizeof kRegularSizes / sizeof kRegularSizes[0];
    static constexpr int kBold = sizeof kBoldSizes / sizeof kBoldSizes[0];
    ImFont* regular_[kRegular] = {};
    ImFont* bold_[kBold] = {};
    float pixelsPerUnit_ = 0;
    bool baked_ = false;
};

} // namespace garrison
