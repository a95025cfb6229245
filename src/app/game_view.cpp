#include "app/game_view.h"

#include "app/input/screen_events.h"
#include "app/screens/screen_pass.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/kit/kit.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace garrison {

GameView::GameView(Engine& engine, const std::string& contentDir, MixerOptions sound,
                   bool soundLater)
    : engine_(engine), world_(std::make_unique<WorldView>(contentDir)),
      screens_(std::make_unique<ScreenPass>()),
      soundOptions_(std::make_unique<MixerOptions>(std::move(sound))) {
    fonts_.limitSize(screens_->maxTextureSize());
    if (!soundOptions_->log)
        soundOptions_->log = [&e = engine_](std::string_view line) { e.log(line); };
    if (!soundLater)
        openSound();
    // a finger on the fire control holds fire; on another control it is that control's click
    controls_.under = [this](glm::vec2 at) {
        const Interface::Control* c = interface_.controlAt(at);
        const Object* o = c ? c->object.get() : nullptr;
        if (!o)
            return FingerArea::nothing;
        const Button* b = o->get<Button>();
        return b && WeaponRack::firesWeapon(b->onClick) ? FingerArea::fireControl
                                                        : FingerArea::control;
    };
}

GameView::~GameView() = default;

void GameView::handle(const DeviceEvent& ev, bool captured) {
    using Type = DeviceEvent::Type;
    // a finger on the fire control is the controls' trigger; its mouse copy clicking the
    // control too would fire a second round
    const bool fingerOnFire = ev.fromTouch && ev.type == Type::mouseDown && captured &&
                              controls_.under && controls_.under(ev.at) == FingerArea::fireControl;
    if (!fingerOnFire)
        feedScreenPointer(screenPointer_, ev);
    if (controls_.handle(ev, captured, viewport_.pointsWide, viewport_.pointsHigh))
        back(); // Escape, the controller's Start
    // the pointer over the interface (or the developer overlay) is the interface's
    const bool interfaceHasPointer = screenPointer_.taken || interface_.capturesPointer();
    switch (ev.type) {
    case Type::focusLost:
        // a button or key held while the window lost the focus never reports its release
        releaseHeld();
        break;
    case Type::mouseDown:
        // captured, the buttons fire (the controls); else the left one is a finger
        if (!captured && ev.button == MouseButton::left && !interfaceHasPointer)
            pointer_.press(ev.at, pick(ev.at));
        break;
    case Type::mouseUp:
        if (ev.button == MouseButton::left)
            pointer_.release();
        break;
    case Type::mouseMotion:
        if (!captured)
            pointer_.motion(ev.at, ev.by);
        break;
    case Type::wheel:
        if (!captured && !interfaceHasPointer)
            pointer_.wheel(ev.wheel);
        break;
    default:
        break;
    }
}

void GameView::feedActions(double seconds, bool captured) {
    InputFrame& next = engine_.input().next();
    pointer_.fill(next, viewport_.pointsHigh);
    if (adverts_.onScreen() || engine_.suspended())
        controls_.release();
    controls_.fill(next, engine_.profile(), seconds, viewport_.pointsHigh, captured);
}

void GameView::runFrame(double seconds) {
    const bool suspendedFrame = engine_.suspended();
    engine_.runFrame(seconds);
    if (suspendedFrame)
        controls_.release();
}

void GameView::draw() {
    if (unseen_)
        return; // nobody would see it
    const Viewport& v = viewport_;
    const auto pointsWide = static_cast<float>(v.pointsWide);
    const auto pointsHigh = static_cast<float>(v.pointsHigh);
    // baked again only when the window's scale changed
    fonts_.prepare(interfaceScale(pointsWide, pointsHigh) * v.pixelsPerPoint());
    if (!fonts_.notice().empty() && !fontNoticeShown_) {
        engine_.log(fonts_.notice());
        fontNoticeShown_ = true;
    }
    painter_.begin(pointsWide, pointsHigh, v.pixelsPerPoint(), &fonts_);
    // the splash and any other screen drawn over the whole window hide the world
    if (Interface::coversView(engine_, pointsWide, pointsHigh))
        world_->drawCovered(engine_, v.pixelsWide, v.pixelsHigh);
    else
        world_->draw(engine_, v.pixelsWide, v.pixelsHigh);
    world_->drawMarks(painter_);
    if (controls_.touchStickHeld())
        drawTouchStick(painter_, controls_.touchStickOrigin(), controls_.touchStickAt(),
                       kTouchStickRadius);
    interface_.draw(engine_, painter_, screenPointer_);
    adverts_.draw(engine_, painter_, screenPointer_);
    clearEdges(screenPointer_);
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

void GameView::openSound() {
    if (!soundOptions_)
        return;
    mixer_ = SoundMixer::open(std::move(*soundOptions_));
    soundOptions_.reset();
    if (mixer_)
        mixer_->setPaused(unseen_ || engine_.suspended());
}

void GameView::releaseHeld() {
    pointer_.release();
    controls_.release();
}

void GameView::setUnseen(bool unseen) {
    if (unseen == unseen_)
        return;
    unseen_ = unseen;
    engine_.setSuspended(Suspension::window, unseen);
    releaseHeld();
    if (mixer_)
        mixer_->setPaused(unseen || engine_.suspended());
}

Object* GameView::pick(glm::vec2 at) const {
    const float scale = viewport_.pixelsPerPoint();
    return world_->pick(static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
}

} // namespace garrison
