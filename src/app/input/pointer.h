#pragma once
// The mouse as the game reads it: the left button is one finger that goes down, moves, rests
// and lifts; the object under the pointer when it went down is dragged for as long as the
// button stays down; horizontal motion feeds the axis "Mouse X" and the wheel "Mouse Scroll
// Wheel". The window reports events as they come; fill() turns them into one frame's input.
#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/input/input.h"

namespace garrison {

inline constexpr float kMouseAxisPerPixel = 0.1f; // "Mouse X" per pixel of horizontal motion
inline constexpr float kWheelPerStep = 0.1f;      // "Mouse Scroll Wheel" per notch

class Pointer {
public:
    // Positions from the window's top left, as DeviceEvent gives them.
    void press(glm::vec2 at, Object* over) {
        if (held_)
            return;
        held_ = began_ = true;
        position_ = at;
        over_ = over;
    }
    void release() {
        if (held_)
            ended_ = true;
    }
    void motion(glm::vec2 to, glm::vec2 by) {
        motionX_ += by.x;
        if (!held_)
            return;
        moved_ += by;
        position_ = to;
    }
    void wheel(float notches) { wheel_ += notches; }
    bool held() const { return held_ && !ended_; }

    // Adds what happened since the last call to the next frame's input. Touch positions and
    // deltas have y up the screen, whose height is `height` pixels.
    void fill(InputFrame& next, int height) {
        if (held_) {
            Touch t;
            t.phase = began_                      ? Touch::Phase::Began
                      : ended_                    ? Touch::Phase::Ended
                      : moved_ != glm::vec2(0.0f) ? Touch::Phase::Moved
                                                  : Touch::Phase::Stationary;
            t.position = {position_.x, static_cast<float>(height) - position_.y};
            t.deltaPosition = {moved_.x, -moved_.y};
            next.touches.push_back(t);
        }
        next.mouseX += motionX_ * kMouseAxisPerPixel;
        next.scrollWheel += wheel_ * kWheelPerStep;
        if (held_ && !ended_) {
            if (Object* o = over_.get())
                next.dragged = o;
        }
        // A press and its release in the same frame still show as a touch that began; it
        // ends in the frame after.
        if (ended_ && !began_) {
            held_ = false;
            ended_ = false;
            over_.reset();
        }
        began_ = false;
        moved_ = glm::vec2(0.0f);
        motionX_ = wheel_ = 0;
    }

private:
    bool held_ = false;
    bool began_ = false;
    bool ended_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 moved_{0.0f};
    float motionX_ = 0;
    float wheel_ = 0;
    ObjectRef over_;
};

} // namespace garrison
