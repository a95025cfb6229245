/*
 * Turns an element's anchors, pivot, position and size into a rectangle in reference pixels, gives
 * the scale from those to window pixels, and writes label text. placeIn takes its values from
 * Layout::placement, so the choice between wide and tall values is made in one place. A child is
 * measured from its parent's box, so the parent has to be placed first. Nothing here keeps state
 * between calls.
 */
#include "platform/ui/layout.h"

#include "platform/core/codecs.h"

#include <algorithm>
#include <cstring>

namespace garrison {

void Layout::describe(Describer<Layout>& d) {
    d.field("anchorMin", &Layout::anchorMin)
        .field("anchorMax", &Layout::anchorMax)
        .field("pivot", &Layout::pivot)
        .field("position", &Layout::position)
        .field("size", &Layout::size)
        .field("style", &Layout::style)
        .field("fontSize", &Layout::fontSize)
        .field("align", &Layout::align)
        .field("icon", &Layout::icon)
        .field("shows", &Layout::shows)
        .field("format", &Layout::format)
        .field("dimmed", &Layout::dimmed)
        .field("tall", &Layout::tall);
}

void Layout::Tall::describe(Describer<Tall>& d) {
    d.field("anchorMin", &Tall::anchorMin)
        .field("anchorMax", &Tall::anchorMax)
        .field("pivot", &Tall::pivot)
        .field("position", &Tall::position)
        .field("size", &Tall::size)
        .field("fontSize", &Tall::fontSize)
        .field("align", &Tall::align);
}

Layout::Placement Layout::placement(bool tallScreen) const {
    Placement p{anchorMin, anchorMax, pivot, position, size, fontSize, align};
    if (!tallScreen)
        return p;
    // Each value falls back on its own: a tall record that gives only `position` keeps the wide
    // anchors, pivot and size.
    p.anchorMin = tall.anchorMin.value_or(anchorMin);
    p.anchorMax = tall.anchorMax.value_or(anchorMax);
    p.pivot = tall.pivot.value_or(pivot);
    p.position = tall.position.value_or(position);
    p.size = tall.size.value_or(size);
    p.fontSize = tall.fontSize.value_or(fontSize);
    p.align = tall.align.value_or(align);
    return p;
}

Box placeIn(const Layout& layout, const Box& parent, bool tallScreen) {
    const Layout::Placement l = layout.placement(tallScreen);
    glm::vec2 span = parent.size();
    glm::vec2 lo = parent.min + l.anchorMin * span;
    glm::vec2 hi = parent.min + l.anchorMax * span;
    glm::vec2 size = (hi - lo) + l.size;
    // The pivot picks the point between the anchors and also the point of the element laid on it.
    // In a parent 1280 wide with anchors 0 and 1, pivot 0.5 and size -40, the width is 1240 and
    // `at` is 640, so the box runs from 20 to 1260.
    glm::vec2 at = lo + (hi - lo) * l.pivot + l.position;
    Box b;
    b.min = at - size * l.pivot;
    b.max = b.min + size;
    return b;
}

bool isTallScreen(float width, float height) {
    return width > 0 && height > width;
}

float interfaceScale(float width, float height) {
    // Without this a window with no area would give a zero or negative scale.
    if (width <= 0 || height <= 0)
        return 1.0f;
    if (isTallScreen(width, height))
        return std::min(width / kTallReferenceWidth, height / kTallReferenceHeight);
    // The smaller ratio fits both ways: 1920x1200 gives min(1.5, 1.67) = 1.5.
    return std::min(width / kReferenceWidth, height / kReferenceHeight);
}

namespace {

// A whole number as the text holds it: an optional minus and digits only.
bool wholeNumber(const char* s) {
    if (*s == '-')
        ++s;
    // Empty text or a lone minus is not a number.
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

} // namespace

void formatLabel(const std::string& format, const char* value, char* out, std::size_t size) {
    if (size == 0)
        return;
    std::size_t at = 0;
    auto put = [&](char c) {
        // One byte stays free for the terminator; text beyond that is dropped.
        if (at + 1 < size)
            out[at++] = c;
    };
    auto putValue = [&] {
        if (!wholeNumber(value)) {
            for (const char* c = value; *c; ++c)
                put(*c);
            return;
        }
        const char* digits = value;
        if (*digits == '-')
            put(*digits++);
        std::size_t n = std::strlen(digits);
        for (std::size_t i = 0; i < n; ++i) {
            // A comma goes wherever a multiple of three digits is left: "1250" has three left at i
            // = 1, giving "1,250". The test on i keeps "250" from starting with one.
            if (i > 0 && (n - i) % 3 == 0)
                put(',');
            put(digits[i]);
        }
    };
    if (format.empty()) {
        putValue();
    } else {
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}') {
                putValue();
                // Steps over the closing brace; a "{" without it is copied as it stands.
                ++i;
            } else {
                put(format[i]);
            }
        }
    }
    out[at] = '\0';
}

} // namespace garrison
