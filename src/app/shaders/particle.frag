in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float soft = (1.0 - r) * (1.0 - r);
    vec4 c = vColour * soft;
    // blended in display space: a square root is near enough to sRGB for soft sprites
    fragColour = vec4(sqrt(max(c.rgb, vec3(0.0))), c.a);
}
