/*
 * Looks up component types, their fields and operations by name, words values for messages,
 * resolves object references and checks deployment settings. A reference read from JSON goes
 * through resolveObject and the caller's Resolver; copying one goes through remapObject instead.
 * For settings, sections are registered first with settingsSection; checkSettings then refuses
 * unregistered keys and runs the check of each section present, which can use settingsRecord to
 * refuse unknown keys inside it.
 */
#include "platform/core/registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/echo.h"
#include "platform/core/numbers.h"
#include "platform/core/object.h"

namespace garrison {

std::string formatNumber(double value) {
    if (value == 0)
        return "0"; // no "-0"
    char buf[64];
    return std::string(buf, writeShortest(buf, buf + sizeof buf, value));
}

// Separate from the double version because widening changes the shortest text: 0.1f prints as 0.1,
// but as a double it would need 0.10000000149011612.
std::string formatNumber(float value) {
    if (value == 0)
        return "0";
    char buf[64];
    return std::string(buf, writeShortest(buf, buf + sizeof buf, value));
}

std::string describeJson(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "a record";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "\"" + echo(j.get_ref<const std::string&>()) + "\"";
    default:
        return j.dump();
    }
}

std::string describeSettingValue(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "a record";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a decimal number";
    case Json::value_t::string: {
        // characters, not bytes: a parsed string is UTF-8, whose continuation bytes are 10xxxxxx
        size_t chars = 0;
        // Adds one for each byte that starts a character: "é" is C3 A9, and A9 & C0 is 80, so it
        // counts once, not twice.
        for (char c : j.get_ref<const std::string&>())
            chars += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        return chars == 0 ? std::string("an empty string")
                          : "a string of " + std::to_string(chars) +
                                (chars == 1 ? " character" : " characters");
    }
    default:
        return "a value";
    }
}

// Null and the empty string both mean no object; a name that resolves to nothing throws instead.
// The ValueError's `where` stays empty because the fault is in the value itself, not in an entry
// below it.
Object* resolveObject(const Json& j, const Resolver& r) {
    if (j.is_null())
        return nullptr;
    if (!j.is_string())
        throw ValueError("", "expected an object name, got " + describeJson(j));
    auto name = j.get<std::string>();
    if (name.empty())
        return nullptr;
    Object* o = r.resolve(name);
    if (!o)
        throw ValueError("", "no object named \"" + echo(name) + "\"");
    return o;
}

void Codec<ObjectRef>::read(ObjectRef& v, const Json& j, const Resolver& r) {
    v = resolveObject(j, r);
}
std::string Codec<ObjectRef>::text(const ObjectRef& v) {
    return objectText(v.get());
}
// A Ref whose target was destroyed tests false, so it is written as null, where text() gives
// "none".
Json Codec<ObjectRef>::json(const ObjectRef& v) {
    return v ? Json(objectText(v.get())) : Json(nullptr);
}
void Codec<ObjectRef>::copy(ObjectRef& d, const ObjectRef& s, const Remap& m) {
    d = remapObject(s.get(), m);
}

std::string objectText(const Object* o) {
    return o ? o->name() : std::string("none");
}

// An object absent from the map lies outside the copied subtree, so the copy keeps pointing at the
// same one.
Object* remapObject(Object* o, const Remap& remap) {
    if (!o)
        return nullptr;
    auto it = remap.find(o);
    return it == remap.end() ? o : it->second;
}

Component* findComponentOn(Object* o, const TypeInfo* type) {
    if (!o || !type)
        return nullptr;
    return o->get(*type);
}

const char* componentTypeName(const TypeInfo* type) {
    return type ? type->name.c_str() : "component";
}

// The result points into `fields`, so adding a field later may leave it dangling.
const FieldInfo* RecordInfo::field(std::string_view name) const {
    for (auto& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n)
            return &o;
    return nullptr;
}

// Built on the first call, so code that registers types during static initialisation still finds
// it constructed.
Registry& Registry::global() {
    static Registry r;
    return r;
}

// Registering a known name again replaces its check in place, which keeps the names unique.
void Registry::settingsSection(const std::string& name, SettingsCheck check) {
    for (auto& [known, existing] : settingsSections_)
        if (known == name) {
            existing = std::move(check);
            return;
        }
    settingsSections_.emplace_back(name, std::move(check));
}

void Registry::checkSettings(const Json& settings, const std::string& file) const {
    if (!settings.is_object())
        throw std::runtime_error(file + ": the settings must be a JSON object");
    for (auto& [key, value] : settings.items()) {
        (void)value;
        const SettingsCheck* check = nullptr;
        for (auto& [known, c] : settingsSections_)
            if (known == key)
                check = &c;
        if (!check) {
            std::string sections;
            for (auto& [known, c] : settingsSections_)
                sections += (sections.empty() ? "" : ", ") + known;
            throw std::runtime_error(
                file + ": /" + echo(key) + ": unknown setting (the settings hold " +
                (sections.empty() ? std::string("no sections") : sections) + ")");
        }
        // An empty check accepts the section by its name alone. A check gets the whole settings,
        // not `value`, and has to find its own section there.
        if (*check)
            (*check)(settings, file);
    }
}

// The returned pointer refers into `settings`, so it is valid only as long as that value is.
const Json* settingsRecord(const Json& settings, const std::string& file, std::string_view name,
                           std::initializer_list<std::string_view> known) {
    const auto it = settings.find(name);
    if (it == settings.end())
        return nullptr;
    const std::string at = file + ": /" + std::string(name);
    if (!it->is_object())
        throw std::runtime_error(at + ": expected an object, got " + describeSettingValue(*it));
    for (auto& [key, value] : it->items()) {
        (void)value;
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw std::runtime_error(at + "/" + echo(key) + ": unknown setting");
    }
    return &*it;
}

// Each TypeInfo is held by unique_ptr, so a pointer returned here survives later growth of types_.
TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name)
            return t.get();
    return nullptr;
}

} // namespace garrison
