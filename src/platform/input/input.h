#pragma once
// Input as the game reads it in a frame: keys that went down, touches, axes, the object under a
// held pointer and clicks. Whatever feeds input (the desktop window, the console) fills `next`;
// the frame moves it into the current state at its input step and clears it for the frame after.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ref.h"

namespace garrison {

enum class Key { Escape, Count };

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    Phase phase = Phase::Stationary;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // pixels since the previous frame, y up the screen
};

struct InputFrame {
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown{};
    std::vector<Touch> touches;
    float mouseX = 0;      // axis "Mouse X"
    float scrollWheel = 0; // axis "Mouse Scroll Wheel"
    ObjectRef dragged;     // the pointer is held over this object
    std::vector<ObjectRef> taps;          // objects clicked
    std::vector<std::string> pressedOps;  // operations clicked through their controls
};

class Input {
public:
    bool keyDown(Key k) const { return now_.keysDown[static_cast<size_t>(k)]; }
    int touchCount() const { return static_cast<int>(now_.touches.size()); }
    const Touch& touch(int i) const { return now_.touches.at(static_cast<size_t>(i)); }
    // "Mouse X", "Mouse Scroll Wheel"; 0 for any other name
    float axis(std::string_view name) const;
    const InputFrame& now() const { return now_; }
    InputFrame& next() { return next_; }
    void beginFrame(); // next becomes now

private:
    InputFrame now_;
    InputFrame next_;
};

} // namespace garrison
