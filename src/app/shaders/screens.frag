// The vertex colour, its alpha times the atlas's coverage (solid shapes sample a covered block).
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas; // coverage in red
out vec4 fragColour;
void main() {
    fragColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r);
}
