// Where a vertex of the lit and the shadow pass lands: instancing, and the posed vertices of
// skinned primitives. Each pass has two programs, one built with SKINNED and one without: a
// software rasteriser runs both sides of a branch, so a static wall must not carry a
// character's vertex fetch.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 5) in vec4 iModel0;
layout(location = 6) in vec4 iModel1;
layout(location = 7) in vec4 iModel2;
layout(location = 8) in vec4 iModel3;
layout(location = 9) in vec4 iTint;
layout(location = 10) in vec4 iExtra;
#ifdef SKINNED
// RGBA32F, sampled only through texelFetch: OpenGL ES 3.0 cannot filter float textures
uniform highp sampler2D uPosed;
#endif
void place(out vec4 world, out vec3 normal) {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
#ifdef SKINNED
    // skinned on the CPU, once for every copy in this pose: this copy's vertices start at
    // iExtra.x, and the index buffer's values count from there
    int i = int(iExtra.x + 0.5) + gl_VertexID;
    ivec2 at = ivec2((i & 1023) * 2, i >> 10);
    vec4 p = vec4(texelFetch(uPosed, at, 0).xyz, 1.0);
    vec3 n = texelFetch(uPosed, at + ivec2(1, 0), 0).xyz;
#else
    vec4 p = vec4(aPosition, 1.0);
    vec3 n = aNormal;
#endif
    world = model * p;
    normal = mat3(model) * n;
}
