#pragma once
// How input samples read from scene files and the console, and print: a component with a touch
// field includes this where it describes its fields.
#include "platform/core/codecs.h"
#include "platform/core/echo.h"
#include "platform/input/input.h"

namespace garrison {

GARRISON_ENUM(Touch::Phase, {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3},
              {"Canceled", 4});

// A touch sample reads and prints as {"phase": "Moved", "position": [x, y], "deltaPosition": [dx,
// dy]}.
template <>
struct Codec<Touch> {
    static constexpr const char* name() { return "a touch"; }
    static void read(Touch& v, const Json& j, const Resolver& r) {
        if (!j.is_object())
            throw ValueError("", "expected a touch record, got " + describeJson(j));
        Touch out;
        for (auto& [key, value] : j.items()) {
            try {
                if (key == "phase")
                    Codec<Touch::Phase>::read(out.phase, value, r);
                else if (key == "position")
                    readVec(out.position, value);
                else if (key == "deltaPosition")
                    readVec(out.deltaPosition, value);
                else
                    throw ValueError("", "unknown field \"" + echo(key) + "\"");
            } catch (ValueError& e) {
                throw ValueError("/" + key + e.where, e.what());
            }
        }
        v = out;
    }
    static std::string text(const Touch& v) { return json(v).dump(); }
    static Json json(const Touch& v) {
        return Json{{"phase", Codec<Touch::Phase>::text(v.phase)},
                    {"position", Json::array({v.position.x, v.position.y})},
                    {"deltaPosition", Json::array({v.deltaPosition.x, v.deltaPosition.y})}};
    }
    static void copy(Touch& d, const Touch& s, const Remap&) { d = s; }

private:
    static void readVec(glm::vec2& v, const Json& j) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            throw ValueError("", "expected [x, y], got " + describeJson(j));
        v = {j[0].get<float>(), j[1].get<float>()};
    }
};

} // namespace garrison
