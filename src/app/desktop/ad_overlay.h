#pragma once
// Adverts in the desktop window. The simulated networks decide when an advert is on screen;
// this draws it as a modal overlay the player can watch to its end, skip or close (the banner
// is the interface's, drawn under popups). Ending an advert goes through the simulated networks,
// exactly as the console's `ads finish|skip|fail` do, so the game gets the same results.
#include <optional>

#include "platform/clients/services.h"

namespace garrison {

class Engine;

class Fonts;

class AdOverlay {
public:
    // The typefaces of the interface, for the advert's large words (ImGui's font until set).
    void useFonts(const Fonts* fonts) { fonts_ = fonts; }
    // Between ImGui::NewFrame and ImGui::Render, after the interface so it covers it.
    void draw(Engine& engine, int width, int height);
    // Escape while an advert is on screen closes it (a video counts as skipped) and does not
    // reach the game. Returns true when it did.
    bool escape(Engine& engine);
    // An advert covered the screen in the last frame drawn.
    bool onScreen() const { return showing_.has_value(); }

private:
    const Fonts* fonts_ = nullptr;
    std::optional<AdKind> showing_; // the advert of the last frame, to time it
    double startedAt_ = 0;          // FrameTime::realTime seconds
};

} // namespace garrison
