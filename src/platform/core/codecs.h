/*
 * Turns typed C++ members and functions into type-erased entries that a loader or console can use
 * by name. A type's `describe` passes member and function pointers to a Describer, which wraps
 * them in closures over the matching codec; TypeRegistration does this for component types and
 * recordInfo for record types. Codecs of lists, optionals and records delegate to the codec of
 * what they hold. A bad value travels outward as a ValueError, and each list or record it passes
 * through puts its own step in front of `where`.
 */
#pragma once
// The codecs: how each C++ type of a field or an operation's argument reads from a scene file or
// the console (JSON), prints as text and copies for a run-time copy; and the Describer that a
// component's `describe` fills with them. Include it in the files that describe fields or
// register types; headers that only name types need platform/core/registry.h.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/echo.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace garrison {

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ type reads from JSON, prints as text and copies for a run-time copy.

template <>
struct Codec<bool> {
    static constexpr const char* name() { return "a boolean"; }
    // Nothing is coerced: 0, 1 and "true" are refused. The `where` of the error is empty because a
    // plain value has no inner path; the enclosing codec or the caller supplies the position.
    static void read(bool& v, const Json& j, const Resolver&) {
        if (!j.is_boolean())
            throw ValueError("", "expected a boolean, got " + describeJson(j));
        v = j.get<bool>();
    }
    static std::string text(const bool& v) { return v ? "true" : "false"; }
    static Json json(const bool& v) { return v; }
    static void copy(bool& d, const bool& s, const Remap&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* name() { return "an integer"; }
    static void read(T& v, const Json& j, const Resolver&) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // The JSON parser stores a non-negative literal as unsigned, but a Json built from a
            // C++ int is signed even when positive, so both kinds reach this code and each gets
            // its own range check.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                    v = static_cast<T>(u);
                    return;
                }
            } else {
                auto i = j.get<std::int64_t>();
                // For an 8-bit unsigned T, -1 fails the lower bound and 300 fails the upper one.
                // The upper comparison is done unsigned because the maximum of a 64-bit unsigned T
                // does not fit in int64; `i < 0` comes first so that a negative value is not
                // turned into a huge unsigned one.
                if (i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                    (i < 0 || static_cast<std::uint64_t>(i) <=
                                  static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                    v = static_cast<T>(i);
                    return;
                }
            }
            // Reached by whole numbers that T cannot hold, so 300 for an 8-bit type is reported as
            // out of range and not as the wrong kind of value.
            throw ValueError("", describeJson(j) + " is out of range");
        }
        if (j.is_number_float()) {
            // range first: casting a double outside the target's range is undefined
            double d = j.get<double>();
            // `digits` leaves out the sign bit, so this is one past the maximum. As a power of two
            // it is exact in a double, whereas the maximum of a 64-bit type would be rounded;
            // hence the strict `d < end` below.
            const double end = std::ldexp(1.0, std::numeric_limits<T>::digits); // 2^31 for int
            const double lo = std::is_signed_v<T> ? -end : 0.0;
            // The bounds must stay to the left of the cast, since && stops before it when they
            // fail. 3.0 survives the round trip and is stored as 3; 2.5 becomes 2, differs and is
            // refused. NaN fails the first comparison.
            if (d >= lo && d < end && d == static_cast<double>(static_cast<T>(d))) {
                v = static_cast<T>(d);
                return;
            }
        }
        throw ValueError("", "expected an integer, got " + describeJson(j));
    }
    static std::string text(const T& v) { return std::to_string(v); }
    static Json json(const T& v) { return v; }
    static void copy(T& d, const T& s, const Remap&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* name() { return "a number"; }
    static void read(T& v, const Json& j, const Resolver&) {
        if (!j.is_number())
            throw ValueError("", "expected a number, got " + describeJson(j));
        double d = j.get<double>();
        // Written as a negated <= so that NaN, for which comparisons are false, is refused along
        // with infinity. For a float, 1e39 stops here and does not reach the narrowing cast.
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            throw ValueError("", describeJson(j) + " is out of range");
        v = static_cast<T>(d);
    }
    static std::string text(const T& v) { return formatNumber(v); }
    // Going through the text makes the JSON number the one that text() shows. Widening 0.1f
    // directly to double would give 0.10000000149011612.
    static Json json(const T& v) { return Json::parse(formatNumber(v)); }
    static void copy(T& d, const T& s, const Remap&) { d = s; }
};

