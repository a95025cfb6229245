// `ads ...`: read and steer the simulated ad networks.
#include <string>

#include "app/console_commands.h"
#include "platform/clients/services.h"
#include "platform/core/echo.h"
#include "platform/engine/engine.h"

namespace garrison {

namespace {

// The yes or no must be the last word: with i = 1, `ads supported yes` has exactly two words and
// passes. A missing word, an extra one, or another spelling such as "Yes" falls through to the
// usage error.
bool yesNo(const std::vector<std::string>& a, size_t i, const char* usage) {
    if (a.size() == i + 1) {
        if (a[i] == "yes")
            return true;
        if (a[i] == "no")
            return false;
    }
    throw ConsoleError(std::string("usage: ") + usage);
}

// Tests the length before indexing, so a missing kind gives the usage and an unrecognised one
// gives the list of names.
AdKind kindArg(const std::vector<std::string>& a, size_t i, const char* usage) {
    if (a.size() <= i)
        throw ConsoleError(std::string("usage: ") + usage);
    auto k = adKindFromName(a[i]);
    if (!k)
        throw ConsoleError(
            "unknown advert kind \"" + echo(a[i]) +
            "\" (expected admob-interstitial, chartboost-interstitial, chartboost-rewarded, "
            "orvan-video or orvan-rewarded)");
    return *k;
}

// Here n counts the sub-command itself: `ads playing` needs 1 and `ads loads KIND` needs 2.
void noMore(const std::vector<std::string>& a, size_t n, const char* usage) {
    if (a.size() != n)
        throw ConsoleError(std::string("usage: ") + usage);
}

// These words are part of the `ads banner` answer, so scripts compare against them exactly; note
// "centre" for Center.
const char* positionName(BannerPosition p) {
    switch (p) {
    case BannerPosition::Top:
        return "top";
    case BannerPosition::Bottom:
        return "bottom";
    case BannerPosition::TopLeft:
        return "top-left";
    case BannerPosition::TopRight:
        return "top-right";
    case BannerPosition::BottomLeft:
        return "bottom-left";
    case BannerPosition::BottomRight:
        return "bottom-right";
    case BannerPosition::Center:
        return "centre";
    }
    // Each case above returns, so this is reached only by a value outside the listed positions.
    return "top";
}

} // namespace

// Builds the `ads` family. Its handler picks a branch by the first word, checks the remaining
// words, then calls the simulated ads or the services object. Queries give one answer, while
// commands that change something give none and report trouble by throwing.
CommandFamily adsCommands() {
    CommandFamily f;
    f.word = "ads";
    f.helpLines = {
        "ads ready KIND yes|no       whether loads of KIND fill from now on (no drops what is loaded); KIND is",
        "                            admob-interstitial, chartboost-interstitial, chartboost-rewarded, orvan-video",
        "                            or orvan-rewarded",
        "ads supported yes|no        whether the video-ad service is supported on this device",
        "ads finish|skip|fail        end the ad on screen: a video with that result, an interstitial closed",
        "ads playing                 the kind of ad on screen, or none",
        "ads shown                   the kinds shown since the last `ads shown`, or none",
        "ads requests                the sequence numbers asked of the ad manager since the last `ads requests`, or none",
        "ads loads KIND              load requests made of KIND so far",
        "ads banner                  the banner as W H POSITION shown|hidden, or none",
    };
    f.run = [](ConsoleContext& c, const std::vector<std::string>& a) {
        if (a.empty())
            throw ConsoleError(
                "usage: ads ready|supported|finish|skip|fail|playing|shown|requests|loads|banner ...");
        Services& s = Services::of(c.engine);
        SimulatedAds& ads = s.ads();
        const std::string& cmd = a[0];
        if (cmd == "ready") {
            const char* usage = "ads ready KIND yes|no";
            // The count is checked first so that `ads ready KIND` without yes or no gives the
            // usage, whatever the kind. Both arguments are then parsed before setFill runs, so a
            // bad one changes nothing.
            if (a.size() != 3)
                throw ConsoleError(std::string("usage: ") + usage);
            AdKind k = kindArg(a, 1, usage);
            ads.setFill(k, yesNo(a, 2, usage));
        } else if (cmd == "supported") {
            ads.setSupported(yesNo(a, 1, "ads supported yes|no"));
        } else if (cmd == "finish" || cmd == "skip" || cmd == "fail") {
            noMore(a, 1, "ads finish|skip|fail");
            // The branch admits just three words, so whatever is neither finish nor skip must be
            // fail.
            ShowResult r = cmd == "finish" ? ShowResult::Finished
                           : cmd == "skip" ? ShowResult::Skipped
                                           : ShowResult::Failed;
            // A false result from end means there was nothing to close, and that stops the script
            // instead of passing silently.
            if (!ads.end(r))
                throw ConsoleError("no ad is on screen");
        } else if (cmd == "playing") {
            noMore(a, 1, "ads playing");
            auto k = ads.playing();
            c.answer(k ? adKindName(*k) : "none");
        } else if (cmd == "shown") {
            noMore(a, 1, "ads shown");
            std::string line;
            // The names are joined with single spaces: the separator is empty for the first and a
            // space for the rest. An empty list answers "none", so the query still yields a
            // readable line.
            for (AdKind k : ads.takeShown())
                line += (line.empty() ? "" : " ") + std::string(adKindName(k));
            c.answer(line.empty() ? "none" : line);
        } else if (cmd == "requests") {
            noMore(a, 1, "ads requests");
            std::string line;
            // Same joining as for the shown kinds, with numbers: 3, 4 and 7 become "3 4 7".
            for (int n : s.takeAdRequests())
                line += (line.empty() ? "" : " ") + std::to_string(n);
            c.answer(line.empty() ? "none" : line);
        } else if (cmd == "loads") {
            const char* usage = "ads loads KIND";
            // Requires exactly one word after `loads`, so the kind lookup below is left to reject
            // only unknown names.
            noMore(a, 2, usage);
            c.answer(std::to_string(ads.loads(kindArg(a, 1, usage))));
        } else if (cmd == "banner") {
            noMore(a, 1, "ads banner");
            // A banner that exists but is hidden is still described, ending in "hidden"; "none"
            // means there is no banner at all. A shown one of 320 by 50 at the bottom reads "320
            // 50 bottom shown".
            auto b = ads.banner();
            if (!b)
                c.answer("none");
            else
                c.answer(std::to_string(b->width) + " " + std::to_string(b->height) + " " +
                         positionName(b->position) + (b->shown ? " shown" : " hidden"));
        } else {
            throw ConsoleError(
                "unknown ads command \"" + echo(cmd) +
                "\" (expected ready, supported, finish, skip, fail, playing, shown, requests, loads "
                "or banner)");
        }
    };
    return f;
}

} // namespace garrison
