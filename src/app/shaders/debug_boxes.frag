// Sun from above and behind the left shoulder; fog towards the sky colour far away, so the
// ground's edge does not show.
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColour;
uniform float uLit;
uniform vec3 uEye;
uniform vec3 uSky;
out vec4 fragColour;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, normalize(vec3(-0.4, 1.0, -0.6))), 0.0);
    float light = mix(1.0, 0.45 + 0.55 * sun, uLit);
    float fog = clamp((distance(vWorld, uEye) - 40.0) / 160.0, 0.0, 1.0);
    fragColour = vec4(mix(uColour.rgb * light, uSky, fog), uColour.a);
}
