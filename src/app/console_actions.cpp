// The player's actions from a script: the same actions a front end maps its keys, buttons,
// sticks and fingers to, fed into the next frame's input for the kit to apply at game time.
// `hold fire` and `move X Y` stay until `release fire` and `move 0 0`, as a held key does; a
// suspended game drops them as it drops every other input.
#include <cmath>
#include <string>
#include <string_view>

#include "app/console_commands.h"
#include "platform/core/echo.h"
#include "platform/core/numbers.h"
#include "platform/engine/engine.h"

namespace garrison {

namespace {

using Args = std::vector<std::string>;

// Pads the usage with spaces to column 28, or to two past its own end when that is further, so the
// help text never touches it. "hold fire" has 9 characters and gets 19 spaces; a usage of 30
// characters would get 2.
std::string helpLine(std::string usage, std::string_view help) {
    usage.resize(std::max<size_t>(usage.size() + 2, 28), ' ');
    return usage + std::string(help);
}

// Hands out a reference into the engine's pending input, so a handler changes the next frame by
// writing to the fields in place.
PlayerActions& next(ConsoleContext& c) {
    return c.engine.input().next().actions;
}

// A number within [-limit, limit]; `range` says so in the error.
float numberArg(const std::string& s, std::string_view usage, double limit,
                std::string_view range) {
    auto v = parseWhole<double>(s);
    // A NaN compares false with everything, so the limit test alone would let it through; isfinite
    // stops it. The limit itself is allowed: `move 1 -1` passes and `move 1.01 0` throws.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > limit)
        throw ConsoleError(std::string(usage) + ": expected " + std::string(range) + ", got \"" +
                           echo(s) + "\"");
    // The range is tested in double before narrowing, so with a limit of 1 the value 1.00000001 is
    // refused even though it would round to 1 as a float.
    return static_cast<float>(*v);
}

// The family name is already stripped, so `hold fire` arrives here as the single word "fire".
// Handlers call this before touching the input, so a bad line changes nothing.
void expectFire(const Args& a, std::string_view word) {
    if (a.size() != 1 || a[0] != "fire")
        throw ConsoleError("usage: " + std::string(word) + " fire");
}

} // namespace

CommandFamily holdCommands() {
    CommandFamily f;
    f.word = "hold";
    f.helpLines = {helpLine("hold fire",
                            "the fire control goes down from the next frame and stays "
                            "down (one round, then an automatic weapon keeps firing)")};
    f.run = [](ConsoleContext& c, const Args& a) {
        expectFire(a, "hold");
        // The local variable hides the function of the same name from its own initializer on,
        // hence the qualified call.
        PlayerActions& next = ::garrison::next(c);
        // The press is recorded only on the change from up to down, so this test has to come
        // before fireHeld is set. Repeating `hold fire` while the control is down adds no second
        // press.
        if (!next.fireHeld)
            next.firePressed = true;
        next.fireHeld = true;
    };
    return f;
}

CommandFamily releaseCommands() {
    CommandFamily f;
    f.word = "release";
    f.helpLines = {helpLine("release fire", "the fire control comes up from the next frame")};
    // Only fireHeld is cleared. If `hold fire` came before the same frame, its firePressed stays
    // set, so the pair still carries one press.
    f.run = [](ConsoleContext& c, const Args& a) {
        expectFire(a, "release");
        ::garrison::next(c).fireHeld = false;
    };
    return f;
}

CommandFamily moveCommands() {
    CommandFamily f;
    f.word = "move";
    f.helpLines = {helpLine("move X Y",
                            "walk from the next frame until changed: X right, Y forward, "
                            "each -1 to 1 (a length of 1 is walking speed; move 0 0 stops)")};
    // Replaces the earlier move instead of adding to it. Both numbers are checked before the
    // assignment, so a bad Y leaves the old move whole. Each axis is limited separately: `move 1
    // 1` is accepted, with a length of about 1.41.
    f.run = [](ConsoleContext& c, const Args& a) {
        if (a.size() != 2)
            throw ConsoleError("usage: move X Y");
        const char* range = "a number from -1 to 1";
        ::garrison::next(c).move = {numberArg(a[0], "move", 1, range),
                                    numberArg(a[1], "move", 1, range)};
    };
    return f;
}

CommandFamily lookCommands() {
    CommandFamily f;
    f.word = "look";
    f.helpLines = {helpLine("look DX DY",
                            "turn the view in the next frame by DX, DY finger pixels "
                            "(DY > 0 looks up), as the player's look speed turns them")};
    // Adds to the pending look, so several commands before one frame sum up: `look 10 0` then
    // `look 5 -2` gives 15, -2. The limit applies to each command's numbers, not to the sum.
    f.run = [](ConsoleContext& c, const Args& a) {
        if (a.size() != 2)
            throw ConsoleError("usage: look DX DY");
        // a turn of many whole circles is no look, and would only lose precision
        const char* range = "a number of pixels up to 100000 either way";
        ::garrison::next(c).look +=
            glm::vec2(numberArg(a[0], "look", 1e5, range), numberArg(a[1], "look", 1e5, range));
    };
    return f;
}

CommandFamily actCommands() {
    struct Act {
        const char* word;
        const char* help;
        void (*apply)(PlayerActions& next);
    };
    // One row serves the help text, the lookup and the effect, so a new action without arguments
    // needs a row here and its word in the usage message below. The flags are idempotent within a
    // frame, while weaponSteps counts: next, next, previous leaves it at +1.
    static const Act acts[] = {
        {"fire", "one press of the fire control (a single round)",
         [](PlayerActions& n) { n.firePressed = true; }},
        {"reload", "reload the weapon in hand", [](PlayerActions& n) { n.reload = true; }},
        {"next", "take the next owned weapon in hand", [](PlayerActions& n) { ++n.weaponSteps; }},
        {"previous", "take the previous owned weapon in hand",
         [](PlayerActions& n) { --n.weaponSteps; }},
        {"heal", "use a health pack", [](PlayerActions& n) { n.useHealthPack = true; }},
    };
    CommandFamily f;
    f.word = "act";
    for (const Act& a : acts)
        f.helpLines.push_back(
            helpLine(std::string("act ") + a.word, std::string(a.help) + ", in the next frame"));
    f.helpLines.push_back(helpLine("act weapon N",
                                   "take the N-th owned weapon (from 1) in hand, in "
                                   "the next frame"));
    f.run = [](ConsoleContext& c, const Args& a) {
        if (a.empty())
            throw ConsoleError("usage: act fire|reload|next|previous|heal|weapon N");
        // Handled ahead of the table because it takes a number, which a row's apply function has
        // no way to receive.
        if (a[0] == "weapon") {
            if (a.size() != 2)
                throw ConsoleError("usage: act weapon N");
            auto n = parseWhole<int>(a[1]);
            if (!n || *n < 1)
                throw ConsoleError("act weapon: expected a number from 1, got \"" + echo(a[1]) +
                                   "\"");
            ::garrison::next(c).takeOwned = *n;
            return;
        }
        for (const Act& act : acts) {
            if (a[0] != act.word)
                continue;
            // The word matched, so extra words are reported with this action's own usage: `act
            // reload 2` throws "usage: act reload" instead of an unknown command.
            if (a.size() != 1)
                throw ConsoleError(std::string("usage: act ") + act.word);
            act.apply(::garrison::next(c));
            return;
        }
        throw ConsoleError("unknown command \"act " + echo(a[0]) +
                           "\" (garrison run --help lists the commands)");
    };
    return f;
}

} // namespace garrison
