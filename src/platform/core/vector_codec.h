/*
 * Converts glm vectors to and from JSON and to console text by specialising Codec for each vector
 * type. Reading checks the whole shape before assigning, so a ValueError leaves the target as it
 * was. The three-part vector is held in doubles but written through float, while the two-part one
 * is float throughout.
 */
#pragma once
// Vectors in scene files and on the console: [x, y, z] in, "x y z" out.
#include <glm/glm.hpp>

#include "platform/core/codecs.h"

namespace garrison {

template <>
struct Codec<glm::dvec3> {
    static constexpr const char* name() { return "a list of three numbers"; }
    static void read(glm::dvec3& v, const Json& j, const Resolver&) {
        // The order matters: size is tested before j[0] to j[2], since indexing a const array past
        // its end is undefined.
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
            !j[2].is_number())
            throw ValueError("", "expected a list of three numbers, got " + describeJson(j));
        v = {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
    }
    static std::string text(const glm::dvec3& v) {
        // Narrowing to float limits the precision written: 16777217 is already 16777216 when it is
        // formatted.
        return formatNumber(static_cast<float>(v.x)) + " " + formatNumber(static_cast<float>(v.y)) +
               " " + formatNumber(static_cast<float>(v.z));
    }
    static Json json(const glm::dvec3& v) {
        return Json::array({Codec<float>::json(static_cast<float>(v.x)),
                            Codec<float>::json(static_cast<float>(v.y)),
                            Codec<float>::json(static_cast<float>(v.z))});
    }
    static void copy(glm::dvec3& d, const glm::dvec3& s, const Remap&) { d = s; }
};

} // namespace garrison

namespace garrison {

template <>
struct Codec<glm::vec2> {
    static constexpr const char* name() { return "a list of two numbers"; }
    static void read(glm::vec2& v, const Json& j, const Resolver&) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            throw ValueError("", "expected a list of two numbers, got " + describeJson(j));
        double x = j[0].get<double>(), y = j[1].get<double>();
        // The test is on the narrowed value: 1e39 is a finite double but becomes infinity as a
        // float, so it is refused.
        if (!std::isfinite(static_cast<float>(x)) || !std::isfinite(static_cast<float>(y)))
            throw ValueError("", "a number too large for a float in " + describeJson(j));
        v = {static_cast<float>(x), static_cast<float>(y)};
    }
    static std::string text(const glm::vec2& v) {
        return formatNumber(v.x) + " " + formatNumber(v.y);
    }
    static Json json(const glm::vec2& v) {
        return Json::array({Codec<float>::json(v.x), Codec<float>::json(v.y)});
    }
    static void copy(glm::vec2& d, const glm::vec2& s, const Remap&) { d = s; }
};

} // namespace garrison
