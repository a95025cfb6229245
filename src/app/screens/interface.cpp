/*
 * Paints the game's screens from the objects' layouts and turns the pointer into taps and slider
 * moves. draw() walks the trees, and while painting it notes where each control lies, which boxes
 * take the pointer and which popups still wait; the popups are then painted in turn, and only
 * after that is the pointer tested against the notes. So input meets what was just painted, while
 * the hover look comes from the draw before. coversView() walks the same trees without painting,
 * and the free functions lay out words and draw the touch stick.
 */
#include "app/screens/interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/screens/font_atlas.h"
#include "app/screens/icons.h"
#include "app/shown_text.h"
#include "platform/clients/services.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace garrison {

namespace {

// The art palette: olive, sand, rust, steel and concrete grey.
// Panels and popups are opaque: what lies under them (another panel, the world) never shows
// through their words.
constexpr Colour kPanel = rgba(34, 40, 29, 255);
constexpr Colour kPanelEdge = rgba(188, 168, 118, 255);
constexpr Colour kAccent = rgba(178, 84, 44, 255);
constexpr Colour kInk = rgba(246, 238, 216, 255);
constexpr Colour kInkDim = rgba(160, 156, 146, 255);
constexpr Colour kButtonTop = rgba(98, 118, 62, 255);
constexpr Colour kButtonBottom = rgba(66, 82, 40, 255);
constexpr Colour kButtonHover = rgba(126, 150, 80, 255);
constexpr Colour kButtonDown = rgba(50, 62, 30, 255);
constexpr Colour kButtonOff = rgba(72, 72, 70, 255);
constexpr Colour kScreenTop = rgba(22, 26, 20, 255);
constexpr Colour kScreenBottom = rgba(58, 60, 46, 255);
constexpr Colour kHighlight = rgba(240, 196, 64, 255);
constexpr Colour kBarBack = rgba(16, 16, 14, 200);
constexpr Colour kBarRect = rgba(204, 56, 44, 255);
constexpr Colour kBarSlider = rgba(188, 168, 118, 255);
constexpr Colour kDim = rgba(0, 0, 0, 150);
constexpr Colour kShadow = rgba(0, 0, 0, 200);

// A button without a label of its own shows the first shown label among its children.
const Object* captionOf(const Object& button) {
    for (const Object* c : button.children())
        if (c->shown() && c->get<Text>() && !c->get<Button>())
            return c;
    return nullptr;
}

// True for the one label its button paints as its own, so drawElement_ does not paint the words
// twice. A button's further labels are painted as usual.
bool isCaption(const Object& o) {
    const Object* p = o.parent();
    return p && p->get<Button>() && !p->get<Text>() && captionOf(*p) == &o;
}

// Plain ASCII tests that do not depend on the locale. A byte of a multi-byte UTF-8 character is
// none of the three, so readableName treats it as a separator.
bool upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The far edges are left out, so a point on the line between two touching boxes belongs to one of
// them, and an empty box holds none.
bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    return p.x >= a.x && p.y >= a.y && p.x < b.x && p.y < b.y;
}

} // namespace

