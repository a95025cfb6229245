#pragma once
// Small scenes for the level's timers, spawners, props and ambient effects. Frames last 1/64 s,
// which sums exactly in binary, so "at 69 seconds" means one exact frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/codecs.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "tests/support/fixture.h"

namespace garrison::testing {

inline constexpr double kFrame = 1.0 / 64.0;

// Finds objects by name or path in the loaded scenes, as the scene loader and the console do.
struct EngineResolver : Resolver {
    Object* resolve(std::string_view nameOrPath) const override {
        return engine().find(nameOrPath);
    }
};

class PropsWorld : public World {
public:
    // Runs frames of 1/64 s until `seconds` of unscaled time have passed since the session began.
    void until(double seconds) {
        long target = std::lround(seconds * 64.0);
        while (framesRun < target) {
            engine->runFrame(kFrame);
            ++framesRun;
        }
    }
    void run(double seconds) { until(framesRun * kFrame + seconds); }
    double now() const { return framesRun * kFrame; }

    std::string text(const std::string& name) { return get<Text>(name).text; }
    bool exists(const std::string& name) { return engine->find(name) != nullptr; }
    bool active(const std::string& name) { return obj(name).activeSelf(); }
    // a field by its registered name, private ones included, as the console prints it
    std::string field(Component& c, const std::string& name) {
        const FieldInfo* f = c.type().field(name);
        if (!f)
            throw std::runtime_error("no field " + name);
        return f->text(&c);
    }
    // copies made at run time of the template called `name`: "Name(1)", "Name(2)"...
    std::vector<Object*> copiesOf(const std::string& name) {
        std::vector<Object*> out;
        engine->currentScene()->forEach([&](Object& o) {
            if (o.name().rfind(name + "(", 0) == 0 && !o.destroying())
                out.push_back(&o);
        });
        return out;
    }
    // sets fields from a JSON record, as a scene file would
    void setFields(Component& c, const std::string& record) {
        EngineResolver r;
        Json fields = Json::parse(record);
        for (auto& [key, value] : fields.items())
            c.type().field(key)->read(&c, value, r);
    }
    // calls a registered operation without arguments, as a scheduled call or the console would
    void call(Component& c, const std::string& op) {
        EngineResolver r;
        c.type().op(op)->call(&c, {}, r);
    }
    int countLog(const std::string& line) const {
        int n = 0;
        for (auto& l : log)
            if (l == line)
                ++n;
        return n;
    }
    long framesRun = 0;
};

} // namespace garrison::testing
