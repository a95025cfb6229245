// The lit pass: a hemisphere of sky, the sun with its shadow, up to 8 point lights, fog.
#include "display.glsl"
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;
in vec4 vSun;
in float vGlow;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform float uMetallic;
uniform float uRoughness;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadow;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uGroundBounce;
uniform float uFogDensity;
uniform float uFlash;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec3 uLightColour[8];
out vec4 fragColour;

float sunShadow(vec3 n) {
    vec3 p = vSun.xyz / vSun.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - max(dot(n, uSunDirection), 0.0));
    // four filtered taps: each compares a 2x2 block, so the edge is smoothed over 3x3 texels
    float t = 0.75 / float(textureSize(uShadow, 0).x);
    float lit = texture(uShadow, vec3(p.xy + vec2(-t, -t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(t, -t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(-t, t), p.z - bias)) +
                texture(uShadow, vec3(p.xy + vec2(t, t), p.z - bias));
    return lit * 0.25;
}

void main() {
    vec4 base = uBase * vTint;
    if (uHasTexture) base *= texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uEye - vWorld);
    vec3 diffuse = base.rgb * (1.0 - uMetallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, uMetallic);
    float shininess = mix(256.0, 4.0, uRoughness);

    // hemisphere ambient: the sky above, the ground's bounce below
    vec3 ambient = mix(uGroundBounce, uSkyZenith * 1.4, n.y * 0.5 + 0.5) * 0.55;
    vec3 colour = ambient * (diffuse + f0 * 0.25);

    float nl = max(dot(n, uSunDirection), 0.0);
    vec3 h = normalize(uSunDirection + toEye);
    float glint = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    colour += uSunColour * sunShadow(n) * nl * (diffuse + f0 * glint);

    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        float fade = clamp(1.0 - dist / uLightPosition[i].w, 0.0, 1.0);
        float l = max(dot(n, d / max(dist, 1e-4)), 0.0);
        colour += uLightColour[i] * (fade * fade) * l * diffuse;
    }
    // the lightning lights everything from above in a cold white: as bright as a second, paler
    // sun, so what it lights shows its colours instead of burning out
    colour += vec3(1.6, 1.75, 2.2) * uFlash * (0.25 + 0.75 * max(n.y, 0.0)) * diffuse;
    colour += uEmissive + base.rgb * vGlow;

    float fog = 1.0 - exp(-uFogDensity * distance(vWorld, uEye));
    vec3 fogColour = uSkyHorizon * (1.0 + 0.5 * uFlash) + vec3(0.0, 0.02, 0.07) * uFlash;
    fragColour = vec4(toDisplay(mix(colour, fogColour, fog)), 1.0);
}
