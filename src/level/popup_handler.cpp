/*
 * Turns an action code into a row of a fixed outcome table and copies that row's texts to the
 * popup's labels. The code alone is not enough: gameScreen and popupType must already match the
 * row, otherwise showPopUp() changes nothing and logs nothing.
 */
#include "level/popup_handler.h"

#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

namespace {
using GS = PopUpHandler::GameScreen;
using PT = PopUpHandler::PopUpType;
// Row order matters: outcome() finds a row by position, so the row for code n must stand at index
// n - 1.
const PopUpHandler::Outcome kOutcomes[] = {
    {GS::levelComplete, PT::EnemyDied, "Congratulations!!",
     "Well Done. keep up the good work and improve your shooting skills."},
    {GS::levelFailed, PT::publicDied, "Failed!",
     "You have killed an innocent, improve your skills and play again!"},
    {GS::levelFailed, PT::EnemyEscape, "Failed!",
     "You have missed him! Wait Until you got the right suspect."},
    {GS::levelFailed, PT::playerDetected, "Failed!",
     "Don't worry Soldier!!, Boost your skills and Try Again!"},
    {GS::levelFailed, PT::hostageKilled, "Failed!",
     "Enemy has killed an innocents. Kill him before he gets alert!"},
};
} // namespace

const PopUpHandler::Outcome* PopUpHandler::outcome(int action) {
    // Keeps the index inside the five rows; a sixth outcome needs this bound raised too. Code 4,
    // for example, gives index 3, the playerDetected row.
    if (action < 1 || action > 5)
        return nullptr;
    return &kOutcomes[action - 1];
}

void PopUpHandler::describe(Describer<PopUpHandler>& d) {
    d.field("gameScreen", &PopUpHandler::gameScreen)
        .field("popupType", &PopUpHandler::popupType)
        .field("PopUpHeading", &PopUpHandler::PopUpHeading)
        .field("PopUpDesc", &PopUpHandler::PopUpDesc)
        .field("popupObject", &PopUpHandler::popupObject)
        .op("showPopUp", &PopUpHandler::showPopUp);
}

void PopUpHandler::showPopUp(int action) {
    const Outcome* row = outcome(action);
    if (!row || gameScreen != row->screen || popupType != row->type)
        return;
    // The three parts are independent: a missing one is logged and the others are still shown or
    // filled.
    if (Object* o = popupObject.get())
        o->setActive(true);
    else
        engine().log("PopUpHandler on " + object().name() + ": no popupObject to show");
    if (Text* t = PopUpHeading.get())
        t->text = row->heading;
    else
        engine().log("PopUpHandler on " + object().name() + ": no PopUpHeading label");
    if (Text* t = PopUpDesc.get())
        t->text = row->description;
    else
        engine().log("PopUpHandler on " + object().name() + ": no PopUpDesc label");
}

} // namespace garrison
