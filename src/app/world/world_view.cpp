/*
 * Turns the runtime's state into the window's picture. The scene pass fills one reused frame and
 * sets the camera, the renderer draws that frame or only clears the target, and the boxes follow
 * through the same camera, so collecting has to come first.
 */
#include "app/world/world_view.h"

#include "platform/engine/engine.h"

namespace garrison {

// Members are built in declaration order: the renderer's meshes must exist before the models, and
// the models before the scene.
WorldView::WorldView(std::string contentDir)
    : models_(renderer_.meshes(), std::move(contentDir)), scene_(models_) {}

WorldView::~WorldView() = default;

void WorldView::draw(Engine& engine, int width, int height, uint32_t target) {
    scene_.collect(engine, width, height, frame_);
    renderer_.render(frame_, width, height, target);
    const Camera& c = scene_.camera();
    boxes_.draw(engine, c.projection * c.view, c.eye, scene_.viewer(), width, height, developer_);
}

void WorldView::drawCovered(Engine& engine, int width, int height, uint32_t target) {
    scene_.collect(engine, width, height, frame_);
    renderer_.clear(width, height, target);
    const Camera& c = scene_.camera();
    boxes_.draw(engine, c.projection * c.view, c.eye, scene_.viewer(), width, height, false);
}

void WorldView::drawMarks(Painter& painter) {
    if (throughPlayer())
        FirstPerson::drawMarks(scene_.firstPerson().marks(), painter, painter.width(),
                               painter.height());
}

} // namespace garrison