template <>
struct Codec<std::string> {
    static constexpr const char* name() { return "a string"; }
    static void read(std::string& v, const Json& j, const Resolver&) {
        if (!j.is_string())
            throw ValueError("", "expected a string, got " + describeJson(j));
        v = j.get<std::string>();
    }
    static std::string text(const std::string& v) { return v; }
    static Json json(const std::string& v) { return v; }
    static void copy(std::string& d, const std::string& s, const Remap&) { d = s; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* name() { return "an enumeration name"; }
    static void read(E& v, const Json& j, const Resolver&) {
        if (j.is_string()) {
            auto s = j.get<std::string>();
            // The match is exact, including case, and the first entry in the table wins.
            for (auto& [n, value] : EnumNames<E>::values)
                if (s == n) {
                    v = static_cast<E>(value);
                    return;
                }
            // Collects the accepted names, separated by commas, so that the error tells the writer
            // of the scene what to choose from.
            std::string known;
            for (auto& [n, value] : EnumNames<E>::values)
                known += (known.empty() ? "" : ", ") + std::string(n);
            throw ValueError("",
                             "unknown name \"" + echo(s) + "\" (expected one of " + known + ")");
        }
        // True for signed and unsigned JSON integers alike; a float such as 1.0 is not accepted
        // and ends in the last error.
        if (j.is_number_integer()) {
            // a number is taken only when it is one of the named values
            for (auto& [n, value] : EnumNames<E>::values)
                if (j == value) {
                    v = static_cast<E>(value);
                    return;
                }
            throw ValueError("", describeJson(j) + " is not a value of this enumeration");
        }
        throw ValueError("", "expected an enumeration name, got " + describeJson(j));
    }
    // A value without an entry in the table still prints, as its number.
    static std::string text(const E& v) {
        for (auto& [n, value] : EnumNames<E>::values)
            if (value == static_cast<int>(v))
                return n;
        return std::to_string(static_cast<int>(v));
    }
    // A named value is written as its name, a form that read() takes back.
    static Json json(const E& v) { return text(v); }
    static void copy(E& d, const E& s, const Remap&) { d = s; }
};

Object* resolveObject(const Json& j, const Resolver& r); // throws ValueError
std::string objectText(const Object* o);                 // its name, or "none"
Object* remapObject(Object* o, const Remap& remap);
Component* findComponentOn(Object* o, const TypeInfo* type);

template <>
struct Codec<ObjectRef> {
    static constexpr const char* name() { return "an object name"; }
    static void read(ObjectRef& v, const Json& j, const Resolver& r);
    static std::string text(const ObjectRef& v);
    static Json json(const ObjectRef& v);
    static void copy(ObjectRef& d, const ObjectRef& s, const Remap& m);
};

template <class T>
const TypeInfo* typeInfoOf();

// A reference to a component: the scene names the object; the loader finds the component.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, Object>>> {
    static constexpr const char* name() { return "an object name"; }
    // Works in two steps: the resolver turns the JSON into an object, then that object is searched
    // for a component of type T. No object means an unset reference, but an object without the
    // component is an error.
    static void read(Ref<T>& v, const Json& j, const Resolver& r) {
        Object* o = resolveObject(j, r);
        if (!o) {
            v = nullptr;
            return;
        }
        Component* c = findComponentOn(o, typeInfoOf<T>());
        if (!c)
            throw ValueError("", "object \"" + echo(j.get<std::string>()) + "\" has no " +
                                     componentTypeName(typeInfoOf<T>()));
        v = componentCast<T>(c);
    }
    static std::string text(const Ref<T>& v);
    // An unset reference becomes null and not the text "none", which could not be told from the
    // name of an object called none.
    static Json json(const Ref<T>& v) { return v ? Json(text(v)) : Json(nullptr); }
    static void copy(Ref<T>& d, const Ref<T>& s, const Remap& m);
};

