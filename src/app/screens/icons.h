#pragma once
// The interface's small pictures, drawn from shapes (no image files): a coin, a heart, a medical
// kit, pause, a gear and the rest of Layout::Icon, each filling a square.
#include <glm/glm.hpp>

#include "app/screens/painter.h"
#include "platform/ui/layout.h"

namespace garrison {

// Draws `icon` in the square of side `size` whose top left is `at`, in `colour` where the
// picture has no colour of its own.
void drawIcon(Painter& d, Layout::Icon icon, glm::vec2 at, float size, Colour colour);

} // namespace garrison
