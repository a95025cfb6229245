// `rect NAME`: where the screens last drew a control, for a front end that draws them (the
// window, the page). A test that clicks or touches like a person finds its target here.
#include <string>

#include "app/console_commands.h"
#include "app/screens/interface.h"
#include "platform/core/echo.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace garrison {

namespace {

std::string place(const Interface::Control& c) {
    return formatNumber(c.min.x) + " " + formatNumber(c.min.y) + " " +
           formatNumber(c.max.x - c.min.x) + " " + formatNumber(c.max.y - c.min.y);
}

} // namespace

CommandFamily rectCommand(const Interface& screens) {
    CommandFamily f;
    f.word = "rect";
    f.helpLines = {"rect NAME                   X Y W H in window points of the control NAME "
                   "as last drawn (from the top left)"};
    f.run = [&screens](ConsoleContext& c, const std::vector<std::string>& args) {
        if (args.size() != 1)
            throw ConsoleError("rect: expected one NAME, got " + std::to_string(args.size()) +
                               " words");
        const std::string& name = args[0];
        // Under a popup only the topmost layer takes clicks: its control answers first.
        const Interface::Control* found = nullptr;
        for (const Interface::Control& control : screens.controls()) {
            const Object* o = control.object.get();
            if (!o || (o->name() != name && o->path() != name))
                continue;
            if (!found || control.layer > found->layer)
                found = &control;
        }
        if (!found)
            throw ConsoleError("rect: \"" + echo(name) + "\" is not a control drawn on the screen");
        c.answer(place(*found));
    };
    return f;
}

} // namespace garrison
