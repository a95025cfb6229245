/*
 * Draws the running advert over the whole window and turns a click on its one button into a result
 * for the simulated networks. Each frame draw() asks them what is playing, restarts its clock when
 * the answer changes, and paints the label, countdown, bar and button from the time elapsed.
 * Reaching zero ends nothing here: the overlay stays up until the networks stop reporting an
 * advert. Both the button and escape() finish through ads.end(), with the same result for the same
 * kind.
 */
#include "app/screens/ad_overlay.h"

#include <algorithm>
#include <cstdio>

#include "app/screens/interface.h"
#include "platform/engine/engine.h"
#include "platform/ui/layout.h"

namespace garrison {

namespace {

// The overlay's own colours: an opaque near-black backdrop (an advert covers the game, as on a
// phone) in a sand frame, olive buttons.
constexpr Colour kBackdrop = rgba(13, 15, 13, 255);
constexpr Colour kEdge = rgba(189, 168, 117);
constexpr Colour kWords = rgba(255, 255, 255);
constexpr Colour kButton = rgba(97, 117, 61);
constexpr Colour kButtonHover = rgba(125, 150, 79);
constexpr Colour kButtonDown = rgba(51, 61, 31);
constexpr Colour kBarBack = rgba(41, 74, 122, 138);
constexpr Colour kBarFill = rgba(189, 168, 117);

// Half open: the right and bottom edges are outside, so an emptied Area contains no point at all.
bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    return p.x >= a.x && p.y >= a.y && p.x < b.x && p.y < b.y;
}

// Picks the configured length, and whether leaving early counts as Skipped or Finished.
bool isVideo(AdKind k) {
    return k == AdKind::ChartboostRewarded || k == AdKind::OrvanVideo || k == AdKind::OrvanRewarded;
}

const char* network(AdKind k) {
    switch (k) {
    case AdKind::AdmobInterstitial:
        return "AdMob interstitial";
    case AdKind::ChartboostInterstitial:
        return "Chartboost interstitial";
    case AdKind::ChartboostRewarded:
        return "Chartboost rewarded video";
    case AdKind::OrvanVideo:
        return "Orvan video";
    case AdKind::OrvanRewarded:
        return "Orvan rewarded video";
    }
    return "advert";
}

} // namespace

bool AdOverlay::escape(Engine& engine) {
    SimulatedAds& ads = Services::of(engine).ads();
    // Asks the networks rather than showing_, which is only as fresh as the last draw.
    auto kind = ads.playing();
    if (!kind)
        return false;
    ads.end(isVideo(*kind) ? ShowResult::Skipped : ShowResult::Finished);
    return true;
}

bool AdOverlay::button_(Painter& painter, const ScreenPointer& pointer, Choice which,
                        const char* words, glm::vec2 at, float reference, float scale) {
    glm::vec2 pad = glm::vec2(14.0f, 8.0f) * scale;
    glm::vec2 size(wordsWidth(painter, words, reference, scale, which == Choice::leave) + pad.x * 2,
                   reference * scale + pad.y * 2);
    // Choice doubles as the index, so buttons_ needs a slot for each value, none included.
    Area& area = buttons_[static_cast<int>(which)];
    area = {at, at + size};
    bool over = !pointer.taken && inside(pointer.at, area.min, area.max);
    bool held = over && pressed_ == which && pointer.down;
    Colour face = held ? kButtonDown : over ? kButtonHover : kButton;
    painter.fillRect(area.min, area.max, face, 6.0f * scale);
    drawWords(painter, words, reference, scale, Layout::Align::center, area.min, area.max,
              which == Choice::leave, false, kWords);
    // Recorded before the release is tested, so a press and release within one frame still click.
    // The held colour was chosen above and shows from the next frame.
    if (pointer.pressed && over)
        pressed_ = which;
    return pointer.released && over && pressed_ == which;
}

