#pragma once
// The world in the window: the renderer fed from the runtime's state every frame, the weapon in
// hand, the marks over the picture, and behind F1 the boxes the runtime collides with (the
// desktop window adds its tree of the scenes over them: desktop/developer_overlay.h).
#include <cstdint>
#include <memory>
#include <string>

#include "app/screens/painter.h"
#include "app/world/debug_boxes.h"
#include "app/world/model_library.h"
#include "app/world/render_frame.h"
#include "app/world/renderer.h"
#include "app/world/world_scene.h"

namespace garrison {

class Engine;
class Object;

class WorldView {
public:
    // Needs a current OpenGL 3.3 context. Throws std::runtime_error when a shader fails.
    explicit WorldView(std::string contentDir);
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // Draws the loaded scenes into the framebuffer `target` of width x height pixels.
    void draw(Engine& engine, int width, int height, uint32_t target = 0);
    // The same frame when an opaque screen covers the whole picture: the scenes are followed
    // as draw() follows them (the view, what a click would pick), but nothing of the world is
    // drawn and the target is only cleared. Software rasterisers pay for every pixel of the
    // sky and the anti-aliasing, seen or not.
    void drawCovered(Engine& engine, int width, int height, uint32_t target = 0);
    // The marks over the picture (crosshair, hit marker, wounds) when looking through the
    // player, into the screens' frame.
    void drawMarks(Painter& painter);

    // The last draw looked through the kit's player (the level), not a viewpoint or overview.
    bool throughPlayer() const { return scene_.throughPlayer(); }
    // The nearest thing under the pixel (x, y from the top left) in the last draw.
    Object* pick(int x, int y) const { return boxes_.pick(x, y); }

    void toggleDeveloper() { developer_ = !developer_; }
    bool developer() const { return developer_; }
    const RenderStats& stats() const { return renderer_.stats(); }

private:
    Renderer renderer_;
    ModelLibrary models_;
    WorldScene scene_;
    DebugBoxes boxes_;
    RenderFrame frame_;
    bool developer_ = false;
};

} // namespace garrison
