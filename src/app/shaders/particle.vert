// Soft round sprites facing the camera, one instance each.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPlace;  // centre, size
layout(location = 2) in vec4 iColour; // premultiplied, linear
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vCorner = aCorner;
    vColour = iColour;
    vec3 world = iPlace.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPlace.w);
    gl_Position = uViewProj * vec4(world, 1.0);
}
