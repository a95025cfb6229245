#pragma once
// The one table of component types: their scene fields (with construction defaults) and their
// operations by name. The scene loader, click bindings, scheduled calls and the console all read
// it; nothing else keeps a list of names.
//
// A component class registers itself in a static `describe`:
//
//     void WaveController::describe(Describer<WaveController>& d) {
//         d.field("gamePanel", &WaveController::gamePanel);
//         d.hidden("Coins", &WaveController::Coins);          // private: console only
//         d.shared("isPause", &WaveController::isPause);      // class-wide
//         d.op("Pause", &WaveController::Pause);
//     }
//
// and the area's registration function calls `registry.add<WaveController>("WaveController")`.
// Records that appear inside fields (an ad sequence, an audio clip) describe themselves the same
// way with a `static void describe(Describer<Record>&)`.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/ref.h"

namespace garrison {

using Json = nlohmann::json;

class Component;
class Object;
struct TypeInfo;

// Raised by a field or argument that cannot take a value. `where` is a JSON pointer below the
// field ("/2" for the third list entry), empty for the field itself.
struct ValueError : std::runtime_error {
    ValueError(std::string where, const std::string& what)
        : std::runtime_error(what), where(std::move(where)) {}
    std::string where;
};

// Finds the objects that reference fields name: by name or by path from the scene root.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual Object* resolve(std::string_view nameOrPath) const = 0;
};

// Maps objects of a template to those of its copy, so that a copy's references into its own
// subtree point at the copy's objects.
using Remap = std::map<const Object*, Object*>;

// Shortest round-trip text of numbers, as the console and the log print them.
std::string formatNumber(double value);
std::string formatNumber(float value);
std::string describeJson(const Json& value); // for error messages: `"abc"`, `12`, `a list`...
// A deployment setting's value for an error message, by its kind and length only ("a string of
// 40 characters", "an integer", "a list"): a value pasted into the wrong setting may be a secret.
std::string describeSettingValue(const Json& value);

template <class E>
struct EnumNames; // specialise with GARRISON_ENUM

// Declares the names of an enumeration for scene files and the console. Use inside namespace
// garrison, after the enumeration: GARRISON_ENUM(PopUpHandler::PopUpType, {"none", 0}, ...)
#define GARRISON_ENUM(E, ...)                                                                      \
    template <>                                                                                    \
    struct EnumNames<E> {                                                                          \
        static constexpr std::pair<const char*, int> values[] = {__VA_ARGS__};                     \
    }

template <class T>
T* componentCast(Component* c); // defined in component.h

const char* componentTypeName(const TypeInfo* type);

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ type reads from JSON, prints as text and copies for a run-time copy. They
// are defined in platform/core/codecs.h, which the files that describe fields include; a type's
// own codec sits in a header next to the type.

template <class T, class = void>
struct Codec;

template <class T>
using CodecFor = Codec<std::remove_cvref_t<T>>;

struct FieldInfo;
struct OpInfo;
template <class T>
class Describer;

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields; // in declaration order
    std::vector<OpInfo> ops;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    size_t index = 0; // position in the registry
    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
};

// ---------------------------------------------------------------------------------------------

class Registry;
template <class T>
struct TypeRegistration; // codecs.h

class Registry {
public:
    static Registry& global();

    // Describes T and registers it under its scene-file name. The describing is done by
    // TypeRegistration, defined in codecs.h: a file that registers types includes it (without
    // it, this does not compile).
    template <class T>
    TypeInfo& add(const char* name) {
        return TypeRegistration<T>::add(*this, name);
    }

    TypeInfo* find(std::string_view name) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // A section of the deployment settings (a top-level key of settings.json) and the check of
    // it, which throws "FILE: /SECTION/...: reason". The area that reads a section registers it,
    // so the engine can refuse a key nobody reads (a misspelt section) and check every section
    // when it starts rather than when the first reader comes up.
    using SettingsCheck = std::function<void(const Json& settings, const std::string& file)>;
    void settingsSection(const std::string& name, SettingsCheck check);
    // Throws on the first fault of `settings`: not a record, an unregistered section, or what a
    // section's check finds.
    void checkSettings(const Json& settings, const std::string& file) const;

    template <class T>
    static const TypeInfo*& slot_() {
        static const TypeInfo* info = nullptr;
        return info;
    }

private:
    template <class T>
    friend struct TypeRegistration;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::pair<std::string, SettingsCheck>> settingsSections_;
};

// The section `name` of the deployment settings, checked to be a record of `known` keys only;
// null when the settings hold no such section. Throws "FILE: /NAME: expected an object, got ..."
// or "FILE: /NAME/KEY: unknown setting", the messages every section's check gives.
const Json* settingsRecord(const Json& settings, const std::string& file, std::string_view name,
                           std::initializer_list<std::string_view> known);

template <class T>
const TypeInfo* typeInfoOf() {
    return Registry::slot_<T>();
}

} // namespace garrison
