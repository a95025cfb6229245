#include "level/complete_reward.h"

#include <string>

#include "leaderboard/leaderboard.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "profile/keys.h"

namespace garrison {

int32_t CompleteReward::kills = 0;
int32_t CompleteReward::headkillB = 0;
int32_t CompleteReward::MultikillBonus = 0;
int32_t CompleteReward::MissiOnreward = 0;
int32_t CompleteReward::TotalReward = 0;
Ref<CompleteReward> CompleteReward::instance;

void CompleteReward::describe(Describer<CompleteReward>& d) {
    d.field("killsText", &CompleteReward::killsText)
        .field("headkillBText", &CompleteReward::headkillBText)
        .field("MultikillBonusText", &CompleteReward::MultikillBonusText)
        .field("MissiOnrewardText", &CompleteReward::MissiOnrewardText)
        .field("TotalRewardText", &CompleteReward::TotalRewardText)
        .shared("kills", &CompleteReward::kills)
        .shared("headkillB", &CompleteReward::headkillB)
        .shared("MultikillBonus", &CompleteReward::MultikillBonus)
        .shared("MissiOnreward", &CompleteReward::MissiOnreward)
        .shared("TotalReward", &CompleteReward::TotalReward)
        .shared("instance", &CompleteReward::instance)
        .op("SetHighScore", &CompleteReward::SetHighScore);
}

void CompleteReward::resetCounters() {
    kills = 0;
    headkillB = 0;
    MultikillBonus = 0;
    MissiOnreward = 0;
    TotalReward = 0;
}

int32_t CompleteReward::SetHighScore() {
    return keys::kills.get(engine().profile());
}

void CompleteReward::awake() {
    instance = this;
}

void CompleteReward::start() {
    Engine& e = engine();
    keys::kills.set(e.profile(), kills);
    int divisor = e.random().range(3, 5);
    headkillB = kills / divisor;
    MissiOnreward = kills + 20 * headkillB;
    auto write = [&](Ref<Text>& label, const char* name, int32_t value) {
        if (Text* t = label.get())
            t->text = std::to_string(value);
        else
            e.log("CompleteReward on " + object().name() + ": no " + name + " label");
    };
    write(killsText, "killsText", kills);
    write(headkillBText, "headkillBText", headkillB);
    write(MultikillBonusText, "MultikillBonusText", MultikillBonus);
    write(MissiOnrewardText, "MissiOnrewardText", MissiOnreward);
    // The summary's total is the level's score: reported once, as the summary first shows; the
    // leaderboard drops it while the player is signed out.
    if (Leaderboard* board = Leaderboard::instance.get())
        board->ReportScore(kills + headkillB + MultikillBonus + MissiOnreward);
}

void CompleteReward::update() {
    TotalReward = kills + headkillB + MultikillBonus + MissiOnreward;
    if (Text* t = TotalRewardText.get()) {
        t->text = std::to_string(TotalReward);
    } else if (!warnedTotal_) {
        warnedTotal_ = true;
        engine().log("CompleteReward on " + object().name() + ": no TotalRewardText label");
    }
}

} // namespace garrison
