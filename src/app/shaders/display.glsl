// Filmic curve and sRGB encoding, shared by everything that writes colour.
vec3 toDisplay(vec3 linear) {
    vec3 x = max(linear, vec3(0.0));
    vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return pow(mapped, vec3(1.0 / 2.2));
}
