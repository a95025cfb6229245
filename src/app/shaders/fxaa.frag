// Where the luma changes across a pixel, blend along the edge's direction. A fixed cost a
// pixel, whatever the scene holds, which software rasterisers pay far more easily than
// multisampling.
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform ivec2 uLastTexel; // the scene's size less one
out vec4 fragColour;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The texel at `offset` from this pixel's own, the edge's repeated beyond it: the five taps
// that decide whether there is an edge sit on texel centres, where filtering adds nothing.
vec3 near(ivec2 offset) {
    return texelFetch(uScene, clamp(ivec2(gl_FragCoord.xy) + offset, ivec2(0), uLastTexel), 0).rgb;
}
void main() {
    vec3 nw = near(ivec2(-1, -1));
    vec3 ne = near(ivec2(1, -1));
    vec3 sw = near(ivec2(-1, 1));
    vec3 se = near(ivec2(1, 1));
    vec3 m = near(ivec2(0, 0));
    float lNw = luma(nw), lNe = luma(ne), lSw = luma(sw), lSe = luma(se), lM = luma(m);
    float lMin = min(lM, min(min(lNw, lNe), min(lSw, lSe)));
    float lMax = max(lM, max(max(lNw, lNe), max(lSw, lSe)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        fragColour = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
    float reduce = max((lNw + lNe + lSw + lSe) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                               texture(uScene, vUv + dir * 0.5).rgb);
    float lB = luma(b);
    fragColour = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
