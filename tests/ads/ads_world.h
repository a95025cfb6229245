#pragma once
// A small world for the advert tests: an ad manager with the sequences a test gives, the
// simulated networks within reach, and the log since the last look.
#include <cmath>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "platform/clients/services.h"
#include "platform/core/object.h"
#include "platform/profile/profile_store.h"
#include "tests/support/fixture.h"

namespace garrison::testing {

struct AdsWorld {
    // `sequences` is the JSON list of the manager's adSequences; `more` adds root objects.
    explicit AdsWorld(const std::string& sequences, const std::string& more = "",
                      const std::string& managerExtra = "") {
        w.open(
            R"({"name":"Ads","objects":[{"name":"Ads","components":[{"type":"AdManager","adSequences":)" +
            sequences + managerExtra + "}]}" + (more.empty() ? "" : "," + more) + "]}");
        manager = &w.get<AdManager>("Ads");
        w.frames(1);
    }
    SimulatedAds& ads() { return Services::of(*w.engine).ads(); }
    // Runs frames for `seconds` of time (1/60 s each).
    void wait(double seconds) { w.frames(static_cast<int>(std::lround(seconds * 60))); }
    // The log lines written since the last call.
    std::vector<std::string> newLog() {
        std::vector<std::string> out(w.log.begin() + static_cast<std::ptrdiff_t>(seen),
                                     w.log.end());
        seen = w.log.size();
        return out;
    }
    std::string field(const std::string& name) const {
        return manager->type().field(name)->text(static_cast<const void*>(manager));
    }
    std::vector<AdKind> shown() { return ads().takeShown(); }

    World w;
    AdManager* manager = nullptr;
    size_t seen = 0;
};

using Lines = std::vector<std::string>;

} // namespace garrison::testing
