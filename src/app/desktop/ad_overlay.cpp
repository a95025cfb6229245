#include "app/desktop/ad_overlay.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "platform/core/engine.h"

namespace garrison {

namespace {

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
    double now = engine.time().unscaledTime;
    if (kind != showing_)
        startedAt_ = now;
    showing_ = kind;
    const char* id = "Advert##overlay";
    bool open = ImGui::IsPopupOpen(id);
    if (!kind && !open)
        return;
    if (kind && !open)
        ImGui::OpenPopup(id);
    ImGui::SetNextWindowPos(ImVec2(width * 0.5f, height * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(520.0f, width * 0.9f), 0.0f), ImGuiCond_Always);
    if (!ImGui::BeginPopupModal(id, nullptr,
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings))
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
    ImGui::Text("%s (simulated)", network(*kind));
    ImGui::Spacing();
    char left[48];
    std::snprintf(left, sizeof left, "%.0f s left", std::max(0.0, length - elapsed));
    float fraction = length > 0 ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0)) : 1.0f;
    ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), left);
    ImGui::Spacing();
    if (video) {
        ImGui::TextWrapped(
            "Watch to the end for the reward, or skip it. Finish now and Fail stand in for "
            "the network, for trying the game's answers.");
        if (ImGui::Button("Skip"))
            ads.end(ShowResult::Skipped);
        ImGui::SameLine();
        if (ImGui::Button("Finish now"))
            ads.end(ShowResult::Finished);
        ImGui::SameLine();
        if (ImGui::Button("Fail"))
            ads.end(ShowResult::Failed);
    } else {
        ImGui::TextWrapped("It closes by itself when its time is up.");
        if (ImGui::Button("Close"))
            ads.end(ShowResult::Finished);
    }
    if (!ads.playing())
        ImGui::CloseCurrentPopup(); // ended by one of the buttons
    ImGui::EndPopup();
}

} // namespace garrison
