#pragma once
// On-screen interface pieces: text labels, sliders, rectangles and buttons bound to operations.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"

namespace garrison {

class Text : public Component {
public:
    std::string text;
    static void describe(Describer<Text>& d);
};

class Slider : public Component {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    // the player can move it (a volume); a bar the game fills (the loading progress) cannot
    bool interactable = false;
    // what the slider shows is limited to its range
    void setValue(float v);
    void awake() override { setValue(value); } // a scene's value outside the range is limited too
    static void describe(Describer<Slider>& d);
};

class Rect : public Component {
public:
    float width = 100;
    float height = 100;
    void setSize(float w, float h) {
        width = w;
        height = h;
    }
    static void describe(Describer<Rect>& d);
};

// "Type.Operation": an operation without arguments of the one component of that type.
struct OpBinding {
    std::string typeName;
    std::string opName;
    bool empty() const { return typeName.empty(); }
    std::string text() const { return empty() ? std::string() : typeName + "." + opName; }
    bool matches(std::string_view op) const; // "Type.Op" or "Op"
};

template <>
struct Codec<OpBinding> {
    static constexpr const char* name() { return "an operation \"Type.Operation\""; }
    static void read(OpBinding& v, const Json& j, const Resolver&);
    static std::string text(const OpBinding& v) { return v.text(); }
    static Json json(const OpBinding& v);
    static void copy(OpBinding& d, const OpBinding& s, const Remap&) { d = s; }
};

class Button : public Component {
public:
    OpBinding onClick;
    bool interactable = true;
    void onClicked() override; // calls the bound operation now
    static void describe(Describer<Button>& d);
};

// A click on its object also shows these objects: a control that, besides its operation, brings
// a screen back (the purchase panel's OK puts the garage's showroom back on screen).
class ShowOnClick : public Component {
public:
    std::vector<ObjectRef> show;
    void onClicked() override;
    static void describe(Describer<ShowOnClick>& d);
};

// Its children are on-screen controls for touch: shown only while a finger is the player's last
// input (the input frame's `lastDevice`), hidden after a key, the mouse or a controller, so a
// desktop never draws them. It owns its children's active flags; its own object stays as the
// scene and the rules set it. They follow at once when its object shows, and at every frame's
// input step (followLastDevice).
class TouchControls : public Component {
public:
    void onEnable() override;
    void follow(InputDevice last);
    static void describe(Describer<TouchControls>& d);
};

class AudioSource;

// The interface's click: while enabled, every click on an interactable button plays `sound`.
class ClickSound : public Component {
public:
    Ref<AudioSource> sound;

    void onEnable() override;
    void onDisable() override;
    static void describe(Describer<ClickSound>& d);

    static ClickSound* active() { return active_; }

private:
    static inline ClickSound* active_ = nullptr; // the last enabled one
};

// Plays `sound` whenever the number a label shows goes up (coins earned): the digits of the
// label read as one number, so "Coins: 1,250" counts as 1250.
class RiseSound : public Component {
public:
    Ref<Text> label;
    Ref<AudioSource> sound;

    void start() override;
    void update() override;
    static void describe(Describer<RiseSound>& d);

private:
    long long last_ = -1; // -1: the label showed no number
};

class World;
struct InputFrame;

// The touch controls follow the device of the frame's input: at the input step, before the
// clicks, so controls this frame's input hides take none of its clicks.
void followLastDevice(World& world, const InputFrame& in);

// A frame's clicks: the shown objects tapped get onClicked, the first shown control bound to
// each pressed operation is clicked, and the object the pointer is held over gets
// onPointerDrag. Components are looked up before every call, as a step may change its object.
void dispatchClicks(World& world, const InputFrame& in);

} // namespace garrison