template <class T>
struct Codec<std::vector<T>> {
    static constexpr const char* name() { return "a list"; }
    static void read(std::vector<T>& v, const Json& j, const Resolver& r) {
        if (!j.is_array())
            throw ValueError("", "expected a list, got " + describeJson(j));
        // Elements are read into a new list that replaces `v` only at the end, so a bad element
        // leaves the old contents untouched. T has to be default-constructible.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::read(out[i], j[i], r);
            } catch (ValueError& e) {
                // Rebuilds the error with this index in front. A bad `hp` in the third record of a
                // list arrives as "/hp" and leaves as "/2/hp"; if the list is the field `guns` of
                // another record, that becomes "/guns/2/hp".
                throw ValueError("/" + std::to_string(i) + e.where, e.what());
            }
        }
        v = std::move(out);
    }
    // Joins the elements with single spaces and no brackets, so 1, 2, 3 prints as "1 2 3" and an
    // empty list as an empty string.
    static std::string text(const std::vector<T>& v) {
        std::string s;
        for (auto& e : v) {
            if (!s.empty())
                s += ' ';
            s += Codec<T>::text(e);
        }
        return s;
    }
    static Json json(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(Codec<T>::json(e));
        return a;
    }
    // Copies element by element instead of assigning the vector, because references inside the
    // elements have to pass through the Remap.
    static void copy(std::vector<T>& d, const std::vector<T>& s, const Remap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            Codec<T>::copy(d[i], s[i], m);
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static constexpr const char* name() { return "a list"; }
    static void read(std::array<T, N>& v, const Json& j, const Resolver& r) {
        // The length has to match exactly; a shorter list is not padded and a longer one is not
        // cut.
        if (!j.is_array() || j.size() != N)
            throw ValueError("", "expected a list of " + std::to_string(N) + ", got " +
                                     describeJson(j));
        for (size_t i = 0; i < N; ++i) {
            try {
                // Elements go straight into `v`, unlike in the vector codec: if element 2 fails,
                // elements 0 and 1 already hold their new values.
                Codec<T>::read(v[i], j[i], r);
            } catch (ValueError& e) {
                throw ValueError("/" + std::to_string(i) + e.where, e.what());
            }
        }
    }
    static std::string text(const std::array<T, N>& v) {
        std::string s;
        for (auto& e : v) {
            if (!s.empty())
                s += ' ';
            s += Codec<T>::text(e);
        }
        return s;
    }
    static Json json(const std::array<T, N>& v) {
        Json a = Json::array();
        for (auto& e : v)
            a.push_back(Codec<T>::json(e));
        return a;
    }
    static void copy(std::array<T, N>& d, const std::array<T, N>& s, const Remap& m) {
        for (size_t i = 0; i < N; ++i)
            Codec<T>::copy(d[i], s[i], m);
    }
};

// A value a record may leave out: absent (or null) reads as nothing given, and prints as null.
template <class T>
struct Codec<std::optional<T>> {
    // Reports the kind of the inner type, so an optional number is still called "a number".
    static constexpr const char* name() { return Codec<T>::name(); }
    static void read(std::optional<T>& v, const Json& j, const Resolver& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // Read into a temporary first, so that a bad value leaves `v` as it was and an empty
        // optional does not become filled with a half-read one.
        T out{};
        Codec<T>::read(out, j, r);
        v = std::move(out);
    }
    static std::string text(const std::optional<T>& v) {
        return v ? Codec<T>::text(*v) : std::string("none");
    }
    static Json json(const std::optional<T>& v) { return v ? Codec<T>::json(*v) : Json(); }
    static void copy(std::optional<T>& d, const std::optional<T>& s, const Remap& m) {
        if (!s) {
            d.reset();
            return;
        }
        // `d` may be empty and then has no T to copy into, so the copy is made aside and moved in.
        T out{};
        Codec<T>::copy(out, *s, m);
        d = std::move(out);
    }
};

// ---------------------------------------------------------------------------------------------
// Fields and operations.

