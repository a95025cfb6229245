/*
 * Turns the scenes' object trees into Dear ImGui windows, once per call of draw(). It walks the
 * children of the shown Canvas roots, gives those with something to show a place in a row, and
 * hands them to drawPanel_, which opens a window and lets drawObject_ recurse through the
 * children. A window's size is known once it has been drawn, so rememberSize_ stores it and
 * lastSize_ feeds it to the next frame's layout. Clicks become taps in the engine's next input,
 * and controls_ is rebuilt on every draw.
 */
#include "app/desktop/interface.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace garrison {

namespace {

constexpr float kMargin = 12.0f;
constexpr float kGap = 10.0f;
constexpr float kTextWidth = 420.0f; // labels wrap here

const Text* textOf(const Object& o) {
    return o.get<Text>();
}

// A button without a label of its own shows the first shown label among its children, as a
// button with a caption object does.
const Object* captionOf(const Object& button) {
    for (const Object* c : button.children())
        if (c->shown() && c->get<Text>() && !c->get<Button>())
            return c;
    return nullptr;
}

// Lets drawObject_ skip words that the parent button already wears. A button with a Text of its
// own shows that instead, so its child labels do not count as captions and are drawn as ordinary
// text.
bool isCaption(const Object& o) {
    const Object* p = o.parent();
    return p && p->get<Button>() && !p->get<Text>() && captionOf(*p) == &o;
}

bool drawable(const Object& o) {
    return o.get<Text>() || o.get<Slider>() || o.get<Rect>() || o.get<Button>();
}

bool anythingShown(const Object& o) {
    // A hidden object hides its whole subtree, so the recursion stops here.
    if (!o.shown())
        return false;
    if (drawable(o))
        return true;
    return std::any_of(o.children().begin(), o.children().end(),
                       [](const Object* c) { return anythingShown(*c); });
}

bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A figure shown bare (a count, "3/10", "75%") that wants a caption beside it.
bool isFigure(const std::string& text) {
    // At least one digit is needed: "3/10" and "x2" pass, while "-", "12 kg" and an empty string
    // do not.
    bool any = false;
    for (char c : text) {
        if (digit(c))
            any = true;
        else if (c != '/' && c != '.' && c != '%' && c != '-' && c != ' ' && c != ':' && c != 'x')
            return false;
    }
    return any;
}

} // namespace

// Collects the words as index ranges first and copies them second, so that the last word can be
// dropped before anything is written.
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
            // A change between digits and letters starts a new word, except for a digit right
            // after a lone capital: "Level10" gives Level | 10 and "AK47" gives AK | 47, but "M4"
            // stays whole.
            if (digit(c) != digit(p) && !(digit(c) && upper(p) && i - b == 1))
                break;
            ++i;
        }
        starts[count] = b;
        ends[count] = i;
        ++count;
    }
    // The count test keeps an object named just "Panel" from losing its one word.
    if (count > 1 && name.compare(starts[count - 1], ends[count - 1] - starts[count - 1], "Panel") == 0)
        --count;
    std::size_t at = 0;
    // The bound at + 1 < size holds back one byte for the terminator, so a long name is cut to
    // fit.
    for (std::size_t w = 0; w < count && at + 1 < size; ++w) {
        if (w > 0)
            out[at++] = ' ';
        // Words of two or more capitals or digits keep their case, as "AD" does. A single letter
        // is not an acronym: "PlanB" reads "Plan b".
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
    // A name without letters or digits, such as "___", gives no words and is copied as it stands.
    if (at == 0 && !name.empty()) {
        std::snprintf(out, size, "%s", name.c_str());
        return;
    }
    out[at] = '\0';
}

void panelTitle(const Object& panel, char* out, std::size_t size) {
    // A "Title" child with empty text is passed over; later children and then the panel's name get
    // their turn.
    for (const Object* c : panel.children())
        if (c->name() == "Title" && c->shown())
            if (const Text* t = c->get<Text>(); t && !t->text.empty()) {
                std::snprintf(out, size, "%s", t->text.c_str());
                return;
            }
    readableName(panel.name(), out, size);
}

ImVec2 Interface::lastSize_(const Object* panel) const {
    for (auto& [key, size] : sizes_)
        if (key == panel)
            return size;
    return {220.0f, 60.0f};
}

void Interface::rememberSize_(const Object* panel, ImVec2 size) {
    for (auto& [key, s] : sizes_)
        if (key == panel) {
            s = size;
            return;
        }
    sizes_.emplace_back(panel, size);
}

