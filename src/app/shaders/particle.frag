in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float soft = (1.0 - r) * (1.0 - r);
    // Blended in display space: a square root is near enough to sRGB for soft sprites. A sprite
    // that covers (alpha above 0) is brought to display space before its alpha is applied, so
    // layers of fire or smoke settle on their own colour; one that only adds light (alpha 0)
    // adds its encoded light.
    float a = vColour.a * soft;
    vec3 rgb = vColour.a > 0.0 ? sqrt(max(vColour.rgb / vColour.a, vec3(0.0))) * a
                               : sqrt(max(vColour.rgb * soft, vec3(0.0)));
    fragColour = vec4(rgb, a);
}
