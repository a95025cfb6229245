// `kit ...`: drive and read the character kit from a script.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "app/console_commands.h"
#include "platform/core/echo.h"
#include "platform/core/numbers.h"
#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "platform/physics/collider.h"

namespace garrison {

namespace {

using Args = std::vector<std::string>;

// The text goes through echo before it is quoted, so a message shows where the typed word begins
// and ends.
std::string inQuotes(std::string_view s) {
    return "\"" + echo(s) + "\"";
}

// Finds a component by its type and throws when there is none, so callers can use the reference
// without a null test. The lookup is repeated for each command and nothing is kept between them.
// The static_cast relies on findOne returning a component of the type it was asked for; typeName
// serves only the message.
template <class T>
T& theOne(Engine& e, const char* typeName) {
    auto* c = static_cast<T*>(e.findOne(*typeInfoOf<T>(), false));
    if (!c)
        throw ConsoleError(std::string("no ") + typeName + " in the loaded scenes");
    return *c;
}

PlayerVitals& player(Engine& e) {
    return theOne<PlayerVitals>(e, "PlayerVitals");
}
WeaponRack& rack(Engine& e) {
    return theOne<WeaponRack>(e, "WeaponRack");
}

// Separates two failures: no rack in the scenes, thrown by the lookup, and a rack whose current
// slot holds no weapon.
RackWeapon& inHand(Engine& e) {
    WeaponRack& r = rack(e);
    RackWeapon* w = r.current();
    if (!w)
        throw ConsoleError("no weapon in hand (slot " + std::to_string(r.currentWeapon) +
                           " is empty)");
    return *w;
}

// Resolves the NAME argument. `@Type` gives the object that owns a component of that type;
// anything else is looked up as an object name. An unregistered type and a registered one with no
// component loaded give different errors.
Object& named(Engine& e, std::string_view name) {
    if (!name.empty() && name[0] == '@') {
        const TypeInfo* t = e.registry().find(name.substr(1));
        if (!t)
            throw ConsoleError("unknown component type " + inQuotes(name.substr(1)));
        Component* c = e.findOne(*t, false);
        if (!c)
            throw ConsoleError("no " + t->name + " in the loaded scenes");
        return c->object();
    }
    Object* o = e.find(name);
    // An object already being destroyed counts as absent, so a command does not act on one that is
    // about to go.
    if (!o || o->destroying())
        throw ConsoleError("no object " + inQuotes(name) + " in the loaded scenes");
    return *o;
}

// Checks only that the word is a whole number. Whether the slot exists is for the caller to test
// through the rack.
int slotArg(const std::string& s) {
    auto v = parseWhole<int>(s);
    if (!v)
        throw ConsoleError("expected a slot number, got " + inQuotes(s));
    return *v;
}

// Zero is allowed, negatives and non-finite values are not. The NaN case needs isfinite, since NaN
// < 0 is false.
float amountArg(const std::string& s) {
    auto v = parseWhole<double>(s);
    if (!v || !std::isfinite(*v) || *v < 0)
        throw ConsoleError("expected an amount of 0 or more, got " + inQuotes(s));
    return static_cast<float>(*v);
}

// The player's own doings (a shot, a reload) wait for the game, as its other input does: under
// a full-screen advert they are dropped with the engine's line. Kills and wounds are the
// console's tools and act at once.
bool dropped(ConsoleContext& c) {
    // Only reports and logs; the handler must return by itself when this is true.
    if (!c.engine.suspended())
        return false;
    c.engine.log("the game is suspended: input dropped");
    return true;
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

// An enemy's life as the weapon sees it, whichever kind it is.
bool isEnemy(const Object& o) {
    // Two kinds count: an object with a KitEnemy component, or one on the enemy layer while an
    // onEnemyHit handler is set. Without the handler the layer alone is not enough.
    return o.get<KitEnemy>() || (o.layer() == RackWeapon::kEnemyLayer && RackWeapon::onEnemyHit);
}

// Where a shot at `o` aims: a kit enemy's body, a collider's centre, else the object itself.
glm::dvec3 aimPoint(const Object& o) {
    // The order matters for an object with both components: the enemy's own aim point wins over
    // the collider's centre.
    if (auto* k = o.get<KitEnemy>())
        return k->aimPoint();
    if (auto* col = o.get<Collider>())
        return o.position() + col->center;
    return o.position();
}

// One row per sub-command. The handler receives the sub-command as a[0], so its first argument is
// a[1].
struct Sub {
    const char* word;
    int args; // exact number of words after the sub-command
    const char* usage;
    const char* help;
    void (*run)(ConsoleContext& c, const Args& a);
};

// Handlers index a[1] without a length test because the word count is compared with the row's
// number before they run. A row with a wrong count would therefore break its handler.
const Sub kSubs[] = {
    {"hp", 0, "kit hp", "the player's hit points",
     [](ConsoleContext& c, const Args&) { c.answer(formatNumber(player(c.engine).hitPoints)); }},
    {"hurt", 1, "kit hurt N", "damage the player by N (as an enemy would)",
     [](ConsoleContext& c, const Args& a) { player(c.engine).damage(amountArg(a[1])); }},
    {"god", 1, "kit god on|off", "ignore damage to the player (for long sessions)",
     [](ConsoleContext& c, const Args& a) {
         // Only the two exact words are accepted, and they are checked before the player is looked
         // up.
         if (a[1] != "on" && a[1] != "off")
             throw ConsoleError("usage: kit god on|off");
         player(c.engine).setGodMode(a[1] == "on");
     }},
    {"fire", 0, "kit fire", "a fire attempt with the current weapon, along the player's facing",
     [](ConsoleContext& c, const Args&) {
         // The weapon is fetched before the suspension test, so an empty hand is an error even
         // while the game is suspended.
         RackWeapon& w = inHand(c.engine);
         if (dropped(c))
             return;
         if (Object* hit = w.fire())
             c.engine.log("hit " + hit->name());
     }},
    {"empty", 0, "kit empty", "empty the current weapon's magazine and reserve",
     [](ConsoleContext& c, const Args&) {
         RackWeapon& w = inHand(c.engine);
         // Magazine and reserve are both zeroed, so there is nothing left to reload from and `kit
         // ammo` then answers 0.
         w.magazine = 0;
         w.ammo = 0;
     }},
    {"ammo", 0, "kit ammo", "the current weapon's reserve ammunition",
     [](ConsoleContext& c, const Args&) { c.answer(std::to_string(inHand(c.engine).ammo)); }},
    {"reload", 0, "kit reload", "reload the current weapon from its reserve",
     [](ConsoleContext& c, const Args&) {
         RackWeapon& w = inHand(c.engine);
         if (!dropped(c))
             w.reload();
     }},
    {"switch", 1, "kit switch SLOT", "take the weapon of that slot in hand (when owned)",
     [](ConsoleContext& c, const Args& a) {
         WeaponRack& r = rack(c.engine);
         int slot = slotArg(a[1]);
         // A slot without a weapon is an error and stops the script. A weapon that is present but
         // not owned is only logged, and the script goes on with the current one in hand.
         if (!r.slot(slot))
             throw ConsoleError("no weapon in slot " + a[1]);
         if (!r.switchTo(slot))
             c.engine.log("kit: slot " + a[1] + " is not owned; still holding slot " +
                          std::to_string(r.currentWeapon));
     }},
    {"owned", 1, "kit owned SLOT", "true when the weapon of that slot is owned",
     [](ConsoleContext& c, const Args& a) {
         RackWeapon* w = rack(c.engine).slot(slotArg(a[1]));
         if (!w)
             throw ConsoleError("no weapon in slot " + a[1]);
         c.answer(boolText(w->owned));
     }},
    {"first", 0, "kit first", "the weapon rack's first-weapon index",
     [](ConsoleContext& c, const Args&) { c.answer(std::to_string(rack(c.engine).firstWeapon)); }},
    {"current", 0, "kit current", "the weapon rack's current weapon index",
     [](ConsoleContext& c, const Args&) {
         c.answer(std::to_string(rack(c.engine).currentWeapon));
     }},
    {"popup", 0, "kit popup", "the player's health-popup flag",
     [](ConsoleContext& c, const Args&) { c.answer(boolText(player(c.engine).healthPopup)); }},
    {"outofammo", 0, "kit outofammo", "the current weapon's out-of-ammo flag",
     [](ConsoleContext& c, const Args&) { c.answer(boolText(inHand(c.engine).outOfAmmo)); }},
    {"shoot", 1, "kit shoot NAME", "aim at NAME and fire the current weapon once",
     [](ConsoleContext& c, const Args& a) {
         // Target, player and weapon are all resolved before the early returns, so a wrong name is
         // reported even when no shot would be fired.
         Object& target = named(c.engine, a[1]);
         PlayerVitals& p = player(c.engine);
         RackWeapon& w = inHand(c.engine);
         if (dropped(c))
             return;
         // game time standing still, the player neither turns nor fires, as with any control
         if (c.engine.timeScale() <= 0)
             return;
         // Turning comes first because the shot goes along the player's facing.
         p.lookAt(aimPoint(target));
         Object* hit = w.fire();
         if (hit)
             c.engine.log("hit " + hit->name());
     }},
    {"kill", 1, "kit kill NAME",
     "hit NAME with the current weapon until it dies (no ammunition used)",
     [](ConsoleContext& c, const Args& a) {
         Object& target = named(c.engine, a[1]);
         if (!isEnemy(target))
             throw ConsoleError(inQuotes(a[1]) + " is not an enemy");
         RackWeapon& w = inHand(c.engine);
         // Written as a negated comparison so that NaN is refused along with zero and negatives.
         // Such a weapon could never finish the kill, and the loop would run for nothing.
         if (!(w.damage > 0))
             throw ConsoleError("the weapon in hand does no damage");
         // A hit may remove the target, so the loop holds a reference it can ask again on each
         // pass instead of trusting the first address.
         ObjectRef ref = &target;
         // a dying enemy of the game is removed at the end of the frame: stop once it is going
         for (int i = 0; i < 1'000'000; ++i) {
             Object* o = ref.get();
             if (!o || o->destroying())
                 return;
             // A kit enemy can be dead while its object still exists, so its own flag is tested as
             // well.
             if (auto* k = o->get<KitEnemy>(); k && k->dead())
                 return;
             // A hit that reports false ends the command without an error.
             if (!w.hit(*o))
                 return;
         }
         // Reached only after a million hits have left the target alive; the bound keeps the
         // command from running forever.
         throw ConsoleError(inQuotes(a[1]) + " did not die");
     }},
};

} // namespace

// Builds the `kit` family from the table: help lines from each row's usage and help, and a handler
// that finds the row by its first word, checks the argument count and runs it.
CommandFamily kitCommands() {
    CommandFamily f;
    f.word = "kit";
    for (const Sub& s : kSubs) {
        std::string line = s.usage;
        // Pads to column 28, or two past a longer usage: "kit hp" has 6 characters and gets 22
        // spaces.
        line.resize(std::max<size_t>(line.size() + 2, 28), ' ');
        f.helpLines.push_back(line + s.help);
    }
    f.run = [](ConsoleContext& c, const Args& a) {
        if (a.empty())
            throw ConsoleError("usage: kit COMMAND (garrison run --help lists them)");
        for (const Sub& s : kSubs) {
            if (a[0] != s.word)
                continue;
            // The sub-command is in the list too, hence the minus one: `kit hurt 5` arrives as two
            // words and matches a row with 1. The cast keeps the comparison between signed
            // numbers.
            if (static_cast<int>(a.size()) - 1 != s.args)
                throw ConsoleError(std::string("usage: ") + s.usage);
            s.run(c, a);
            return;
        }
        throw ConsoleError("unknown command \"kit " + a[0] +
                           "\" (garrison run --help lists the commands)");
    };
    return f;
}

} // namespace garrison
