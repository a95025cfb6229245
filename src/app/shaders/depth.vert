// The sun's shadow map: depth only, static or skinned (SKINNED).
#include "place.glsl"
uniform mat4 uViewProj;
void main() {
    vec4 world;
    vec3 normal;
    place(world, normal);
    gl_Position = uViewProj * world;
}
