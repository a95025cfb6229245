#pragma once
// A player's action that stores in the profile (a purchase, a reward, a toggle, a setting,
// entering the level, a kill's coin) survives a store the file refuses: another program holds
// the profile's write lock, or the disk is full. The profile keeps memory and file as they were
// (StoreError); the action is then refused whole, one log line says what was refused and why,
// the scene's "not saved" notice by the control is shown, and the game goes on. The next action
// there that stores hides the notice again.
//
//   if (!saveFor("buying a gun", GarageNotSaved, [&] { profile.commit(purchase); }))
//       return; // nothing was bought
//
// Only StoreError is caught: any other fault still reaches whoever can report it.
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"

namespace garrison {

// Shows or hides the notice; a scene without one only logs.
inline void showNotSaved(const ObjectRef& notice, bool shown) {
    if (Object* o = notice.get(); o && o->activeSelf() != shown)
        o->setActive(shown);
}

// Runs `store`; true when it went through. On a refused store logs "<action> not saved: <why>",
// shows `notice` and returns false. Allocates only when the store is refused, so per-frame paths
// (a kill's coin) may use it.
template <class Store>
bool saveFor(std::string_view action, const ObjectRef& notice, Store&& store) {
    try {
        std::forward<Store>(store)();
    } catch (const StoreError& refused) {
        engine().log(std::string(action) + " not saved: " + refused.what());
        showNotSaved(notice, true);
        return false;
    }
    showNotSaved(notice, false);
    return true;
}

} // namespace garrison
