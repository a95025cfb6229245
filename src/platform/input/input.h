#pragma once
// Input as the game reads it in a frame: keys that went down, touches, axes, the object under a
// held pointer, clicks and the player's actions. Whatever feeds input (the desktop window, the
// console) fills `next`; the frame moves it into the current state at its input step and clears
// it for the frame after, except what is held (the move axis, the fire control), which stays
// until a feeder changes it, and the kind of device the player used last.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace garrison {

enum class Key { Escape, Count };

// The kind of device the player's last input came from, as the front end reports it; touch
// controls show only while it is a finger (TouchControls, platform/ui).
enum class InputDevice : uint8_t { none, keyboard, mouse, controller, finger };

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    Phase phase = Phase::Stationary;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // pixels since the previous frame, y up the screen
};

// What the player asks of the character kit in a frame, whatever device asked it: a front end
// maps its keys, buttons, sticks and fingers to these, and the kit applies them at game time.
struct PlayerActions {
    // Held: stays from frame to frame until a feeder changes it.
    glm::vec2 move{0.0f};  // walk: x right, y forward; a length of 1 is walking speed
    bool fireHeld = false; // the fire control is down (an automatic weapon keeps firing)
    // This frame only.
    glm::vec2 look{0.0f};     // view turn in finger pixels: x right, y up
    bool firePressed = false; // the fire control went down: one round, even when let go at once
    bool reload = false;
    int takeOwned = 0;   // 1, 2, ...: take the n-th owned weapon in hand; 0 none
    int weaponSteps = 0; // + that many next weapons, - previous ones
    bool useHealthPack = false;

    // Anything asked besides holding (what a suspended game drops with a log line).
    bool anyAsked() const {
        return fireHeld || move != glm::vec2(0.0f) || look != glm::vec2(0.0f) || firePressed ||
               reload || takeOwned != 0 || weaponSteps != 0 || useHealthPack;
    }
};

// The player set a slider to `share` of its range (0 at its minimum, 1 at its maximum).
struct SliderMove {
    ObjectRef slider;
    float share = 0;
};

struct InputFrame {
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown{};
    std::vector<Touch> touches;
    float mouseX = 0;                    // axis "Mouse X"
    float scrollWheel = 0;               // axis "Mouse Scroll Wheel"
    ObjectRef dragged;                   // the pointer is held over this object
    std::vector<ObjectRef> taps;         // objects clicked
    std::vector<std::string> pressedOps; // operations clicked through their controls
    std::vector<SliderMove> slides;      // sliders the player moved
    PlayerActions actions;
    // Held like the move axis: the kind of device of the player's last input, none before any.
    InputDevice lastDevice = InputDevice::none;
};

class Input {
public:
    bool keyDown(Key k) const { return now_.keysDown[static_cast<size_t>(k)]; }
    int touchCount() const { return static_cast<int>(now_.touches.size()); }
    const Touch& touch(int i) const { return now_.touches.at(static_cast<size_t>(i)); }
    // "Mouse X", "Mouse Scroll Wheel"; 0 for any other name
    float axis(std::string_view name) const;
    InputDevice lastDevice() const { return now_.lastDevice; }
    // The last input's device, for this frame and the ones after (the console says which, a
    // session starts as a phone or a desktop).
    void setLastDevice(InputDevice d) { now_.lastDevice = next_.lastDevice = d; }
    const InputFrame& now() const { return now_; }
    InputFrame& next() { return next_; }
    void beginFrame(); // next becomes now; what is held stays in next
    // Forgets everything fed for the next frame, held actions too (the game is suspended: a
    // touch on an advert never reaches the game under it, and nothing stays held behind it).
    void dropNext();

private:
    InputFrame now_;
    InputFrame next_;
};

} // namespace garrison
