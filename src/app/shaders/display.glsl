// Filmic curve and sRGB encoding, shared by everything that writes colour.
vec3 toDisplay(vec3 linear) {
    vec3 x = max(linear, vec3(0.0));
    vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    // mapped ^ (1 / 2.2), fitted on [0, 1] from two square roots and a quadratic: within half
    // a step of an 8-bit channel everywhere, and a power costs software rasterisers far more
    // (three a pixel here, for every lit pixel and every pixel of sky)
    vec3 root = sqrt(mapped);
    return 1.019875 * root + 0.070923 * sqrt(root) - 0.115228 * mapped +
           0.025381 * mapped * mapped;
}
