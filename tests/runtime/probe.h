/*
 * Gives the runtime tests a component that records the engine's calls as lines of text, and a
 * world set up to use it. Probe's callbacks pass through note(), which appends to the journal, and
 * tests then search that journal for a line, its count or its position. The journal is shared by
 * the whole test program, so constructing a ProbeWorld empties it; building a second one in a test
 * drops the lines of the first.
 */
#pragma once
// A test-only component that writes every engine step it gets to one shared journal, so a test
// can read the order in which the runtime called them.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "tests/support/fixture.h"

namespace garrison::testing {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

inline bool journalHas(const std::string& line) {
    for (auto& l : journal())
        if (l == line)
            return true;
    return false;
}

inline int journalCount(const std::string& line) {
    int n = 0;
    for (auto& l : journal())
        n += l == line;
    return n;
}

// position of a line in the journal, or -1
inline int journalAt(const std::string& line) {
    // Gives the first match. As a missing line yields -1, a bare "a comes before b" comparison
    // also holds when a was never written, so check for presence as well.
    auto& j = journal();
    for (size_t i = 0; i < j.size(); ++i)
        if (j[i] == line)
            return static_cast<int>(i);
    return -1;
}

class Probe : public Component {
public:
    std::string label = "probe";
    ObjectRef other;
    Ref<Text> text;
    bool destroyAtCreation = false;
    bool logUpdates = true;
    bool surviveLoads = false;
    double tickEvery = 0; // > 0: start() starts a routine ticking at this period
    int ticks = 0;
    int calls = 0;
    double gameSeconds = 0; // sum of game deltas seen by update()
    std::string lastContactTag;
    int contacts = 0;

    void awake() override {
        note("awake");
        // Read only here, so setting this flag or destroyAtCreation after awake() has no effect.
        if (surviveLoads)
            engine().dontDestroyOnLoad(object());
        if (destroyAtCreation)
            engine().destroy(object());
    }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        if (tickEvery > 0)
            startRoutine(Ticking());
    }
    void update() override {
        // Summed before the logUpdates check, so a silent probe still measures time.
        gameSeconds += engine().time().delta;
        if (logUpdates)
            note("update");
    }
    void lateUpdate() override {
        if (logUpdates)
            note("lateUpdate");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onTriggerEnter(Object& o) override {
        ++contacts;
        lastContactTag = o.tag();
        // note() adds the label at the end, so a contact with an untagged object leaves two spaces
        // in a row: "contact Balloon  Ground".
        note("contact " + o.name() + " " + o.tag());
    }
    void onClicked() override { note("clicked"); }

    void Tick() {
        ++calls;
        note("Tick");
    }
    int Count() { return calls; }

    Routine Ticking() {
        for (;;) {
            // Waits before counting, so the first tick comes one period after the start. The
            // period is read again on each pass.
            co_await wait(tickEvery);
            ++ticks;
        }
    }

    void note(const std::string& step) { journal().push_back(step + " " + label); }

    // The names given here are the keys a scene file may use. Those under hidden() are known but
    // refused in a file, and those under op() can be bound to a button, as in "TestProbe.Tick".
    static void describe(Describer<Probe>& d) {
        d.field("label", &Probe::label)
            .field("other", &Probe::other)
            .field("text", &Probe::text)
            .field("destroyAtCreation", &Probe::destroyAtCreation)
            .field("logUpdates", &Probe::logUpdates)
            .field("surviveLoads", &Probe::surviveLoads)
            .field("tickEvery", &Probe::tickEvery)
            .hidden("ticks", &Probe::ticks)
            .hidden("calls", &Probe::calls)
            .op("Tick", &Probe::Tick)
            .op("Count", &Probe::Count);
    }
};

// A world with the probe registered and an empty journal.
class ProbeWorld : public World {
public:
    // Clearing comes last, so lines written while the base world was being built are dropped too.
    explicit ProbeWorld(std::string contentDir = "/nonexistent") : World(std::move(contentDir)) {
        Registry::global().add<Probe>("TestProbe");
        journal().clear();
    }
    Probe& probe(const std::string& name) { return get<Probe>(name); }
};

} // namespace garrison::testing
