// The glTF reader and the stb image coders it uses, compiled into the WebAssembly module: the
// native build links Debian's libtinygltf, which carries these same implementations.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>
