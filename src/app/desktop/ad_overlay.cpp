/*
 * Shows the advert that SimulatedAds says is playing as a modal popup over the whole window, and
 * turns the player's buttons or Escape into a ShowResult passed to SimulatedAds::end. Whether an
 * advert plays is decided there; draw follows it each frame, opening the popup when one appears
 * and closing it when it is gone. The kind and start time kept here serve only the countdown and
 * onScreen. Reaching zero ends nothing by itself: draw just shows zero until playing() is empty.
 */
#include "app/desktop/ad_overlay.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "app/desktop/interface/fonts.h"
#include "platform/engine/engine.h"
#include "platform/ui/layout.h"

namespace garrison {

namespace {

// Chooses both the length shown and the result of leaving early: a video ends as Skipped, an
// interstitial as Finished.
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

// Only the advert ends here. The popup closes, and onScreen turns false, at a later draw that
// finds nothing playing.
bool AdOverlay::escape(Engine& engine) {
    SimulatedAds& ads = Services::of(engine).ads();
    auto kind = ads.playing();
    if (!kind)
        return false;
    ads.end(isVideo(*kind) ? ShowResult::Skipped : ShowResult::Finished);
    return true;
}

void AdOverlay::draw(Engine& engine, int width, int height) {
    Services& services = Services::of(engine);
    SimulatedAds& ads = services.ads();

    auto kind = ads.playing();
    double now = engine.time().realTime; // the advert's clock runs while the game is suspended
    // A change of kind restarts the clock, so this must compare before showing_ takes the new
    // value.
    if (kind != showing_)
        startedAt_ = now;
    showing_ = kind;
    const char* id = "Advert##overlay";
    bool open = ImGui::IsPopupOpen(id);
    // A popup still open without an advert goes on, because ImGui closes a popup only from inside
    // its own begin and end.
    if (!kind && !open)
        return;
    if (kind && !open)
        ImGui::OpenPopup(id);
    // the whole screen, as a real advert covers a phone's
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0.05f, 0.06f, 0.05f, 0.97f));
    bool begun = ImGui::BeginPopupModal(id, nullptr,
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize);
    // Popped before the early return, so the style stack stays balanced whether or not the popup
    // began. EndPopup is owed only when it did.
    ImGui::PopStyleColor();
    if (!begun)
        return;
    if (!kind) { // ended by the network (its time was up) or the console
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const ServiceSettings& s = services.settings();
    bool video = isVideo(*kind);
    double length = video ? s.videoLength : s.interstitialLength;
    double elapsed = now - startedAt_;
    // Held at zero once time is up. With a length of 15 and 4.4 seconds gone, 10.6 is left and the
    // words round it to 11.
    double left = std::max(0.0, length - elapsed);
    float scale = interfaceScale(static_cast<float>(width), static_cast<float>(height));
    auto font = [&](bool bold, float size) { return fonts_ ? fonts_->pick(bold, size) : ImGui::GetFont(); };
    // The font is pushed first because CalcTextSize measures with the current one. Text 400 wide
    // in a window of 1280 starts at 440; y is in unscaled units.
    auto centred = [&](ImFont* f, const char* text, float y) {
        ImGui::PushFont(f);
        ImGui::SetCursorPos(ImVec2((static_cast<float>(width) - ImGui::CalcTextSize(text).x) * 0.5f, y * scale));
        ImGui::TextUnformatted(text);
        ImGui::PopFont();
    };
    centred(font(false, 22), "ADVERT (simulated)", 150);
    centred(font(true, 56), network(*kind), 200);
    // only a rewarded video pays for watching it; a plain one is just an advert that plays
    bool rewarded = *kind == AdKind::ChartboostRewarded || *kind == AdKind::OrvanRewarded;
    char words[64];
    if (rewarded)
        std::snprintf(words, sizeof words, "Watch to the end for your reward: %.0f s", left);
    else if (video)
        std::snprintf(words, sizeof words, "The video ends in %.0f s", left);
    else
        std::snprintf(words, sizeof words, "Closes by itself in %.0f s", left);
    centred(font(false, 32), words, 300);
    // A length of zero would divide by zero, so it shows a full bar instead.
    float fraction = length > 0 ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0)) : 1.0f;
    ImGui::SetCursorPos(ImVec2(static_cast<float>(width) * 0.5f - 320 * scale, 370 * scale));
    ImGui::ProgressBar(fraction, ImVec2(640 * scale, 14 * scale), "");

    // the player's way out, top right where adverts keep it
    ImGui::PushFont(font(true, 26));
    const char* out = rewarded ? "Skip (no reward)" : video ? "Skip" : "Close";
    ImGui::SetCursorPos(ImVec2(static_cast<float>(width) - ImGui::CalcTextSize(out).x - 60 * scale, 24 * scale));
    if (ImGui::Button(out))
        ads.end(video ? ShowResult::Skipped : ShowResult::Finished);
    ImGui::PopFont();
    if (video) {
        // stand-ins for the network, to try the game's answers to each result
        ImGui::PushFont(font(false, 18));
        ImGui::SetCursorPos(ImVec2(static_cast<float>(width) * 0.5f - 200 * scale, 600 * scale));
        ImGui::TextDisabled("The network's answer now:");
        ImGui::SameLine();
        if (ImGui::Button("Finish now"))
            ads.end(ShowResult::Finished);
        ImGui::SameLine();
        if (ImGui::Button("Fail"))
            ads.end(ShowResult::Failed);
        ImGui::PopFont();
    }
    // The copy in kind still names the advert after a button ended it, so playing() is asked again
    // to close the popup in this same frame.
    if (!ads.playing())
        ImGui::CloseCurrentPopup(); // ended by one of the buttons
    ImGui::EndPopup();
}

} // namespace garrison
