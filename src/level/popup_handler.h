#pragma once
// The outcome popup: shows the heading and text of one level outcome, but only the outcome the
// handler is configured for (callers set gameScreen and popupType first).
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace garrison {

class PopUpHandler : public Component {
public:
    enum class GameScreen : int32_t { none = 0, levelComplete = 1, levelFailed = 2 };
    enum class PopUpType : int32_t {
        none = 0,
        EnemyDied = 1,
        publicDied = 2,
        EnemyEscape = 3,
        playerDetected = 4,
        hostageKilled = 5,
    };

    GameScreen gameScreen = GameScreen::none;
    PopUpType popupType = PopUpType::none;
    Ref<Text> PopUpHeading;
    Ref<Text> PopUpDesc;
    ObjectRef popupObject;

    struct Outcome {
        GameScreen screen;
        PopUpType type;
        const char* heading;
        const char* description;
    };
    // Action codes 1 to 5, equal to the PopUpType of each outcome.
    static const Outcome* outcome(int action);

    void showPopUp(int action);
    static void describe(Describer<PopUpHandler>& d);
};

GARRISON_ENUM(PopUpHandler::GameScreen, {"none", 0}, {"levelComplete", 1}, {"levelFailed", 2});
GARRISON_ENUM(PopUpHandler::PopUpType, {"none", 0}, {"EnemyDied", 1}, {"publicDied", 2},
              {"EnemyEscape", 3}, {"playerDetected", 4}, {"hostageKilled", 5});

} // namespace garrison
