#pragma once
// A credential held in a field (an app signature). It reads from a scene file or the settings
// like a string, but never prints: the console's `field`, the log and the reference docs see a
// mask, so a value can be checked for presence without being shown.
#include <string>

#include "platform/core/codecs.h"

namespace garrison {

struct Secret {
    std::string value;
    bool empty() const { return value.empty(); }
    // What every printout shows in place of the value.
    std::string masked() const { return value.empty() ? std::string() : std::string("********"); }
    bool operator==(const Secret&) const = default;
};

template <>
struct Codec<Secret> {
    static constexpr const char* name() { return "a string"; }
    static void read(Secret& v, const Json& j, const Resolver&) {
        if (!j.is_string())
            throw ValueError("", "expected a string, got " + describeJson(j));
        v.value = j.get<std::string>();
    }
    static std::string text(const Secret& v) { return v.masked(); }
    static Json json(const Secret& v) { return v.masked(); }
    static void copy(Secret& d, const Secret& s, const Remap&) { d = s; }
};

} // namespace garrison