// Splits an identifier into words and joins them with spaces, the first capitalised and the rest
// in lower case, except for acronyms: "ADHealth" becomes "AD health" and "gamePanel" becomes
// "Game". The result is cut to fit `size` with its terminator, and words past the sixteenth are
// dropped.
void readableName(const std::string& name, char* out, std::size_t size) {
    if (size == 0)
        return;
    // word boundaries: [begin, end) pairs, at most 16 words
    std::size_t starts[16], ends[16], count = 0;
    std::size_t n = name.size(), i = 0;
    while (i < n && count < 16) {
        while (i < n && !upper(name[i]) && !lower(name[i]) && !digit(name[i]))
            ++i; // separators: '_', '-', spaces
        if (i >= n)
            break;
        std::size_t b = i++;
        while (i < n) {
            char p = name[i - 1], c = name[i];
            if (!upper(c) && !lower(c) && !digit(c))
                break;
            if (upper(c) && (lower(p) || digit(p)))
                break; // "gamePanel" -> game | Panel
            // "ADHealth" -> AD | Health, but "TOp" stays one word
            if (upper(c) && upper(p) && i + 1 < n && lower(name[i + 1]) && i - b >= 2)
                break;
            // A digit run is a word of its own, save after a single capital: "Level2" gives Level
            // | 2 and "AK47" gives AK | 47, but "M4" stays whole.
            if (digit(c) != digit(p) && !(digit(c) && upper(p) && i - b == 1))
                break;
            ++i;
        }
        starts[count] = b;
        ends[count] = i;
        ++count;
    }
    if (count > 1 &&
        name.compare(starts[count - 1], ends[count - 1] - starts[count - 1], "Panel") == 0)
        --count;
    std::size_t at = 0;
    for (std::size_t w = 0; w < count && at + 1 < size; ++w) {
        if (w > 0)
            out[at++] = ' ';
        // Two or more characters, all capitals or digits, keep their case; a lone capital after
        // the first word is lowered.
        bool acronym = ends[w] - starts[w] >= 2;
        for (std::size_t k = starts[w]; k < ends[w]; ++k)
            acronym = acronym && (upper(name[k]) || digit(name[k]));
        for (std::size_t k = starts[w]; k < ends[w] && at + 1 < size; ++k) {
            char c = name[k];
            if (!acronym)
                c = (w == 0 && k == starts[w]) ? (lower(c) ? static_cast<char>(c - 'a' + 'A') : c)
                                               : (upper(c) ? static_cast<char>(c - 'A' + 'a') : c);
            out[at++] = c;
        }
    }
    // A name with no ASCII letter or digit, such as "__", is shown as it is.
    if (at == 0 && !name.empty()) {
        std::snprintf(out, size, "%s", name.c_str());
        return;
    }
    out[at] = '\0';
}

void Interface::cover_(glm::vec2 a, glm::vec2 b) {
    covers_.emplace_back(a, b);
}

void Interface::drawLabel_(const char* text, const Layout* layout, glm::vec2 a, glm::vec2 b,
                           bool bold, bool shadow, Colour colour) {
    drawWords(*painter_, text, layout ? fontOf_(*layout) : 22.0f, scale_,
              layout ? alignOf_(*layout) : Layout::Align::left, a, b, bold, shadow, colour);
}

// Width in pixels on one line, with the face drawWords would pick, so that the two agree. Without
// fonts it is 0.
float wordsWidth(const Painter& painter, const char* text, float reference, float scale,
                 bool bold) {
    const FontAtlas* fonts = painter.fonts();
    const FontFace* face = fonts ? fonts->pick(bold, reference) : nullptr;
    if (!face)
        return 0;
    return fonts->measure(*face, reference * scale, text,
                          text + std::char_traits<char>::length(text));
}

// Breaks first and paints afterwards, since the number of lines is needed to centre the block. At
// most 24 lines are kept; text beyond them is not painted.
void drawWords(Painter& painter, const char* text, float reference, float scale,
               Layout::Align align, glm::vec2 a, glm::vec2 b, bool bold, bool shadow,
               Colour colour) {
    const FontAtlas* fonts = painter.fonts();
    const FontFace* font = fonts ? fonts->pick(bold, reference) : nullptr;
    if (!*text || !font)
        return;
    float size = reference * scale;
    float wrap = std::max(b.x - a.x, size);
    // the lines as the box's width breaks them, then centred on the box's height
    const char* starts[24];
    const char* ends[24];
    int lines = 0;
    const char* s = text;
    const char* end = text + std::char_traits<char>::length(text);
    while (s < end && lines < 24) {
        const char* stop = fonts->wrap(*font, size, s, end, wrap);
        // wrap() returned its start, so nothing fitted: take one character anyway, or the loop
        // would make no progress. At a newline the same result is just an empty line, and the skip
        // below moves on.
        if (stop == s && *s != '\n') {
            nextCodepoint(stop, end); // a word wider than the box still shows
        }
        starts[lines] = s;
        ends[lines] = stop;
        ++lines;
        s = stop;
        // Drops the spaces and newlines at the break, so a run of newlines counts as one.
        while (s < end && (*s == ' ' || *s == '\n'))
            ++s;
    }
    // With size 20 and two lines in a box 100 high, lines are 24 apart, the block starts at 26 and
    // the first text at 28, which leaves 28 below the second as well. Too much text spills over
    // equally above and below.
    float lineHeight = size * 1.2f;
    float y = a.y + ((b.y - a.y) - lineHeight * static_cast<float>(lines)) * 0.5f +
              (lineHeight - size) * 0.5f;
    for (int i = 0; i < lines; ++i, y += lineHeight) {
        float w = fonts->measure(*font, size, starts[i], ends[i]);
        float x = align == Layout::Align::left    ? a.x
                  : align == Layout::Align::right ? b.x - w
                                                  : a.x + ((b.x - a.x) - w) * 0.5f;
        glm::vec2 at(x, y);
        if (shadow) {
            float drop = std::max(1.0f, size * 0.06f);
            painter.text(*font, size, at + glm::vec2(drop), kShadow, starts[i], ends[i]);
        }
        painter.text(*font, size, at, colour, starts[i], ends[i]);
    }
}