// Its implicit moves are noexcept; the check cannot see that through nlohmann-json's.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct FieldInfo {
    std::string name;
    bool isPublic = true;  // scene files may set it
    bool isShared = false; // class-wide
    std::string kind;      // for messages and the reference docs: "a number", "a list"...
    // `self` is the component or record; ignored for class-wide fields.
    std::function<void(void* self, const Json&, const Resolver&)> read;
    std::function<std::string(const void* self)> text;
    std::function<Json(const void* self)> json;
    std::function<void(void* dst, const void* src, const Remap&)> copy; // empty for shared
    Json defaultValue;                                                  // at construction
};

struct OpInfo {
    std::string name;
    bool isShared = false;
    // The number of arguments `call` will index. It does not check the length of `args` itself, so
    // the caller must compare the two first.
    size_t arity = 0;
    // Returns the result's text, or nothing for an operation without a result. Throws ValueError
    // (where = "/N" for argument N) for an argument of the wrong kind.
    std::function<std::optional<std::string>(Component* self, std::span<const Json> args,
                                             const Resolver&)>
        call;
};

struct RecordInfo {
    std::vector<FieldInfo> fields;
    // Gives null for a name that was not described; the record codec reports that as an unknown
    // field.
    const FieldInfo* field(std::string_view name) const;
};

template <class T>
struct RecordCodecBase;

template <class T>
class Describer {
public:
    // The vectors belong to the caller and must outlive the Describer. `ops` stays null when a
    // record is described, and op() uses it without a test, so only component types may describe
    // operations.
    explicit Describer(std::vector<FieldInfo>& fields, std::vector<OpInfo>* ops = nullptr)
        : fields_(fields), ops_(ops) {}

