// `services ...`: read and steer the simulated game service (sign-in and scores).
#include <string>

#include "app/console_commands.h"
#include "platform/clients/services.h"
#include "platform/core/echo.h"
#include "platform/engine/engine.h"

namespace garrison {

// The handler captures nothing and finds the simulated service through the context's engine at
// every run, so the returned family holds no engine of its own. Setting subcommands succeed
// without an answer; the reading ones answer one line.
CommandFamily servicesCommands() {
    CommandFamily f;
    f.word = "services";
    f.helpLines = {
        "services authenticated yes|no  set the local user's authenticated flag",
        "services next ok|fail       how the next sign-in attempt ends",
        "services signed-in          true when the local user is authenticated, else false",
        "services attempts           sign-in attempts so far",
        "services scores             the scores the leaderboard received, or none",
    };
    f.run = [](ConsoleContext& c, const std::vector<std::string>& a) {
        if (a.empty())
            throw ConsoleError("usage: services authenticated|next|signed-in|attempts|scores ...");
        SimulatedGameServices& g = Services::of(c.engine).games();
        const std::string& cmd = a[0];
        // The count includes the subcommand word itself: "services next ok" has two. Each branch
        // must call this before it reads a[1], which a bare "services next" does not have.
        auto need = [&](size_t n, const char* usage) {
            if (a.size() != n)
                throw ConsoleError(std::string("usage: ") + usage);
        };
        if (cmd == "authenticated") {
            need(2, "services authenticated yes|no");
            if (a[1] != "yes" && a[1] != "no")
                throw ConsoleError("usage: services authenticated yes|no");
            // Only yes or no gets this far, so the comparison turns no into false and cannot hide
            // a typing mistake.
            g.setAuthenticated(a[1] == "yes");
        } else if (cmd == "next") {
            need(2, "services next ok|fail");
            if (a[1] != "ok" && a[1] != "fail")
                throw ConsoleError("usage: services next ok|fail");
            g.setNextSignIn(a[1] == "ok");
        } else if (cmd == "signed-in") {
            need(1, "services signed-in");
            c.answer(g.authenticated() ? "true" : "false");
        } else if (cmd == "attempts") {
            need(1, "services attempts");
            c.answer(std::to_string(g.attempts()));
        } else if (cmd == "scores") {
            need(1, "services scores");
            // The separator is left out while the line is still empty, so scores 120 and 95 answer
            // "120 95" with no leading space. With no scores the line stays empty and the answer
            // is "none".
            std::string line;
            for (auto& s : g.scores())
                line += (line.empty() ? "" : " ") + std::to_string(s.score);
            c.answer(line.empty() ? "none" : line);
        } else {
            throw ConsoleError("unknown services command \"" + echo(cmd) +
                               "\" (expected authenticated, next, signed-in, attempts or scores)");
        }
    };
    return f;
}

} // namespace garrison
