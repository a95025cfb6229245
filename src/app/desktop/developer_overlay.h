#pragma once
// The developer's overlay behind F1, in Dear ImGui between NewFrame and Render: the world's draw
// counts and a live tree of the scenes' objects, components and fields. The desktop window's
// alone; the boxes the runtime collides with are the world's own (WorldView::developer).

namespace garrison {

class Engine;
class WorldView;

// Nothing unless the world's developer view is on. `width` and `height`: the window, in points.
void drawDeveloperOverlay(const WorldView& world, Engine& engine, int width, int height);

} // namespace garrison