void Interface::drawObject_(Engine& engine, Object& o) {
    if (!o.shown())
        return;
    // Scopes ImGui's ids to this object, so that two buttons with the same label stay separate
    // widgets. The hidden case returns before this point, which keeps push and pop balanced.
    ImGui::PushID(&o);
    const Text* text = textOf(o);
    if (const Button* button = o.get<Button>()) {
        const Object* caption = text ? nullptr : captionOf(o);
        const char* label = text      ? text->text.c_str()
                            : caption ? caption->get<Text>()->text.c_str()
                                      : o.name().c_str();
        if (!*label)
            label = o.name().c_str();
        // Worked out once, so that BeginDisabled and EndDisabled stay paired. ImGui reports no
        // click for a disabled button.
        bool disabled = !button->interactable || !button->enabled();
        if (disabled)
            ImGui::BeginDisabled();
        if (ImGui::Button(label))
            engine.input().next().taps.push_back(&o);
        if (disabled)
            ImGui::EndDisabled();
        // The rectangle is that of the last submitted item, so it has to be read before the next
        // widget. Disabled buttons are recorded too.
        controls_.push_back({&o, ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
    } else if (text && !isCaption(o) && o.name() == "Title" && o.parent() &&
               o.parent()->parent() && o.parent()->parent()->name() == "Canvas") {
        // the panel's title already stands in the window's title bar
    } else if (text && !isCaption(o) && isFigure(text->text)) {
        // a bare figure of the heads-up display, captioned with its object's name
        char caption[96];
        readableName(o.name(), caption, sizeof caption);
        // An object "coinCount" with the text "25" reads "Coin count: 25".
        ImGui::Text("%s: %s", caption, text->text.c_str());
    } else if (text && !isCaption(o)) {
        ImGui::TextUnformatted(text->text.c_str());
    }
    if (const Slider* slider = o.get<Slider>()) {
        // With limits 0 and 200 a value of 50 fills a quarter of the bar. Equal limits would
        // divide by zero and give an empty bar instead; the overlay shows the value unclamped.
        float range = slider->maxValue - slider->minValue;
        float fraction = range != 0.0f ? (slider->value - slider->minValue) / range : 0.0f;
        char overlay[32];
        std::snprintf(overlay, sizeof overlay, "%g", static_cast<double>(slider->value));
        ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), ImVec2(kTextWidth * 0.6f, 0.0f),
                           overlay);
    }
    if (const Rect* rect = o.get<Rect>()) {
        if (!text) {
            char caption[96];
            readableName(o.name(), caption, sizeof caption);
            ImGui::TextUnformatted(caption);
        }
        // a bar of the rectangle's size in interface units, kept within the window
        ImVec2 size(std::clamp(rect->width, 0.0f, kTextWidth * 1.5f),
                    std::clamp(rect->height, 2.0f, 40.0f));
        ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                                  IM_COL32(200, 60, 50, 255), 2.0f);
        // Shapes added to the draw list do not move ImGui's cursor, so the dummy item reserves
        // their room; without it the next widget would be drawn over the bar.
        ImGui::Dummy(ImVec2(std::max(size.x, 1.0f), size.y));
    }
    for (Object* c : o.children())
        drawObject_(engine, *c);
    ImGui::PopID();
}

void Interface::drawPanel_(Engine& engine, Object& panel, ImVec2 position) {
    char words[128];
    panelTitle(panel, words, sizeof words);
    char title[160];
    // ImGui shows the part before "##" but hashes the whole string, so the object's address keeps
    // panels with equal titles apart.
    std::snprintf(title, sizeof title, "%s##%p", words, static_cast<void*>(&panel));
    ImGui::SetNextWindowPos(position, ImGuiCond_Always);
    // auto-resizing fits the contents only; keep the whole title readable too
    const ImGuiStyle& style = ImGui::GetStyle();
    float titleWidth = ImGui::CalcTextSize(words).x + 2.0f * style.WindowPadding.x;
    ImGui::SetNextWindowSizeConstraints(ImVec2(titleWidth, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    constexpr ImGuiWindowFlags flags =
        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    // End() is due whatever Begin() returns, which is why it stands outside this block.
    if (ImGui::Begin(title, nullptr, flags)) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kTextWidth);
        drawObject_(engine, panel);
        ImGui::PopTextWrapPos();
    }
    // Reads the current window, so it must come before End().
    rememberSize_(&panel, ImGui::GetWindowSize());
    ImGui::End();
}

void Interface::draw(Engine& engine, int width, int /*height*/) {
    // Panels flow left to right and wrap, in scene order; each takes the size it had last frame.
    controls_.clear();
    // The keys are bare addresses, which objects of a new scene could reuse. Panels of the
    // persistent scene lose their sizes here as well and use the default for one frame.
    if (engine.currentScene() != scene_) {
        sizes_.clear();
        scene_ = engine.currentScene();
    }
    float x = kMargin, y = kMargin, rowHeight = 0.0f;
    // At a window width of 800, three panels 300 wide and 100 high start at x 12, 322 and 632; the
    // third would end at 932, past 788, so it moves to x 12, y 122. The x > kMargin test keeps a
    // panel wider than the window from wrapping out of an empty row.
    auto place = [&](Object& panel) {
        if (!anythingShown(panel))
            return;
        ImVec2 size = lastSize_(&panel);
        if (x > kMargin && x + size.x > static_cast<float>(width) - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0.0f;
        }
        drawPanel_(engine, panel, ImVec2(x, y));
        x += size.x + kGap;
        rowHeight = std::max(rowHeight, size.y);
    };
    auto canvases = [&](const Scene& scene) {
        for (Object* root : scene.roots())
            if (root->name() == "Canvas" && root->shown())
                for (Object* panel : root->children())
                    place(*panel);
    };
    if (Scene* s = engine.currentScene())
        canvases(*s);
    // Shares x, y and rowHeight with the pass above, so these panels continue the same flow.
    canvases(engine.persistentScene());
}

} // namespace garrison
