#include "app/game_view.h"

#include "app/screens/screen_pass.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace garrison {

GameView::GameView(Engine& engine, const std::string& contentDir, MixerOptions sound)
    : engine_(engine), world_(std::make_unique<WorldView>(contentDir)),
      screens_(std::make_unique<ScreenPass>()) {
    fonts_.limitSize(screens_->maxTextureSize());
    if (!sound.log)
        sound.log = [&e = engine_](std::string_view line) { e.log(line); };
    mixer_ = SoundMixer::open(std::move(sound));
}

GameView::~GameView() = default;

void GameView::feedActions(double /*seconds*/) {
    InputFrame& next = engine_.input().next();
    if (adverts_.onScreen() || engine_.suspended())
        pointer_.release();
    pointer_.fill(next, viewport_.pointsHigh);
}

void GameView::draw() {
    if (unseen_)
        return; // nobody would see it
    const Viewport& v = viewport_;
    const auto pointsWide = static_cast<float>(v.pointsWide);
    const auto pointsHigh = static_cast<float>(v.pointsHigh);
    fonts_.prepare(interfaceScale(pointsWide, pointsHigh) * v.pixelsPerPoint()); // baked again
                                                                                 // on a new scale
    if (!fonts_.notice().empty() && !fontNoticeShown_) {
        engine_.log(fonts_.notice());
        fontNoticeShown_ = true;
    }
    painter_.begin(pointsWide, pointsHigh, v.pixelsPerPoint(), &fonts_);
    world_->draw(engine_, v.pixelsWide, v.pixelsHigh);
    world_->drawMarks(painter_);
    if (stickHeld_)
        drawTouchStick(painter_, stickOrigin_, stickAt_, stickRadius_);
    interface_.draw(engine_, painter_, screenPointer_);
    adverts_.draw(engine_, painter_, screenPointer_);
    // the presses and releases were read: a click quicker than a frame still counted once
    screenPointer_.pressed = screenPointer_.released = false;
    screens_->draw(painter_, fonts_, v.pixelsWide, v.pixelsHigh);
}

void GameView::playSound(double seconds) {
    if (!mixer_)
        return;
    mixer_->setPaused(engine_.suspended());
    mixer_->update(engine_, listenerPose(engine_), seconds);
}

void GameView::back() {
    if (!adverts_.escape(engine_))
        engine_.input().next().keysDown[static_cast<size_t>(Key::Escape)] = true;
}

bool GameView::wantsMouseLook() const {
    return world_->throughPlayer() && !interface_.modalShown() && !adverts_.onScreen();
}

Object* GameView::pick(glm::vec2 at) const {
    const float scale = viewport_.pixelsPerPoint();
    return world_->pick(static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
}

void GameView::setUnseen(bool unseen) {
    if (unseen == unseen_)
        return;
    unseen_ = unseen;
    engine_.setSuspended(Suspension::window, unseen);
    pointer_.release();
    screenPointer_.down = screenPointer_.pressed = screenPointer_.released = false;
    if (mixer_)
        mixer_->setPaused(unseen || engine_.suspended());
}

void GameView::showTouchStick(bool held, glm::vec2 origin, glm::vec2 at, float radius) {
    stickHeld_ = held;
    stickRadius_ = radius;
    stickOrigin_ = origin;
    stickAt_ = at;
}

} // namespace garrison