void Interface::drawButton_(Engine& engine, Object& o, const Layout* layout, glm::vec2 a,
                            glm::vec2 b, int layer) {
    const Button* button = o.get<Button>();
    bool enabled = button->interactable && button->enabled();
    // a dimmed button (out of reach) is drawn as an inert one but still takes its click
    bool looksOn = enabled && !(layout && layout->dimmed);
    // hovered_ and pressed_ still hold what the last draw found, as the pointer is tested after
    // painting. A button looks down only while the pointer is over it and the press began on it.
    bool hovered = hovered_.get() == &o;
    bool down = hovered && pressed_.get() == &o && buttonDown_;
    float round = std::min(b.y - a.y, b.x - a.x) * 0.18f;
    Colour top = !looksOn ? kButtonOff : down ? kButtonDown : hovered ? kButtonHover : kButtonTop;
    Colour bottom = !looksOn ? kButtonOff : down ? kButtonDown : kButtonBottom;
    painter_->fillRect(glm::vec2(a.x, a.y + 3 * scale_), glm::vec2(b.x, b.y + 3 * scale_), kShadow,
                       round);
    painter_->fillRect(a, b, bottom, round);
    painter_->fillRect(a, glm::vec2(b.x, (a.y + b.y) * 0.5f), top, round, Painter::Corners::top);
    painter_->strokeRect(a, b, looksOn ? kPanelEdge : kInkDim, round,
                         std::max(1.0f, 2.0f * scale_));

    char label[256];
    const Object* caption = o.get<Text>() ? nullptr : captionOf(o);
    if (!shownText(engine, caption ? *caption : o, label, sizeof label) || !label[0])
        readableName(o.name(), label, sizeof label);
    float pad = 12.0f * scale_;
    glm::vec2 ta(a.x + pad, a.y), tb(b.x - pad, b.y);
    if (layout && layout->icon != Layout::Icon::none) {
        float side = std::min((b.y - a.y) * 0.62f, (b.x - a.x) * 0.8f);
        // a button too narrow for its words beside the picture shows the picture alone
        float reference = fontOf_(*layout);
        float words = wordsWidth(*painter_, label, reference, scale_, true);
        // The 2.7 pads are one at each end and 0.7 between picture and words. A button 200 by 50
        // at scale 1 has a picture of 31 and pads of 12, so words wider than 136.6 are left out.
        bool iconOnly = !label[0] || words + side + pad * 2.7f > (b.x - a.x);
        float x = iconOnly ? (a.x + b.x - side) * 0.5f : a.x + pad;
        drawIcon(*painter_, layout->icon, glm::vec2(x, (a.y + b.y - side) * 0.5f), side,
                 looksOn ? kInk : kInkDim);
        if (iconOnly)
            label[0] = '\0';
        else
            ta.x = x + side + pad * 0.7f;
    }
    drawLabel_(label, layout, ta, tb, true, false, looksOn ? kInk : kInkDim);
    // Registered even when disabled, so that it still stops the pointer from reaching a control
    // beneath it; draw() then finds it inert.
    controls_.push_back({&o, a, b, layer, enabled});
    cover_(a, b);
}

