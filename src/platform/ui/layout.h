#pragma once
// Where an interface element sits on the screen and how it looks: anchors, pivot, position and
// size at the reference resolution of 1280x720, scaled to the window. Every element under a
// `Canvas` carries one (`garrison check` refuses one that does not).
//
// Coordinates run from the top left, x to the right and y down, in reference pixels. Each
// anchor is a fraction of the parent's rectangle; where `anchorMin` and `anchorMax` are equal the
// element keeps its `size`, where they differ it stretches between them and `size` is added to
// that span (0 fills it, negative insets it). `position` moves the pivot from the point the
// pivot picks between the anchors; `pivot` is a fraction of the element's own rectangle.
//
// A tall screen (taller than wide: a phone held upright) has a reference of 720x1280 instead, and
// an element may say where it sits there in its `tall` record; what the record leaves out is
// taken from the element's own fields.
#include <cstddef>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/vector_codec.h"

namespace garrison {

class Object;

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;
// The reference screen of a tall window: the wide one turned upright.
inline constexpr float kTallReferenceWidth = 720.0f;
inline constexpr float kTallReferenceHeight = 1280.0f;

class Layout : public Component {
public:
    // How the window draws the element. `automatic` goes by its components: a button, a label,
    // a bar for a slider or a rectangle.
    enum class Style {
        automatic,
        panel,     // a framed panel behind its children
        popup,     // a framed panel that is modal: the screen dims behind it, only it takes clicks
        screen,    // an opaque backdrop over the whole element (splash, loading)
        title,     // large bold text
        hud,       // text with a shadow and no box, readable over the 3D view
        highlight, // a bright frame around its parent (the garage's selected gun)
        bar,       // a rectangle or slider drawn as a filled bar in a frame
    };
    enum class Align { left, center, right };
    // A small picture drawn at the element's left (or filling it when it has nothing else).
    enum class Icon {
        none,
        coin,
        heart,
        medkit,
        pause,
        gear,
        star,
        ammo,
        reload,
        fire,
        swap,
        back,
        play,
        video,
        exit,
        info,
        warning,
        trophy,
        cart
    };
    // What the label shows: its own text (or slider), or a fact of the weapon in hand.
    enum class Shows { self, weaponName, weaponAmmo };

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{100.0f, 30.0f};
    Style style = Style::automatic;
    float fontSize = 24.0f; // reference pixels
    Align align = Align::center;
    Icon icon = Icon::none;
    Shows shows = Shows::self;
    // The words around the shown value: "{}" stands for it ("Coins: {}"). A whole number is
    // written with thousands separated ("1,250"); a slider's value is its percentage of its range.
    std::string format;
    // Drawn greyed, as something out of reach (a gun the balance does not cover). Only the look:
    // a dimmed button still takes clicks and answers them. The game sets it; scenes may too.
    bool dimmed = false;

    // Where the element sits on a tall screen: each value given replaces the one above there.
    struct Tall {
        std::optional<glm::vec2> anchorMin, anchorMax, pivot, position, size;
        std::optional<float> fontSize;
        std::optional<Align> align;
        bool any() const {
            return anchorMin || anchorMax || pivot || position || size || fontSize || align;
        }
        static void describe(Describer<Tall>& d);
    };
    Tall tall;

    // The values that place the element and set its words on a screen of one shape.
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        float fontSize;
        Align align;
    };
    Placement placement(bool tallScreen) const;

    static void describe(Describer<Layout>& d);
};

GARRISON_ENUM(Layout::Style, {"automatic", 0}, {"panel", 1}, {"popup", 2}, {"screen", 3},
              {"title", 4}, {"hud", 5}, {"highlight", 6}, {"bar", 7});
GARRISON_ENUM(Layout::Align, {"left", 0}, {"center", 1}, {"right", 2});
GARRISON_ENUM(Layout::Icon, {"none", 0}, {"coin", 1}, {"heart", 2}, {"medkit", 3}, {"pause", 4},
              {"gear", 5}, {"star", 6}, {"ammo", 7}, {"reload", 8}, {"fire", 9}, {"swap", 10},
              {"back", 11}, {"play", 12}, {"video", 13}, {"exit", 14}, {"info", 15},
              {"warning", 16}, {"trophy", 17}, {"cart", 18});
GARRISON_ENUM(Layout::Shows, {"self", 0}, {"weaponName", 1}, {"weaponAmmo", 2});

// A screen rectangle, top left and bottom right.
struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 size() const { return max - min; }
};

// Where `layout` puts its element inside `parent`, both in reference pixels, on a wide screen or
// (`tallScreen`) with the element's tall values.
Box placeIn(const Layout& layout, const Box& parent, bool tallScreen = false);

// A window taller than wide lays its screens out with their tall values, on the tall reference.
bool isTallScreen(float width, float height);

// How many window pixels one reference pixel is: the reference screen of the window's shape (wide
// or tall) fitted inside the window, so nothing leaves it.
float interfaceScale(float width, float height);

// `format` with its "{}" replaced by `value` (whole numbers with thousands separated), written
// into `out` (always terminated). An empty format is "{}". Writes nothing on the heap.
void formatLabel(const std::string& format, const char* value, char* out, std::size_t size);

} // namespace garrison