    template <class M>
    Describer& field(const char* name, M T::*member) {
        return member_(name, member, true);
    }
    template <class M>
    Describer& hidden(const char* name, M T::*member) {
        // Gets the same closures as a public field and differs only in the flag, so it is still
        // copied and printed.
        return member_(name, member, false);
    }
    // Binds a variable that all instances share. The closures keep its address and ignore `self`,
    // so it must live as long as the description; a static variable does. `copy` stays empty
    // because there is nothing per instance to copy.
    template <class M>
    Describer& shared(const char* name, M* variable, bool isPublic = true) {
        FieldInfo f;
        f.name = name;
        f.isPublic = isPublic;
        f.isShared = true;
        f.kind = CodecFor<M>::name();
        f.read = [variable](void*, const Json& j, const Resolver& r) {
            CodecFor<M>::read(*variable, j, r);
        };
        f.text = [variable](const void*) { return CodecFor<M>::text(*variable); };
        f.json = [variable](const void*) { return CodecFor<M>::json(*variable); };
        // The default is whatever the variable holds at this moment, so describing has to come
        // before anything changes it.
        f.defaultValue = CodecFor<M>::json(*variable);
        fields_.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    Describer& op(const char* name, R (T::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.call = [fn](Component* self, std::span<const Json> args, const Resolver& r) {
            // `self` must be exactly a T: componentCast gives null for a component of another
            // type, and the call below uses `t` without a test.
            T* t = componentCast<T>(self);
            return invoke_<R, A...>([t, fn](auto&&... a) { return (t->*fn)(a...); }, args, r,
                                    std::index_sequence_for<A...>{});
        };
        ops_->push_back(std::move(o));
        return *this;
    }
    template <class R, class... A>
    Describer& op(const char* name, R (*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.isShared = true;
        o.arity = sizeof...(A);
        // The component is ignored, so a shared operation can be called with a null `self`.
        o.call = [fn](Component*, std::span<const Json> args, const Resolver& r) {
            return invoke_<R, A...>([fn](auto&&... a) { return fn(a...); }, args, r,
                                    std::index_sequence_for<A...>{});
        };
        ops_->push_back(std::move(o));
        return *this;
    }

    // An operation without arguments bound to a callable taking the component, for a family of
    // operations that differ only in a value they pass on:
    //     d.op(names[n], [n](MainMenu& m) { m.selectGun(n); });
    template <class F>
    requires(!std::is_member_function_pointer_v<F> &&
             std::is_invocable_v<const F&, T&>) Describer& op(const char* name, F fn) {
        using R = std::invoke_result_t<const F&, T&>;
        OpInfo o;
        o.name = name;
        // `arity` keeps its 0, which is what Component::invoke requires of an operation it
        // schedules. `fn` is const inside this lambda, hence the const F& in the constraint above.
        // Capturing it by reference below is fine because invoke_ calls it before returning.
        o.call = [fn](Component* self, std::span<const Json> args, const Resolver& r) {
            T* t = componentCast<T>(self);
            return invoke_<R>([t, &fn]() { return fn(*t); }, args, r, std::index_sequence<>{});
        };
        ops_->push_back(std::move(o));
        return *this;
    }

private:
    // Leaves `defaultValue` unset, since no instance exists yet; recordInfo and TypeRegistration
    // fill it in afterwards from a default-constructed T.
    template <class M>
    Describer& member_(const char* name, M T::*member, bool isPublic) {
        FieldInfo f;
        f.name = name;
        f.isPublic = isPublic;
        f.kind = CodecFor<M>::name();
        // The void pointer is cast back to T without a check, so `self` must have been made from a
        // T*, here and in the closures below.
        f.read = [member](void* self, const Json& j, const Resolver& r) {
            CodecFor<M>::read(static_cast<T*>(self)->*member, j, r);
        };
        f.text = [member](const void* self) {
            return CodecFor<M>::text(static_cast<const T*>(self)->*member);
        };
        f.json = [member](const void* self) {
            return CodecFor<M>::json(static_cast<const T*>(self)->*member);
        };
        f.copy = [member](void* d, const void* s, const Remap& m) {
            CodecFor<M>::copy(static_cast<T*>(d)->*member, static_cast<const T*>(s)->*member, m);
        };
        fields_.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A, class F, size_t... I>
    static std::optional<std::string> invoke_(F&& f, std::span<const Json> args, const Resolver& r,
                                              std::index_sequence<I...>) {
        // One slot per parameter, without const and reference, so a `const std::string&` parameter
        // gets a real string that lives through the call. The fold below reads from left to right
        // and finishes before `f` runs, so a bad argument means that the operation has not
        // started.
        std::tuple<std::remove_cvref_t<A>...> values{};
        (readArg_<I>(std::get<I>(values), args[I], r), ...);
        (void)args; // unused by operations without arguments
        (void)r;
        // The return type picks the result: void gives no text, a pointer gives the name of its
        // object or "none", and anything else is printed by its codec, so an int 42 becomes "42".
        if constexpr (std::is_void_v<R>) {
            f(std::get<I>(values)...);
            return std::nullopt;
        } else if constexpr (std::is_pointer_v<R>) {
            auto* p = f(std::get<I>(values)...);
            return p ? describeResult_(p) : std::string("none");
        } else {
            return CodecFor<R>::text(f(std::get<I>(values)...));
        }
    }
    template <size_t I, class V>
    static void readArg_(V& v, const Json& j, const Resolver& r) {
        try {
            CodecFor<V>::read(v, j, r);
        } catch (ValueError& e) {
            // `where` counts from 0 and the message from 1: a bad first argument gives "/0" and
            // "argument 1: ...".
            throw ValueError("/" + std::to_string(I),
                             std::string("argument ") + std::to_string(I + 1) + ": " + e.what());
        }
    }
    template <class P>
    static std::string describeResult_(P* p);

    std::vector<FieldInfo>& fields_;
    std::vector<OpInfo>* ops_;
};

// Records (plain structs inside fields) read from JSON objects by their described fields.
template <class T>
concept DescribedRecord = requires(Describer<T>& d) {
    // Component types have a `describe` as well; the base-class test that follows keeps them out
    // of the record codec.
    T::describe(d);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
const RecordInfo& recordInfo() {
    // Built on first use and kept for the rest of the program, so the returned reference and
    // pointers to its fields stay valid. The language makes the first initialization safe between
    // threads.
    static const RecordInfo info = [] {
        RecordInfo ri;
        Describer<T> d(ri.fields);
        T::describe(d);
        // Defaults come from the record's own member initializers, read off a throwaway instance
        // after the fields have been described.
        T probe{};
        for (auto& f : ri.fields)
            f.defaultValue = f.json(&probe);
        return ri;
    }();
    return info;
}

template <DescribedRecord T>
struct Codec<T> {
    static constexpr const char* name() { return "a record"; }
    static void read(T& v, const Json& j, const Resolver& r) {
        if (!j.is_object())
            throw ValueError("", "expected a record, got " + describeJson(j));
        const RecordInfo& info = recordInfo<T>();
        // Starts from a fresh T, so a field the JSON leaves out takes its default and not the
        // value `v` had before. It also keeps `v` unchanged when a key is unknown or a value is
        // bad.
        T out{};
        for (auto& [key, value] : j.items()) {
            const FieldInfo* f = info.field(key);
            if (!f)
                throw ValueError("/" + key, "unknown field \"" + echo(key) + "\"");
            try {
                f->read(&out, value, r);
            } catch (ValueError& e) {
                throw ValueError("/" + key + e.where, e.what());
            }
        }
        v = std::move(out);
    }
    // Compact JSON with field names, because bare values in a row would not say which is which.
    static std::string text(const T& v) { return json(v).dump(); }
    static Json json(const T& v) {
        Json o = Json::object();
        for (auto& f : recordInfo<T>().fields)
            o[f.name] = f.json(&v);
        return o;
    }
    // Calls `copy` on each described field, so a record may describe only members: shared() leaves
    // that function empty, and calling an empty std::function throws.
    static void copy(T& d, const T& s, const Remap& m) {
        for (auto& f : recordInfo<T>().fields)
            f.copy(&d, &s, m);
    }
};

// ---------------------------------------------------------------------------------------------
// Components: references to them and results that are components.

template <class T>
std::string Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, Object>>>::text(const Ref<T>& v) {
    // Names the object that holds the component, the same form that read() looks up.
    return v ? objectText(&v->object()) : std::string("none");
}

template <class T>
void Codec<Ref<T>, std::enable_if_t<!std::is_same_v<T, Object>>>::copy(Ref<T>& d, const Ref<T>& s,
                                                                       const Remap& m) {
    if (!s) {
        d = nullptr;
        return;
    }
    // The mapping knows objects, not components, so the copy goes through the owner: if the object
    // maps to A2, `d` becomes the component of the same type on A2. The lookup uses the actual
    // type of the source, and the cast gives null when nothing is found.
    Object* o = remapObject(&s->object(), m);
    d = componentCast<T>(findComponentOn(o, &s->type()));
}

template <class T>
template <class P>
std::string Describer<T>::describeResult_(P* p) {
    // The caller has already handled null. A pointer that is neither a component nor convertible
    // to an Object pointer does not compile.
    if constexpr (std::is_base_of_v<Component, P>)
        return objectText(&p->object());
    else
        return objectText(p);
}

template <class T>
struct TypeRegistration {
    static TypeInfo& add(Registry& r, const char* name) {
        // Registering a name again returns the first entry and describes nothing twice.
        if (auto* existing = r.find(name))
            return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        // Taken before the push below, so it equals the entry's position in `types_`.
        info->index = r.types_.size();
        Describer<T> d(info->fields, &info->ops);
        T::describe(d);
        {
            // A throwaway instance supplies the defaults. It has no object and no type, so the
            // constructor and destructor of T must not use object() or type(). Shared fields are
            // skipped because shared() has already recorded theirs.
            T probe;
            for (auto& f : info->fields)
                if (!f.isShared)
                    f.defaultValue = f.json(&probe);
        }
        // Unless T or a base between it and Component declares `update`, &T::update has the type
        // of a Component member; an override changes the class in that type. The override must be
        // accessible from here, or this does not compile.
        info->hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        info->hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        // The pointer is stored before `info` is moved from. It stays valid because moving the
        // unique_ptr leaves the TypeInfo where it is.
        Registry::slot_<T>() = info.get();
        r.types_.push_back(std::move(info));
        return *r.types_.back();
    }
};

} // namespace garrison