// Paints the background by style, then the picture, then the bar or words. A button goes its own
// way whatever its style, and a highlight is a frame with nothing inside.
void Interface::drawElement_(Engine& engine, Object& o, const Layout* layout, const Box& box,
                             int layer) {
    glm::vec2 a = px_(box.min), b = px_(box.max);
    Layout::Style style = layout ? layout->style : Layout::Style::automatic;
    if (o.get<Button>()) {
        drawButton_(engine, o, layout, a, b, layer);
        return;
    }
    switch (style) {
    case Layout::Style::screen:
        painter_->fillRectGradient(a, b, kScreenTop, kScreenTop, kScreenBottom, kScreenBottom);
        cover_(a, b);
        break;
    case Layout::Style::panel:
    case Layout::Style::popup: {
        float round = 10.0f * scale_;
        painter_->fillRect(glm::vec2(a.x + 4 * scale_, a.y + 6 * scale_),
                           glm::vec2(b.x + 4 * scale_, b.y + 6 * scale_), rgba(0, 0, 0, 110),
                           round);
        painter_->fillRect(a, b, kPanel, round);
        painter_->fillRect(a, glm::vec2(b.x, a.y + 5 * scale_), kAccent, round,
                           Painter::Corners::top);
        painter_->strokeRect(a, b, kPanelEdge, round, std::max(1.0f, 2.0f * scale_));
        cover_(a, b);
        break;
    }
    case Layout::Style::highlight:
        painter_->strokeRect(a, b, kHighlight, 8.0f * scale_, std::max(2.0f, 3.0f * scale_));
        return;
    default:
        break;
    }
    if (isCaption(o))
        return;
    char words[512];
    bool hasWords = shownText(engine, o, words, sizeof words) && words[0];
    const Rect* rect = o.get<Rect>();
    const Slider* slider = o.get<Slider>();
    bool bar =
        style == Layout::Style::bar || (style == Layout::Style::automatic && (rect || slider));
    glm::vec2 ta = a, tb = b;
    if (layout && layout->icon != Layout::Icon::none) {
        float side = std::min(b.y - a.y, fontOf_(*layout) * 1.5f * scale_);
        if (!hasWords && !bar) {
            side = std::min(b.x - a.x, b.y - a.y);
            drawIcon(*painter_, layout->icon,
                     glm::vec2((a.x + b.x - side) * 0.5f, (a.y + b.y - side) * 0.5f), side, kInk);
            return;
        }
        if (bar) { // the icon stands before the bar's frame
            drawIcon(*painter_, layout->icon,
                     glm::vec2(a.x - side * 1.25f, (a.y + b.y - side) * 0.5f), side, kInk);
        } else {
            // the words of a title or a heads-up label are bold: measured as they are drawn
            bool bold = style == Layout::Style::title || style == Layout::Style::hud;
            // For right-aligned words the picture goes just before their start, with a gap of 0.3
            // of its side; otherwise it stands at the left edge and the words' box begins 1.3
            // sides in.
            float x = alignOf_(*layout) == Layout::Align::right
                          ? b.x - side * 1.3f -
                                wordsWidth(*painter_, words, fontOf_(*layout), scale_, bold)
                          : a.x;
            drawIcon(*painter_, layout->icon, glm::vec2(x, (a.y + b.y - side) * 0.5f), side, kInk);
            if (alignOf_(*layout) != Layout::Align::right)
                ta.x += side * 1.3f;
        }
    }
    if (bar) {
        float edge = std::max(1.0f, 2.0f * scale_);
        painter_->fillRect(a, b, kBarBack, 4.0f * scale_);
        float fill = 0.0f;
        Colour colour = kBarSlider;
        // A Rect wins when an element has both. A slider whose limits are equal shows empty, which
        // avoids dividing by zero; a value outside its limits is held to them.
        if (slider && !rect) {
            float range = slider->maxValue - slider->minValue;
            fill = range != 0.0f
                       ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) *
                             (b.x - a.x)
                       : 0.0f;
        } else if (rect) {
            // the rectangle's own width in interface units, kept inside its frame
            fill = std::clamp(rect->width * scale_, 0.0f, b.x - a.x);
            colour = kBarRect;
        }
        // The fill keeps inside the frame: with an edge of 2, half of a bar 100 wide runs from 2
        // to 48. The max() stops a very small fill from ending before it begins.
        if (fill > 0)
            painter_->fillRect(glm::vec2(a.x + edge, a.y + edge),
                               glm::vec2(a.x + std::max(edge, fill - edge), b.y - edge), colour,
                               3.0f * scale_);
        painter_->strokeRect(a, b, kPanelEdge, 4.0f * scale_, edge);
        if (slider && slider->interactable) // the player drags it (a volume)
            controls_.push_back({&o, a, b, layer, true});
        if (hasWords && slider)
            drawLabel_(words, layout, ta, tb, true, true, kInk);
        return;
    }
    if (hasWords) {
        bool title = style == Layout::Style::title;
        bool hud = style == Layout::Style::hud;
        drawLabel_(words, layout, ta, tb, title || hud, title || hud,
                   layout && layout->dimmed ? kInkDim : kInk);
    }
}

