#pragma once
// A hidden window's OpenGL 3.3 core context through SDL's offscreen driver: the window's drawing
// code runs with no display (Mesa's software rasteriser on the build machines). Made once per
// process, at the size the first caller asks for; `failure` says why when there is none.
#include <SDL.h>

#include <string>

namespace garrison::testing {

struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string failure;

    static OffscreenGl& get(int width, int height) {
        static OffscreenGl o(width, height);
        return o;
    }

private:
    OffscreenGl(int width, int height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("offscreen", 0, 0, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context)
            failure = SDL_GetError();
    }
};

} // namespace garrison::testing
