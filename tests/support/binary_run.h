#pragma once
// Driving the garrison executable from a test: a fresh folder per test case, and one run of a
// shell command whose standard output and standard error land in that folder's out.txt and err.txt.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace garrison::testing {

struct BinaryResult {
    int status = -1;
    std::string out, err;
};

inline std::string slurpFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An empty folder named after `prefix`, this process and the running test case.
inline std::filesystem::path freshTestDir(const std::string& prefix) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (prefix + "-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs `cmd`, which sends its output to DIR/out.txt and DIR/err.txt, and reads both back.
inline BinaryResult runCaptured(const std::string& cmd, const std::filesystem::path& dir) {
    int raw = std::system(cmd.c_str());
    BinaryResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurpFile(dir / "out.txt");
    r.err = slurpFile(dir / "err.txt");
    return r;
}

} // namespace garrison::testing