// Layer 0 is the screens, and the popup at index i of modals_ has layer i + 1. A hidden object
// hides everything below it, and one without a Layout passes its parent's box on to its children.
void Interface::drawTree_(Engine& engine, Object& o, const Box& parent, int layer) {
    if (!o.shown())
        return;
    const Layout* layout = o.get<Layout>();
    Box box = layout ? placeIn(*layout, parent, tall_) : parent;
    if (layout && layout->style == Layout::Style::popup && layer == 0) {
        // Put off until the screens are done. The parent's box is kept, not the popup's own,
        // because drawTree_ places it afresh on the second visit.
        modals_.push_back({&o, parent});
        return;
    }
    drawElement_(engine, o, layout, box, layer);
    for (Object* c : o.children()) {
        const Layout* cl = c->get<Layout>();
        // On a popup layer the test sits here and not at the top, since the object first passed in
        // is the waiting popup itself and must be painted, not queued again.
        if (cl && cl->style == Layout::Style::popup && c->shown() && layer != 0) {
            modals_.push_back({c, box}); // a popup over a popup comes after it
            continue;
        }
        drawTree_(engine, *c, box, layer);
    }
}

namespace {

// Each tree the screens are drawn from, in drawing order: the children of each scene's shown
// canvas, and announcements (a root with a `Layout`) outside one. Stops at the first `visit`
// that returns true, and says whether one did.
template <class Visit>
bool eachScreenTree(Engine& engine, Visit&& visit) {
    auto inScene = [&](const Scene& scene) {
        for (Object* root : scene.roots()) {
            if (root->name() == "Canvas") {
                if (root->shown())
                    for (Object* c : root->children())
                        if (visit(*c))
                            return true;
            } else if (root->get<Layout>() && visit(*root)) {
                return true;
            }
        }
        return false;
    };
    // The current scene goes first, so the persistent scene's trees are painted over it; when a
    // visit ends early the persistent scene is not asked.
    const Scene* current = engine.currentScene();
    return (current && inScene(*current)) || inScene(engine.persistentScene());
}

// An element under `parent` (reference points) or one of its own is a `screen` that spans the
// whole of `view`. Popups are drawn over a dimmed screen, so neither they nor what they hold
// count; a button is drawn as a button, whatever its style.
bool coversAll(const Object& o, const Box& parent, const Box& view, bool tall) {
    if (!o.shown())
        return false;
    const Layout* layout = o.get<Layout>();
    if (layout && layout->style == Layout::Style::popup)
        return false;
    const Box box = layout ? placeIn(*layout, parent, tall) : parent;
    constexpr float kSlack = 0.5f; // a rounding's width of a point
    if (layout && layout->style == Layout::Style::screen && !o.get<Button>() &&
        box.min.x <= view.min.x + kSlack && box.min.y <= view.min.y + kSlack &&
        box.max.x >= view.max.x - kSlack && box.max.y >= view.max.y - kSlack)
        return true;
    return std::any_of(o.children().begin(), o.children().end(),
                       [&](const Object* c) { return coversAll(*c, box, view, tall); });
}

} // namespace

// Answers from the layout alone, with no need of an earlier draw(); scale, shape and view are
// worked out as draw() does, so that both place elements alike.
bool Interface::coversView(Engine& engine, float width, float height) {
    const float scale = interfaceScale(width, height);
    const bool tall = isTallScreen(width, height);
    Box view;
    view.max = glm::vec2(width, height) / scale;
    return eachScreenTree(engine,
                          [&](const Object& tree) { return coversAll(tree, view, view, tall); });
}

void Interface::drawBanner_(Engine& engine) {
    auto banner = Services::of(engine).ads().banner();
    if (!banner || !banner->shown)
        return;
    // the network's size in device pixels of the reference screen, scaled as everything else
    glm::vec2 display(painter_->width(), painter_->height());
    float w = static_cast<float>(banner->width) * scale_,
          h = static_cast<float>(banner->height) * scale_;
    float x = (display.x - w) * 0.5f, y = 0.0f;
    switch (banner->position) {
    case BannerPosition::Top:
        break;
    case BannerPosition::Bottom:
        y = display.y - h;
        break;
    case BannerPosition::TopLeft:
        x = 0;
        break;
    case BannerPosition::TopRight:
        x = display.x - w;
        break;
    case BannerPosition::BottomLeft:
        x = 0, y = display.y - h;
        break;
    case BannerPosition::BottomRight:
        x = display.x - w, y = display.y - h;
        break;
    case BannerPosition::Center:
        y = (display.y - h) * 0.5f;
        break;
    }
    glm::vec2 a(x, y), b(x + w, y + h);
    painter_->fillRect(a, b, rgba(0x9B, 0x30, 0xFF, 255));
    // In interface units: a banner 50 high gets words of 18, and one 90 high is held to 26.
    float size = std::clamp(static_cast<float>(banner->height) * 0.36f, 12.0f, 26.0f);
    drawWords(*painter_, "Advert banner (simulated)", size, scale_, Layout::Align::center, a, b,
              true, false, kInk);
    cover_(a, b);
}

