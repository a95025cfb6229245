#pragma once
// The component types the window's view draws from, found through the registry by their C++
// types, in this one place; a type this build does not register is simply never drawn.
#include <array>

namespace garrison {

struct TypeInfo;

struct ViewTypes {
    enum Kind {
        kModel,
        kPlayer,
        kOrbitView, // the garage's turntable camera
        kKitEnemy,
        kGameEnemy,
        kGunModel, // a showroom gun
        kCollider,
        kLight,
        kParticles,
        kExplosion,
        kRack, // the player's weapons
        kKinds
    };
    std::array<const TypeInfo*, kKinds> of{};
    const TypeInfo* operator[](Kind k) const { return of[k]; }

    // The registry's types as it holds them now.
    static ViewTypes find();
};

} // namespace garrison
