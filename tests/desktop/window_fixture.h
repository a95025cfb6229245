#pragma once
// Running `garrison play` as a person starts it, under a virtual X server, for the window's tests.
// Without Xvfb (or without the window in this build) the windowed tests skip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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

// A 16-bit PCM WAV as `--capture-audio` writes it; `ok` is false, with `error` said, when the
// file is not one.
struct Wav {
    bool ok = false;
    std::string error;
    int channels = 0, rate = 0;
    std::vector<short> pcm; // interleaved
    double seconds() const { return channels && rate ? double(pcm.size()) / channels / rate : 0; }
    // RMS loudness from `from` to `to` seconds, every channel together
    double rms(double from, double to) const {
        size_t a = size_t(from * rate) * size_t(channels), b = size_t(to * rate) * size_t(channels);
        double sum = 0;
        for (size_t i = a; i < b && i < pcm.size(); ++i)
            sum += double(pcm[i]) * pcm[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0;
    }
};

inline Wav readWav(const fs::path& path) {
    Wav w;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(static_cast<unsigned char>(bytes[at + size_t(i)])) << (8 * i);
        return v;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) {
        w.error = "no RIFF WAVE header";
        return w;
    }
    bool format = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = u(at + 4, 4), body = at + 8;
        if (body + size > bytes.size()) {
            w.error = "the " + id + " chunk runs past the end";
            return w;
        }
        if (id == "fmt " && size >= 16) {
            if (u(body, 2) != 1 || u(body + 14, 2) != 16) {
                w.error = "not 16-bit PCM";
                return w;
            }
            w.channels = int(u(body + 2, 2));
            w.rate = int(u(body + 4, 4));
            format = true;
        } else if (id == "data" && format) {
            w.pcm.resize(size / 2);
            for (size_t i = 0; i < w.pcm.size(); ++i)
                w.pcm[i] = static_cast<short>(u(body + i * 2, 2));
            w.ok = true;
            return w;
        }
        at = body + size + (size & 1);
    }
    w.error = format ? "no data chunk" : "no fmt chunk";
    return w;
}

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
        return sh(
            "cd " GARRISON_SOURCE_DIR
            " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" XDG_CONFIG_HOME='" +
            (dir / "config").string() + "' " + env + " " + xvfbRun(dir) +
            " " GARRISON_BINARY " play " + args);
    }
    fs::path dir;
};

} // namespace window_test
