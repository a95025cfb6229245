// A program's verdict is read when it is first used, so that several compile side by side; a
// shader that does not compile, or a pair that does not link, still fails with the driver's
// words and the program's name, and nothing of it is left behind.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

#include "app/world/gl_program.h"
#include "tests/support/offscreen_gl.h"

namespace garrison {
namespace {

constexpr const char* kVertex = "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kFragment = "out vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

class GlProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const testing::OffscreenGl& gl = testing::OffscreenGl::get(64, 64);
        if (!gl.context)
            GTEST_SKIP() << "no offscreen OpenGL 3.3 here: " << gl.failure;
        SDL_GL_MakeCurrent(gl.window, gl.context);
    }

    // The message check() throws, or "" when the program is sound.
    static std::string verdict(const GlProgram& p) {
        try {
            p.check();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(GlProgramTest, a_failure_is_told_at_first_use_with_its_name_and_which_shader) {
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* says;
    } cases[] = {
        {"void main() { gl_Position = nope; }\n", kFragment, "the vertex shader does not compile"},
        {kVertex, "out vec4 colour;\nvoid main() { colour = nope; }\n",
         "the fragment shader does not compile"},
        // each compiles alone; the two disagree on what passes between them
        {"out vec3 vPassed;\nvoid main() { vPassed = vec3(1.0); gl_Position = vec4(0.0); }\n",
         "in vec4 vPassed;\nout vec4 colour;\nvoid main() { colour = vPassed; }\n",
         "the shaders do not link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        GlProgram p("the test's program", c.vertex, c.fragment); // queued: nothing thrown yet
        const std::string said = verdict(p);
        EXPECT_NE(said.find("the test's program: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(p.id(), 0u) << "a failed program is still handed out";
        EXPECT_EQ(verdict(p), "") << "the failure is told once";
    }
}

TEST_F(GlProgramTest, programs_made_together_are_each_sound_and_a_moved_one_keeps_its_verdict) {
    GlProgram a("first", kVertex, kFragment);
    GlProgram broken("second", "void main() { gl_Position = nope; }\n", kFragment);
    GlProgram moved(std::move(broken)); // the verdict goes with it, still unread
    EXPECT_EQ(verdict(a), "");
    EXPECT_NE(a.id(), 0u);
    EXPECT_NE(verdict(moved).find("second: the vertex shader does not compile"), std::string::npos);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace garrison

#endif
