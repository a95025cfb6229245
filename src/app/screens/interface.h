#pragma once
// The game's screens, drawn on the Painter from the scenes' own elements: every shown object under
// a root `Canvas` (and a shown root object that carries a Layout, such as a wave announcement) sits
// where its Layout puts it, at the 1280x720 reference resolution scaled to the window, so nothing
// moves when another element shows or hides. Popups (Layout style `popup`) are drawn last, above
// everything, with the screen dimmed behind them, and only the topmost one's buttons take clicks. A
// click on a button taps its object in the next frame, exactly as the console's `press` does.
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/screens/painter.h"
#include "platform/core/ref.h"
#include "platform/ui/layout.h"

namespace garrison {

class Engine;
class Object;

// Words in a box: broken into lines at its width, the lines centred on its height and set to
// its left, middle or right. `referenceSize` is the text's height in reference pixels, drawn
// `scale` points each; `shadow` puts a dark copy under them. Nothing without a baked face.
void drawWords(Painter& painter, const char* text, float referenceSize, float scale,
               Layout::Align align, glm::vec2 a, glm::vec2 b, bool bold, bool shadow,
               Colour colour);
// The width in points of one line of words, as drawWords sets it.
float wordsWidth(const Painter& painter, const char* text, float referenceSize, float scale,
                 bool bold);

// A person-readable name for an object, written into `out` (always terminated): "TOpBarPanel"
// reads "Top bar", "gamePanel" "Game", "WatchADHealth" "Watch AD health". A trailing "Panel"
// word is dropped when other words are left. Writes nothing on the heap. A button without a
// label of its own is captioned so.
void readableName(const std::string& name, char* out, std::size_t size);

// The virtual stick under a finger: a ring round where it went down and a knob where it is,
// held inside the ring (`radius` points of travel). Drawn over the game, under the interface.
void drawTouchStick(Painter& painter, glm::vec2 origin, glm::vec2 at, float radius);

// The mouse as the screens see it, in points from the window's top left: where it is, whether
// the left button is down, and whether it went down or up since the last frame drawn. The
// front end fills it from its events and clears the two edges after each frame.
struct ScreenPointer {
    glm::vec2 at{-1e6f, -1e6f};
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool taken = false; // something drawn above the screens (the developer overlay) has it
};

class Interface {
public:
    // Draws the screens into `painter` (already begun for the frame, whose size in points is
    // the window's) and answers the pointer's clicks.
    void draw(Engine& engine, Painter& painter, const ScreenPointer& pointer);

    // Where the last draw put each button, in screen points, for tests that click them.
    struct Control {
        ObjectRef object;
        glm::vec2 min, max;
        int layer = 0; // 0 the screens, n the n-th popup drawn
        bool interactable = true;
    };
    const std::vector<Control>& controls() const { return controls_; }
    // The clickable control drawn at a point (screen points) by the last draw, or none; under a
    // popup only the popup's own.
    const Control* controlAt(glm::vec2 at) const;
    // The pointer is over the interface (a panel or a button) or a popup is up: a press there
    // belongs to the interface, not to the game.
    bool capturesPointer() const { return capturesPointer_; }
    // A popup (pause, fail, a refill offer, a result) was up in the last draw: the mouse is the
    // player's to click with, not to look.
    bool modalShown() const { return !modals_.empty(); }
    // An opaque screen (a `screen` element that is shown, outside any popup) covers the whole
    // window of width x height points: nothing of the world would be seen through it. Asked
    // before the world is drawn, from the scenes as they stand.
    static bool coversView(Engine& engine, float width, float height);

private:
    struct Modal {
        Object* object;
        Box parent; // reference pixels
    };
    void drawTree_(Engine& engine, Object& o, const Box& parent, int layer);
    void drawElement_(Engine& engine, Object& o, const Layout* layout, const Box& box, int layer);
    void drawButton_(Engine& engine, Object& o, const Layout* layout, glm::vec2 a, glm::vec2 b,
                     int layer);
    void drawLabel_(const char* text, const Layout* layout, glm::vec2 a, glm::vec2 b, bool bold,
                    bool shadow, Colour colour);
    void drawBanner_(Engine& engine);
    void cover_(glm::vec2 a, glm::vec2 b);
    glm::vec2 px_(glm::vec2 v) const { return v * scale_; }
    float fontOf_(const Layout& l) const {
        return tall_ ? l.tall.fontSize.value_or(l.fontSize) : l.fontSize;
    }
    Layout::Align alignOf_(const Layout& l) const {
        return tall_ ? l.tall.align.value_or(l.align) : l.align;
    }

    Painter* painter_ = nullptr;
    bool buttonDown_ = false;
    float scale_ = 1.0f;
    bool tall_ = false; // the window is taller than wide: elements take their tall values
    std::vector<Control> controls_;
    std::vector<Modal> modals_;
    std::vector<std::pair<glm::vec2, glm::vec2>>
        covers_;        // where panels and buttons took the pointer
    ObjectRef hovered_; // the control under the pointer last frame
    ObjectRef pressed_; // the control the button went down on
    bool capturesPointer_ = false;
};

} // namespace garrison
