#pragma once
// Running `garrison play` as a person starts it, under a virtual X server, for the window's tests.
// Without Xvfb (or without the window in this build) the windowed tests skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace window_test {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string err;
};

// Runs a shell line (every word built here, nothing from outside) with stderr kept.
inline Outcome sh(const std::string& line) {
    fs::path err =
        fs::temp_directory_path() / ("garrison-desktop-" + std::to_string(::getpid()) + ".err");
    int raw = std::system((line + " 2>" + err.string()).c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(err);
    return r;
}

inline bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The build writes ON into this file when the executable has the window compiled in.
inline bool windowBuilt() {
    std::ifstream in(fs::path(GARRISON_BINARY).parent_path() / "desktop-enabled");
    std::string word;
    return in >> word && word == "ON";
}

// `xvfb-run` with a display searched from a number of this process's own and the cookie in
// `dir` (see Desktop::play).
inline std::string xvfbRun(const fs::path& dir) {
    std::string display = std::to_string(100 + ::getpid() % 5000);
    return "xvfb-run -a -n " + display + " -f " + (dir / "Xauthority").string() +
           " -s '-screen 0 1600x1000x24'";
}

#define SKIP_WITHOUT_WINDOW()                                                                      \
    do {                                                                                           \
        if (!windowBuilt())                                                                        \
            GTEST_SKIP() << "this build has no desktop window";                                    \
        if (!haveXvfb())                                                                           \
            GTEST_SKIP() << "xvfb-run is not installed";                                           \
    } while (0)

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("garrison-desktop-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // `garrison play` under its own virtual X server, with the screen a little larger than the
    // window so nothing of the window is clipped. Under the sanitizers, the OpenGL driver and
    // D-Bus (through SDL) leave a few allocations at exit from libraries already unloaded, which
    // no suppression can name; leak checking stays on for everything run headless.
    // ctest runs the cases side by side: each searches for a free display from a number of its
    // own, so two servers never race for the same one. The server's cookie is kept in the
    // test's own folder: xvfb-run's temporary folder is removed while the server may still be
    // writing to it, and a loaded machine then turns a passing run into status 5.
    Outcome play(const std::string& args, const std::string& env = "") {
        return sh("cd " GARRISON_SOURCE_DIR
                  " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_CONFIG_HOME='" +
                  (dir / "config").string() + "' " + env + " " + xvfbRun(dir) + " " GARRISON_BINARY " play " + args);
    }
    fs::path dir;
};

} // namespace window_test