// With no popup the top layer is 0; with two it is 2, and the controls of the screens and the
// first popup are passed over. Searching backwards finds the one painted last, which lies on top.
// The result points into controls_ and lasts only until the next draw clears it.
const Interface::Control* Interface::controlAt(glm::vec2 at) const {
    int top = static_cast<int>(modals_.size());
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (it->layer == top && inside(at, it->min, it->max))
            return &*it;
    return nullptr;
}

void Interface::draw(Engine& engine, Painter& painter, const ScreenPointer& pointer) {
    controls_.clear();
    modals_.clear();
    covers_.clear();
    painter_ = &painter;
    buttonDown_ = pointer.down;
    const float width = painter.width(), height = painter.height();
    scale_ = interfaceScale(width, height);
    tall_ = isTallScreen(width, height);
    Box screen;
    screen.max = glm::vec2(width, height) / scale_;

    eachScreenTree(engine, [&](Object& tree) {
        drawTree_(engine, tree, screen, 0);
        return false;
    });
    drawBanner_(engine);
    // popups last, each above the one before, the screen dimmed under each
    for (std::size_t i = 0; i < modals_.size(); ++i) {
        painter.fillRect(glm::vec2(0, 0), glm::vec2(width, height), kDim);
        // A copy, because drawTree_ may add popups to modals_ and so move its storage; the loop
        // counts by index to reach those too.
        Modal m = modals_[i];
        drawTree_(engine, *m.object, m.parent, static_cast<int>(i) + 1);
    }
    painter_ = nullptr;

    // Clicks: a press and a release over the same control; while a popup is up only the
    // topmost one's controls count.
    if (pointer.taken || Services::of(engine).ads().playing()) {
        // an advert or the developer overlay is over everything: nothing here is clicked
        hovered_.reset();
        // Forgetting the press keeps a release that comes after the advert from counting as a tap.
        pressed_.reset();
        capturesPointer_ = true;
        return;
    }
    const Control* under = controlAt(pointer.at);
    // An inert control on top gives no target, and the search does not go on to what lies beneath.
    Object* over = under && under->interactable ? under->object.get() : nullptr;
    hovered_ = over;
    if (pointer.pressed)
        pressed_ = over;
    // a slider follows the pointer while the button is held on it
    if (Object* held = pressed_.get(); held && pointer.down && held->get<Slider>())
        for (const Control& c : controls_)
            if (c.object.get() == held && c.max.x > c.min.x) {
                // The share of the width, not the slider's value: in a box from 100 to 300, x =
                // 250 gives 0.75. The pointer may leave the box while held, and beyond the ends
                // the share stays 0 or 1.
                float share =
                    std::clamp((pointer.at.x - c.min.x) / (c.max.x - c.min.x), 0.0f, 1.0f);
                engine.input().next().slides.push_back({held, share});
                break;
            }
    if (pointer.released) {
        // The press was recorded above, so a press and release in one frame still make a tap;
        // letting go elsewhere drops it.
        if (over && pressed_.get() == over)
            engine.input().next().taps.push_back(over);
        pressed_.reset();
    }
    // A popup claims the pointer everywhere, even outside its box; otherwise only the boxes noted
    // as covers do.
    capturesPointer_ = !modals_.empty();
    for (auto& [a, b] : covers_)
        capturesPointer_ = capturesPointer_ || inside(pointer.at, a, b);
}

// Keeps the knob's centre within the ring: an offset 50 long with radius 40 is multiplied by 0.8,
// which shortens it to 40 and keeps its direction.
void drawTouchStick(Painter& d, glm::vec2 origin, glm::vec2 at, float radius) {
    glm::vec2 off = at - origin;
    float length = std::sqrt(off.x * off.x + off.y * off.y);
    if (length > radius && length > 0)
        off *= radius / length;
    d.fillCircle(origin, radius, rgba(20, 24, 16, 90));
    d.strokeCircle(origin, radius, rgba(235, 230, 200, 170), 3.0f);
    d.fillCircle(origin + off, radius * 0.42f, rgba(235, 230, 200, 200));
}

} // namespace garrison
