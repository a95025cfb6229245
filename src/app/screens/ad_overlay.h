#pragma once
// Adverts over the screens. The simulated networks decide when an advert is on screen; this
// draws it over everything, as a real advert covers a phone's screen, with only what a real one
// shows the player: its countdown and its way out, Skip or Close (the banner is the interface's,
// drawn under popups). Ending an advert goes through the simulated networks, exactly as the
// console's `ads finish|skip|fail` do, so the game gets the same results; a network's other
// answers (a video finished at once, a failed one) are the console's and the F1 overlay's.
#include <optional>

#include <glm/glm.hpp>

#include "app/screens/painter.h"
#include "platform/clients/services.h"
#include "platform/core/ref.h"

namespace garrison {

class Engine;
struct ScreenPointer;

class AdOverlay {
public:
    // After the interface, so it covers it; the painter's frame is the window, in points.
    // Answers the pointer's clicks on its own buttons.
    void draw(Engine& engine, Painter& painter, const ScreenPointer& pointer);
    // Escape while an advert is on screen closes it (a video counts as skipped) and does not
    // reach the game. Returns true when it did.
    bool escape(Engine& engine);
    // An advert covered the screen in the last frame drawn.
    bool onScreen() const { return showing_.has_value(); }

    // The player's way out, where the last draw put it (points); an empty box when none.
    enum class Choice { none, leave };
    struct Area {
        glm::vec2 min{0.0f}, max{0.0f};
    };
    const Area& buttonOf(Choice c) const { return buttons_[static_cast<int>(c)]; }

private:
    // A button drawn in the overlay's style; true when it was clicked (pressed and released on it).
    bool button_(Painter& painter, const ScreenPointer& pointer, Choice which, const char* words,
                 glm::vec2 at, float reference, float scale);

    std::optional<AdKind> showing_; // the advert of the last frame, to time it
    double startedAt_ = 0;          // FrameTime::realTime seconds
    Choice pressed_ = Choice::none; // the button the left button went down on
    Area buttons_[2];
};

} // namespace garrison
