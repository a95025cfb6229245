// The stb coders of the screens' fonts and the sound's clips, compiled into the WebAssembly
// module: the native build links Debian's libstb, which carries these same implementations.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_vorbis.h>
