// A headless session driven line by line, as another program drives one, while a third program
// holds the profile's write lock: the player's Buy is refused with the garage's notice and one
// log line, the session goes on, and once the lock is gone the same click buys the gun.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/profile/profile_store.h"
#include "tests/support/binary_run.h"
#include "tests/support/write_lock.h"

namespace garrison {
namespace {

namespace fs = std::filesystem;

// `garrison run --headless ARGS` with its standard input and output in our hands.
class Session {
public:
    Session(const std::string& args, const fs::path& errFile) {
        ::signal(SIGPIPE, SIG_IGN); // a session that ended early fails the test, not kills it
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            throw std::runtime_error("no pipes");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err})
                ::close(fd);
            const std::string cmd =
                std::string("exec '") + GARRISON_BINARY + "' run --headless " + args;
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~Session() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (to_)
            std::fclose(to_);
        if (from_)
            std::fclose(from_);
    }

    void send(const std::string& line) {
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
    }
    // A query's one line of answer; waits for it, so everything sent before has run.
    std::string ask(const std::string& query) {
        send(query);
        char buf[512];
        if (!std::fgets(buf, sizeof buf, from_))
            return "<the session ended>";
        std::string line(buf);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        return line;
    }
    // Ends the input and returns the exit status.
    int finish() {
        std::fclose(to_);
        to_ = nullptr;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

TEST(HeadlessSession, a_buy_refused_under_another_writer_is_shown_and_the_session_goes_on) {
    const fs::path dir = testing::freshTestDir("garrison-refused-store");
    const std::string profile = (dir / "profile.db").string();
    ProfileStore::open(profile, nullptr)->setInt("coins", 5000);
    const fs::path err = dir / "err.txt";
    Session s("--profile '" + profile + "'", err);
    for (const char* line :
         {"frames 121", "press Garage", "frames 1", "press GunNumer4", "frames 1"})
        s.send(line);
    ASSERT_EQ(s.ask("shown BuyButton"), "true");
    {
        testing::HeldWriteLock other(profile);
        s.send("press Buy");
        s.send("frames 1");
        EXPECT_EQ(s.ask("shown GarageNotSaved"), "true");
        EXPECT_EQ(s.ask("text GarageNotSaved"),
                  "Could not save, so nothing changed. Try again in a moment.");
        EXPECT_EQ(s.ask("profile int Gun4"), "0");
        EXPECT_EQ(s.ask("profile int coins"), "5000");
        EXPECT_EQ(s.ask("shown PurchasedPanel"), "false");
        s.send("frames 30");
        EXPECT_EQ(s.ask("shown BuyButton"), "true");
    }
    s.send("press Buy");
    s.send("frames 1");
    EXPECT_EQ(s.ask("profile int Gun4"), "1");
    EXPECT_EQ(s.ask("shown PurchasedPanel"), "true");
    EXPECT_EQ(s.ask("shown GarageNotSaved"), "false");
    EXPECT_EQ(s.finish(), 0);

    const std::string log = testing::slurpFile(err);
    const std::string refusal = "buying a gun not saved: profile " + profile +
                                ": cannot save \"Gun4\", \"coins\": database is locked\n";
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
    EXPECT_EQ(log.find("not saved"), log.rfind("not saved")) << "more than one line: " << log;
    EXPECT_EQ(ProfileStore::openReadOnly(profile)->getInt("Gun4"), 1);
    fs::remove_all(dir);
}

} // namespace
} // namespace garrison
