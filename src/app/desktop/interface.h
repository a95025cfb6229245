#pragma once
// The on-screen interface of the desktop window, drawn with Dear ImGui from the scenes' own
// labels, sliders, rectangles and buttons: one window per shown panel (a child of a root object
// named "Canvas"), laid out left to right in scene order. A click on a button taps its object
// in the next frame, exactly as the console's `press` does.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "platform/core/ref.h"

namespace garrison {

class Engine;
class Object;
class Scene;

// A person-readable name for an object, written into `out` (always terminated): "TOpBarPanel"
// reads "Top bar", "gamePanel" "Game", "WatchADHealth" "Watch AD health". A trailing "Panel"
// word is dropped when other words are left. Writes nothing on the heap.
void readableName(const std::string& name, char* out, std::size_t size);

// A panel's window title: the text of its shown "Title" child with a label, else its name in words.
void panelTitle(const Object& panel, char* out, std::size_t size);

class Interface {
public:
    // Between ImGui::NewFrame and ImGui::Render.
    void draw(Engine& engine, int width, int height);

    // Where the last draw put each button, in screen pixels, for tests that click them.
    struct Control {
        ObjectRef object;
        ImVec2 min, max;
    };
    const std::vector<Control>& controls() const { return controls_; }

private:
    void drawPanel_(Engine& engine, Object& panel, ImVec2 position);
    void drawObject_(Engine& engine, Object& o);
    ImVec2 lastSize_(const Object* panel) const;
    void rememberSize_(const Object* panel, ImVec2 size);

    // each panel window's size in the previous frame, for the layout (keys are never followed)
    std::vector<std::pair<const Object*, ImVec2>> sizes_;
    const Scene* scene_ = nullptr; // the scene those sizes belong to
    std::vector<Control> controls_;
};

} // namespace garrison