void AdOverlay::draw(Engine& engine, Painter& painter, const ScreenPointer& pointer) {
    Services& services = Services::of(engine);
    SimulatedAds& ads = services.ads();

    auto kind = ads.playing();
    double now = engine.time().realTime; // the advert's clock runs while the game is suspended
    if (kind != showing_)
        startedAt_ = now;
    showing_ = kind;
    // Emptied before the early return, so buttonOf() gives no stale box once the advert is gone.
    for (Area& a : buttons_)
        a = {};
    if (!kind) {
        // A press left over from this advert must not complete a click on the next one.
        pressed_ = Choice::none;
        return;
    }
    const float width = painter.width(), height = painter.height();
    // the whole screen, as a real advert covers a phone's
    const float scale = interfaceScale(width, height);
    painter.fillRect(glm::vec2(0.0f), glm::vec2(width, height), kBackdrop, 8.0f * scale);
    painter.strokeRect(glm::vec2(0.0f), glm::vec2(width, height), kEdge, 8.0f * scale,
                       std::max(1.0f, 2.0f * scale));

    const ServiceSettings& s = services.settings();
    bool video = isVideo(*kind);
    double length = video ? s.videoLength : s.interstitialLength;
    double elapsed = now - startedAt_;
    double left = std::max(0.0, length - elapsed);
    auto centred = [&](const char* text, bool bold, float reference, float y) {
        float w = wordsWidth(painter, text, reference, scale, bold);
        glm::vec2 a((width - w) * 0.5f, y * scale);
        drawWords(painter, text, reference, scale, Layout::Align::left, a,
                  a + glm::vec2(w + 1.0f, reference * scale * 1.2f), bold, false, kWords);
    };
    centred("ADVERT (simulated)", false, 22, 150);
    centred(network(*kind), true, 56, 200);
    // only a rewarded video pays for watching it; a plain one is just an advert that plays
    bool rewarded = *kind == AdKind::ChartboostRewarded || *kind == AdKind::OrvanRewarded;
    char words[64];
    if (rewarded)
        std::snprintf(words, sizeof words, "Watch to the end for your reward: %.0f s", left);
    else if (video)
        std::snprintf(words, sizeof words, "The video ends in %.0f s", left);
    else
        std::snprintf(words, sizeof words, "Closes by itself in %.0f s", left);
    centred(words, false, 32, 300);

    // A length of zero counts as full, which avoids the division. With 30 s and 6 s elapsed, 24 s
    // are left and the fraction is 0.2, so 128 of the bar's 640 units are filled.
    float fraction = length > 0 ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0)) : 1.0f;
    glm::vec2 bar(width * 0.5f - 320 * scale, 370 * scale), barSize(640 * scale, 14 * scale);
    painter.fillRect(bar, bar + barSize, kBarBack, 6.0f * scale);
    // The fill is never narrower than it is high: at 0.01 it would be 6.4 units, and is drawn as
    // 14.
    if (fraction > 0)
        painter.fillRect(bar, bar + glm::vec2(std::max(barSize.x * fraction, barSize.y), barSize.y),
                         kBarFill, 6.0f * scale);

    // the player's way out, top right where adverts keep it
    Choice chosen = Choice::none;
    const char* out = rewarded ? "Skip (no reward)" : video ? "Skip" : "Close";
    // The 28 is button_'s padding of 14 on both sides, and the words are measured bold as there;
    // together they keep the right edge 60 units from the window's.
    float outWidth = wordsWidth(painter, out, 26, scale, true) + 28 * scale;
    if (button_(painter, pointer, Choice::leave, out,
                glm::vec2(width - outWidth - 60 * scale, 24 * scale), 26, scale))
        chosen = Choice::leave;
    // Cleared only after button_ has tested the release. A press dragged off the button is
    // forgotten here, so a later release over it does not count.
    if (pointer.released)
        pressed_ = Choice::none;
    switch (chosen) {
    case Choice::leave:
        ads.end(video ? ShowResult::Skipped : ShowResult::Finished);
        break;
    case Choice::none:
        break;
    }
}

} // namespace garrison
