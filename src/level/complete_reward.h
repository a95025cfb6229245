#pragma once
// The level's reward summary: turns the level's kills into a kill bonus, a mission reward and a
// total. The counters are class-wide: every enemy of the level counts into `kills`.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace garrison {

class CompleteReward : public Component {
public:
    static int32_t kills;
    static int32_t headKillBonus;
    static int32_t multikillBonus; // shown and added, never earned
    static int32_t missionReward;
    static int32_t totalReward;
    static Ref<CompleteReward> instance; // the summary created last

    Ref<Text> killsText;
    Ref<Text> headKillBonusText;
    Ref<Text> multikillBonusText;
    Ref<Text> missionRewardText;
    Ref<Text> totalRewardText;
    ObjectRef NotSaved; // shown when the kill count cannot be stored (profile/saving.h)

    static void resetCounters();
    // The kill count stored last: the level's total or the last kit enemy's own count.
    int32_t SetHighScore();

    void awake() override;
    void start() override;  // the reward computation, once, when the summary first shows
    void update() override; // the total, every frame
    static void describe(Describer<CompleteReward>& d);

private:
    bool warnedTotal_ = false;
};

} // namespace garrison
