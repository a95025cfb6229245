#include "display.glsl"
in vec3 vRay;
uniform vec3 uSunDirection;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform float uFlash;
out vec4 fragColour;
void main() {
    vec3 ray = normalize(vRay);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 colour = mix(uSkyHorizon, uSkyZenith, pow(up, 0.55));
    if (ray.y < 0.0) colour = uSkyHorizon * (1.0 + ray.y * 0.3);
    float sun = max(dot(ray, uSunDirection), 0.0);
    colour += vec3(1.0, 0.9, 0.7) * (pow(sun, 900.0) * 6.0 + pow(sun, 12.0) * 0.25);
    // the lightning: the sky brightens and turns colder, the same family as the fog in the
    // lit pass, and stays short of white
    colour *= 1.0 + 0.5 * uFlash;
    colour += vec3(0.0, 0.02, 0.07) * uFlash;
    fragColour = vec4(toDisplay(colour), 1.0);
}
