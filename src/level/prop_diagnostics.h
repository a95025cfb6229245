#pragma once
// Diagnostics for the level's timers, spawners, props and ambient effects: a missing partner
// (an empty reference, a list too short, a template without the component it needs) is logged
// as "<Type> on <object>: <what>" and the step that needed it is skipped.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"

namespace garrison {

inline void logProblem(const Component& c, std::string_view what) {
    std::string line = c.type().name;
    line += " on ";
    line += c.object().name();
    line += ": ";
    line += what;
    c.engine().log(line);
}

// Entry i of a list of object references, or nullptr (logged) when the list is too short or
// the entry is empty or its object destroyed. `list` names the field for the log line.
inline Object* listEntry(const Component& c, const std::vector<ObjectRef>& refs, size_t i,
                         std::string_view list) {
    if (i >= refs.size()) {
        logProblem(c, std::string(list) + "[" + std::to_string(i) +
                          "] is missing (the list holds " + std::to_string(refs.size()) +
                          "); skipped");
        return nullptr;
    }
    Object* o = refs[i].get();
    if (!o)
        logProblem(c, std::string(list) + "[" + std::to_string(i) + "] is empty; skipped");
    return o;
}

} // namespace garrison
