/*
 * Gives every test a fresh temporary folder and deletes it, with whatever the test left inside,
 * once the test ends. Stores opened through the open members append their messages to the shared
 * log vector, so a test can count and search them. The public static helpers handle raw bytes and
 * need no fixture instance.
 */
#pragma once
// A scratch folder per test, and small file helpers, for the profile store's tests.
#include "platform/profile/profile_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace garrison::testing {

class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && tmp[0] ? tmp : "/tmp") + "/garrison-profile-XXXXXX";
        // mkdtemp replaces the trailing X characters in the string itself, so dir may be taken
        // from pattern only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "profile.db").string();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::unique_ptr<ProfileStore> open(const std::string& at) {
        // The callback captures this, so a store must not outlive its fixture.
        return ProfileStore::open(at, [this](std::string_view line) { log.emplace_back(line); });
    }
    std::unique_ptr<ProfileStore> open() { return open(path); }

public:
    static void write(const std::string& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool exists(const std::string& file) { return std::filesystem::exists(file); }

protected:
    std::filesystem::path dir;
    std::string path;
    std::vector<std::string> log;
};

} // namespace garrison::testing
