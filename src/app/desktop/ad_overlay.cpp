#include "app/desktop/ad_overlay.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "platform/engine/engine.h"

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

// The banner sits where the game put it, in the background colour its requests ask for.
void drawBanner(const BannerState& b, int width, int height) {
    float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
    float W = static_cast<float>(width), H = static_cast<float>(height);
    float x = (W - w) * 0.5f, y = 0.0f;
    switch (b.position) {
    case BannerPosition::Top:
        break;
    case BannerPosition::Bottom:
        y = H - h;
        break;
    case BannerPosition::TopLeft:
        x = 0;
        break;
    case BannerPosition::TopRight:
        x = W - w;
        break;
    case BannerPosition::BottomLeft:
        x = 0, y = H - h;
        break;
    case BannerPosition::BottomRight:
        x = W - w, y = H - h;
        break;
    case BannerPosition::Center:
        y = (H - h) * 0.5f;
        break;
    }
    ImDrawList* d = ImGui::GetForegroundDrawList();
    d->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(0x9B, 0x30, 0xFF, 230));
    const char* label = "Advert banner (simulated)";
    ImVec2 text = ImGui::CalcTextSize(label);
    d->AddText(ImVec2(x + (w - text.x) * 0.5f, y + (h - text.y) * 0.5f), IM_COL32_WHITE, label);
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
    if (auto banner = ads.banner(); banner && banner->shown)
        drawBanner(*banner, width, height);

    auto kind = ads.playing();
    double now = engine.time().realTime; // the advert's clock runs while the game is suspended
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
