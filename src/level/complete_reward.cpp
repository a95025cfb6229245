/*
 * Turns the kill counter into the figures of the summary. start() stores the count, derives the
 * bonuses, fills four labels and reports the score once; update() then keeps the total current.
 * The counters are static, so they outlive any one summary and carry over until resetCounters()
 * clears them.
 */
#include "level/complete_reward.h"

#include <string>

#include "leaderboard/leaderboard.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "profile/keys.h"
#include "profile/saving.h"

namespace garrison {

int32_t CompleteReward::kills = 0;
int32_t CompleteReward::headKillBonus = 0;
int32_t CompleteReward::multikillBonus = 0;
int32_t CompleteReward::missionReward = 0;
int32_t CompleteReward::totalReward = 0;
Ref<CompleteReward> CompleteReward::instance;

void CompleteReward::describe(Describer<CompleteReward>& d) {
    d.field("killsText", &CompleteReward::killsText)
        .field("headkillBText", &CompleteReward::headKillBonusText)
        .field("MultikillBonusText", &CompleteReward::multikillBonusText)
        .field("MissiOnrewardText", &CompleteReward::missionRewardText)
        .field("TotalRewardText", &CompleteReward::totalRewardText)
        .field("NotSaved", &CompleteReward::NotSaved)
        .shared("kills", &CompleteReward::kills)
        .shared("headkillB", &CompleteReward::headKillBonus)
        .shared("MultikillBonus", &CompleteReward::multikillBonus)
        .shared("MissiOnreward", &CompleteReward::missionReward)
        .shared("TotalReward", &CompleteReward::totalReward)
        .shared("instance", &CompleteReward::instance)
        .op("SetHighScore", &CompleteReward::SetHighScore);
}

// Clears the numbers only; `instance` keeps pointing at the last summary.
void CompleteReward::resetCounters() {
    kills = 0;
    headKillBonus = 0;
    multikillBonus = 0;
    missionReward = 0;
    totalReward = 0;
}

// Reads the profile, not the running `kills`, so the two differ when the save in start() failed or
// more kills came later.
int32_t CompleteReward::SetHighScore() {
    return keys::kills.get(engine().profile());
}

void CompleteReward::awake() {
    instance = this;
}

void CompleteReward::start() {
    Engine& e = engine();
    // the summary is shown whether or not the count reaches the file
    saveFor("the level's kill count", NotSaved, [&] { keys::kills.set(e.profile(), kills); });
    int divisor = e.random().range(3, 5);
    // Whole-number division: 17 kills with a divisor of 3 give a bonus of 5 and a mission reward
    // of 17 + 20 * 5 = 117. Fewer than 3 kills give no bonus.
    headKillBonus = kills / divisor;
    missionReward = kills + 20 * headKillBonus;
    // A missing label costs only its own figure. `name` is the field's name in the scene file, so
    // the log line points at the entry to fill.
    auto write = [&](Ref<Text>& label, const char* name, int32_t value) {
        if (Text* t = label.get())
            t->text = std::to_string(value);
        else
            e.log("CompleteReward on " + object().name() + ": no " + name + " label");
    };
    write(killsText, "killsText", kills);
    write(headKillBonusText, "headkillBText", headKillBonus);
    write(multikillBonusText, "MultikillBonusText", multikillBonus);
    write(missionRewardText, "MissiOnrewardText", missionReward);
    // The summary's total is the level's score: reported once, as the summary first shows; the
    // leaderboard drops it while the player is signed out.
    if (Leaderboard* board = Leaderboard::instance.get())
        board->ReportScore(kills + headKillBonus + multikillBonus + missionReward);
}

void CompleteReward::update() {
    // Kills count twice, here and inside missionReward: the 17 above make 17 + 5 + 0 + 117 = 139.
    // Kills added after start() raise this total by one each, but not the bonus or the reported
    // score.
    totalReward = kills + headKillBonus + multikillBonus + missionReward;
    if (Text* t = totalRewardText.get()) {
        t->text = std::to_string(totalReward);
    } else if (!warnedTotal_) {
        warnedTotal_ = true;
        engine().log("CompleteReward on " + object().name() + ": no TotalRewardText label");
    }
}

} // namespace garrison
