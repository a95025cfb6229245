// The lit pass: world and hand, static or skinned (SKINNED).
#include "place.glsl"
uniform mat4 uViewProj;
uniform mat4 uSunViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;
out vec4 vSun;
out float vGlow;
void main() {
    vec4 world;
    vec3 normal;
    place(world, normal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv;
    vTint = iTint;
    vGlow = iExtra.y;
    vSun = uSunViewProj * world;
    gl_Position = uViewProj * world;
}
