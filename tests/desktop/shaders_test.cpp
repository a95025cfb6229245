// Every shader of src/app/shaders compiles and links as OpenGL ES 3.0 (the browser's WebGL 2)
// and as OpenGL 3.3 core, checked with glslangValidator on the very text a program hands the
// driver: the target's preamble, the defines a variant sets, the includes expanded.
#ifdef GARRISON_DESKTOP

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

#include "app/shaders/shader_sources.h"
#include "app/world/gl_program.h"

namespace garrison {
namespace {

namespace fs = std::filesystem;

struct Validation {
    int status = -1;
    std::string log;
};

bool haveValidator() {
    return std::system("command -v glslangValidator >/dev/null 2>&1") == 0;
}

// Compiles `vertex` and `fragment` as one program (-l links them, so the stages' interfaces
// must match too).
Validation validate(const std::string& vertex, const std::string& fragment) {
    fs::path dir = fs::temp_directory_path() / ("garrison-glsl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "program.vert") << vertex;
    std::ofstream(dir / "program.frag") << fragment;
    std::string line = "glslangValidator -l " + (dir / "program.vert").string() + " " +
                       (dir / "program.frag").string() + " 2>&1";
    Validation v;
    if (FILE* p = ::popen(line.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            v.log.append(buffer, n);
        int raw = ::pclose(p);
        v.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::remove_all(dir);
    return v;
}

// The names a text tests with #ifdef: each is a variant some program may build.
std::set<std::string> switches(const std::string& text) {
    static const std::regex ifdef(R"(#\s*if(n?def)?\s+(defined\s*\(\s*)?([A-Za-z_]\w*))");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ifdef);
         it != std::sregex_iterator(); ++it)
        out.insert((*it)[3]);
    return out;
}

const char* targetName(GlslTarget t) {
    return t == GlslTarget::es300 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

TEST(ShadersTest, every_stage_has_its_partner_and_every_part_is_included) {
    std::set<std::string> vertices, fragments, parts, included;
    for (std::string_view name : shaderFileNames()) {
        std::string n(name);
        std::string stem = fs::path(n).stem().string();
        std::string ext = fs::path(n).extension().string();
        if (ext == ".vert")
            vertices.insert(stem);
        else if (ext == ".frag")
            fragments.insert(stem);
        else
            parts.insert(n);
        static const std::regex include(R"re(#include "([^"]+)")re");
        std::string text(shaderSource(name));
        for (auto it = std::sregex_iterator(text.begin(), text.end(), include);
             it != std::sregex_iterator(); ++it)
            included.insert((*it)[1]);
    }
    EXPECT_FALSE(vertices.empty());
    EXPECT_EQ(vertices, fragments) << "each NAME.vert goes with a NAME.frag";
    for (const std::string& part : parts)
        EXPECT_TRUE(included.count(part)) << part << " is included by no shader";
}

TEST(ShadersTest, every_program_compiles_as_es_3_0_and_as_gl_3_3_core) {
    if (!haveValidator())
        GTEST_SKIP() << "glslangValidator (Debian glslang-tools) is not installed";
    int programs = 0;
    for (std::string_view name : shaderFileNames()) {
        fs::path file{std::string(name)};
        if (file.extension() != ".vert")
            continue;
        std::string stem = file.stem().string();
        std::string vertex = expandShader(stem + ".vert");
        std::string fragment = expandShader(stem + ".frag");
        std::set<std::string> variants = switches(vertex + fragment);
        variants.insert(""); // and the plain program, with no define at all
        for (GlslTarget target : {GlslTarget::es300, GlslTarget::core330}) {
            for (const std::string& variant : variants) {
                std::string defines = variant.empty() ? "" : "#define " + variant + "\n";
                std::string head = glslHeader(target) + defines;
                Validation v = validate(head + vertex, head + fragment);
                EXPECT_EQ(v.status, 0) << stem << (variant.empty() ? "" : " with " + variant)
                                       << " as " << targetName(target) << ":\n"
                                       << v.log;
                ++programs;
            }
        }
    }
    EXPECT_GT(programs, 0);
}

// The check itself: ES 3.0 is stricter than desktop GL, and the validator's verdict reaches us.
TEST(ShadersTest, the_check_rejects_what_only_desktop_gl_accepts) {
    if (!haveValidator())
        GTEST_SKIP() << "glslangValidator (Debian glslang-tools) is not installed";
    const std::string vertex = "void main() { gl_Position = vec4(0.0); }\n";
    // a shadow sampler without a precision: ES has no default for it
    const std::string fragment = "uniform sampler2DShadow uShadow;\nout vec4 fragColour;\n"
                                 "void main() { fragColour = vec4(texture(uShadow, "
                                 "vec3(0.5))); }\n";
    EXPECT_EQ(validate(glslHeader(GlslTarget::core330) + vertex,
                       glslHeader(GlslTarget::core330) + fragment)
                  .status,
              0);
    Validation es =
        validate(glslHeader(GlslTarget::es300) + vertex, glslHeader(GlslTarget::es300) + fragment);
    EXPECT_NE(es.status, 0);
    EXPECT_NE(es.log.find("precision"), std::string::npos) << es.log;
}

TEST(ShadersTest, includes_are_expanded_and_a_missing_file_is_named) {
    std::string lit = expandShader("lit.frag");
    EXPECT_EQ(lit.find("#include"), std::string::npos);
    EXPECT_NE(lit.find("vec3 toDisplay(vec3 linear)"), std::string::npos);
    try {
        expandShader("no-such.frag");
        ADD_FAILURE() << "a missing shader file expanded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such.frag"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace garrison

#endif
