// Opening an external link outside a headless run: the desktop's opener is started directly,
// with the link as its one argument, and is reaped once it exits.
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "game/register_game.h"
#include "platform/engine/engine.h"

namespace garrison {
namespace {

// Children of this process that have exited but were never waited for.
int zombieChildren() {
    // Walks every entry of /proc; one without a readable stat line, such as a plain directory, is
    // skipped.
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent* e = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The command name sits in parentheses and may itself hold spaces or a ')', so fields are
        // counted from the last one. In "12 (a) b) Z 7", close + 2 lands on "Z", giving state Z
        // and parent 7.
        auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state == 'Z')
            ++count;
    }
    closedir(proc);
    return count;
}

// Each test gets an engine that is not headless and a PATH on which its own xdg-open comes first;
// the tests judge by the file that script writes and by the captured log.
class DesktopLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = "/tmp/garrison-link-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        record = dir + "/opened";
        // a stand-in for the desktop's opener: it writes down the arguments it was given
        std::ofstream opener(dir + "/xdg-open");
        // The first line written is the argument count, then one argument a line. The rename at
        // the end means the record appears only once it is complete, so opened() cannot read half
        // of it.
        opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " << record << ".tmp\nmv " << record
               << ".tmp " << record << "\n";
        // Closed before use: Linux refuses to execute a file that is still open for writing.
        opener.close();
        chmod((dir + "/xdg-open").c_str(), 0700);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        registerGame(Registry::global());
        EngineConfig c;
        c.contentDir = "/nonexistent";
        c.headless = false;
        c.logSink = [this](std::string_view l) { log.emplace_back(l); };
        engine = std::make_unique<Engine>(std::move(c));
    }
    void TearDown() override {
        // The engine goes first, since its log sink points into this fixture.
        engine.reset();
        setenv("PATH", oldPath.c_str(), 1);
        std::remove(record.c_str());
        std::remove((dir + "/xdg-open").c_str());
        rmdir(dir.c_str());
    }
    // Waits up to five seconds (500 times 10 ms), as the opener runs in a process of its own.
    std::string opened() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(record);
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(the opener never ran)";
    }

    std::string dir, record, oldPath;
    std::vector<std::string> log;
    std::unique_ptr<Engine> engine;
};

TEST_F(DesktopLink, the_opener_gets_the_link_as_it_stands_and_is_reaped) {
    // shell syntax in a link stays text: no shell ever reads it
    const std::string link = "https://example.com/$(id)`id`;id|id&x=1";
    ASSERT_TRUE(engine->openLink(link));
    EXPECT_EQ(opened(), "1\n" + link + "\n");
    EXPECT_EQ(engine->lastLink(), link);
    int zombies = 0;
    for (int i = 0; i < 200 && (zombies = zombieChildren()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies, 0);
}

TEST_F(DesktopLink, anything_but_http_and_https_is_refused_before_any_opener_runs) {
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "-h", "http://a b",
                             "https://", "ftp://example.com"}) {
        EXPECT_FALSE(engine->openLink(link)) << link;
    }
    // Gives an opener started by mistake time to leave its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    EXPECT_FALSE(in.good());
    EXPECT_EQ(engine->lastLink(), "");
    int refusals = 0;
    // Adds 1 for a line that begins with the refusal, so six links must give six.
    for (auto& line : log)
        refusals += line.rfind("refused to open the link \"", 0) == 0;
    EXPECT_EQ(refusals, 6);
}

} // namespace
} // namespace garrison
