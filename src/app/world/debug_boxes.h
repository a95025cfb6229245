#pragma once
// The developer's boxes (F1): a grid on the ground and one box per solid thing (colliders,
// enemies, gun models), drawn over the world as the runtime sees it. The same boxes answer
// which object lies under the pointer, whether they are drawn or not.
// Plain OpenGL 3.3 core through libepoxy; everything it draws is read from the scenes each frame.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "app/world/gl_program.h"
#include "app/world/view_types.h"
#include "platform/core/ref.h"

namespace garrison {

class Engine;
class Object;
struct TypeInfo;

class DebugBoxes {
public:
    // Needs a current OpenGL 3.3 context. Throws std::runtime_error when a shader fails.
    DebugBoxes();
    ~DebugBoxes();
    DebugBoxes(const DebugBoxes&) = delete;
    DebugBoxes& operator=(const DebugBoxes&) = delete;

    // Collects the boxes of the loaded scenes as seen through `viewProj` from `eye` (`viewer`,
    // the camera's own object, is left out) and, when `visible`, draws them over the picture.
    void draw(Engine& engine, const glm::mat4& viewProj, const glm::vec3& eye, const Object* viewer,
              int width, int height, bool visible);
    // The nearest box under the pixel (x, y from the top left) in the last draw.
    Object* pick(int x, int y) const;

private:
    struct Box {
        ObjectRef object;
        glm::vec3 lo, hi; // world-aligned extents (for picking), metres
        glm::mat4 model;  // the unit cube [-0.5, 0.5]^3 placed in the world
        glm::vec4 colour; // alpha < 1 draws it see-through (triggers)
    };
    using enum ViewTypes::Kind;

    void findKinds_(Engine& engine);
    void collect_(Engine& engine);
    void collectObject_(Object& o);
    void addBox_(Object& o, const glm::vec3& centre, const glm::vec3& size, const glm::mat4& turn,
                 const glm::vec4& colour);

    GlProgram program_;
    uint32_t cubeVao_ = 0, cubeVbo_ = 0;
    uint32_t gridVao_ = 0, gridVbo_ = 0;
    int gridVertices_ = 0;
    int uViewProj_ = -1, uModel_ = -1, uColour_ = -1, uLit_ = -1, uEye_ = -1, uSky_ = -1;

    ViewTypes kinds_;
    bool kindsFound_ = false;
    std::vector<Box> boxes_; // reused every frame
    glm::mat4 viewProj_{1.0f};
    glm::vec3 eye_{0.0f};
    const Object* viewer_ = nullptr; // not drawn: the camera sits inside it
    int width_ = 1, height_ = 1;
};

} // namespace garrison
