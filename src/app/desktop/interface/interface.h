#pragma once
// The on-screen interface of the desktop window, drawn with Dear ImGui's draw lists from the
// scenes' own elements: every shown object under a root `Canvas` (and a shown root object that
// carries a Layout, such as a wave announcement) sits where its Layout puts it, at the 1280x720
// reference resolution scaled to the window, so nothing moves when another element shows or
// hides. Popups (Layout style `popup`) are drawn last, above everything, with the screen dimmed
// behind them, and only the topmost one's buttons take clicks. A click on a button taps its
// object in the next frame, exactly as the console's `press` does.
#include <cstddef>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/desktop/interface/fonts.h"
#include "platform/core/ref.h"
#include "platform/ui/layout.h"

namespace garrison {

class Engine;
class Object;

// A person-readable name for an object, written into `out` (always terminated): "TOpBarPanel"
// reads "Top bar", "gamePanel" "Game", "WatchADHealth" "Watch AD health". A trailing "Panel"
// word is dropped when other words are left. Writes nothing on the heap. A button without a
// label of its own is captioned so.
void readableName(const std::string& name, char* out, std::size_t size);

// The virtual stick under a finger: a ring round where it went down and a knob where it is,
// held inside the ring (`radius` points of travel). Drawn over the game, under the interface.
void drawTouchStick(ImVec2 origin, ImVec2 at, float radius);

class Interface {
public:
    // Between ImGui::NewFrame and ImGui::Render. `width` and `height` are the window's size in
    // ImGui's units (points), as io.DisplaySize holds them.
    void draw(Engine& engine, int width, int height);
    // The typefaces to draw with (ImGui's own font until set).
    void useFonts(const Fonts* fonts) { fonts_ = fonts; }

    // Where the last draw put each button, in screen points, for tests that click them.
    struct Control {
        ObjectRef object;
        ImVec2 min, max;
        int layer = 0; // 0 the screens, n the n-th popup drawn
        bool interactable = true;
    };
    const std::vector<Control>& controls() const { return controls_; }
    // The clickable control drawn at a point (screen points) by the last draw, or none; under a
    // popup only the popup's own.
    const Control* controlAt(ImVec2 at) const;
    // The pointer is over the interface (a panel or a button) or a popup is up: a press there
    // belongs to the interface, not to the game.
    bool capturesPointer() const { return capturesPointer_; }
    // A popup (pause, fail, a refill offer, a result) was up in the last draw: the mouse is the
    // player's to click with, not to look.
    bool modalShown() const { return !modals_.empty(); }

private:
    struct Modal {
        Object* object;
        Box parent; // reference pixels
    };
    void drawTree_(Engine& engine, Object& o, const Box& parent, int layer);
    void drawElement_(Engine& engine, Object& o, const Layout* layout, const Box& box, int layer);
    void drawButton_(Engine& engine, Object& o, const Layout* layout, ImVec2 a, ImVec2 b, int layer);
    void drawLabel_(const char* text, const Layout* layout, ImVec2 a, ImVec2 b, bool bold, bool shadow,
                    ImU32 colour);
    void drawWords_(const char* text, float referenceSize, Layout::Align align, ImVec2 a, ImVec2 b, bool bold,
                    bool shadow, ImU32 colour);
    void drawBanner_(Engine& engine);
    void cover_(ImVec2 a, ImVec2 b);
    ImVec2 px_(glm::vec2 v) const { return ImVec2(v.x * scale_, v.y * scale_); }

    const Fonts* fonts_ = nullptr;
    ImDrawList* list_ = nullptr;
    float scale_ = 1.0f;
    std::vector<Control> controls_;
    std::vector<Modal> modals_;
    std::vector<std::pair<ImVec2, ImVec2>> covers_; // where panels and buttons took the pointer
    ObjectRef hovered_;                             // the control under the pointer last frame
    ObjectRef pressed_;                             // the control the button went down on
    bool capturesPointer_ = false;
};

} // namespace garrison
