/*
 * Builds a set of named surface materials through two small helpers, one for plain surfaces and
 * one for surfaces that also emit light. Model builders hand these constants to Model::material,
 * which looks a material up by its name, so the string is the identity: two entries with the same
 * string would share one slot within a model, whatever their colours. The constants are inline, so
 * every source file that includes them sees the same objects. They are set up during static
 * initialisation, and the gun builders read them later, when main calls each entry's build
 * function.
 */
#pragma once
// The art palette: every material of every model comes from here, so the world reads as one
// set (olive, sand, rust, steel, concrete grey; enemies in colours that stand out).
#include "mesh.h"

namespace modelgen::palette {

// Alpha is fixed at 1 and the emissive, blend and double-sided fields keep Material's defaults, so
// the result is opaque and single-sided. Left-out arguments give a non-metal with roughness 0.85,
// not the 0.8 a bare Material has.
inline Material flat(const char* name, float r, float g, float b, float metallic = 0.0f,
                     float roughness = 0.85f) {
    Material m;
    m.name = name;
    m.colour = {r, g, b, 1.0f};
    m.metallic = metallic;
    m.roughness = roughness;
    return m;
}

// The same r, g, b serve twice: as the sRGB base colour and, times strength, as linear emissive
// light with no conversion between the two. For creatureEye, (0.70, 1.00, 0.20) at strength 3
// gives (2.1, 3.0, 0.6), so components may exceed 1.
inline Material glow(const char* name, float r, float g, float b, float strength) {
    Material m = flat(name, r, g, b);
    m.emissive = glm::vec3(r, g, b) * strength;
    return m;
}

inline const Material olive = flat("olive", 0.42f, 0.45f, 0.25f);
inline const Material oliveDark = flat("olive-dark", 0.29f, 0.32f, 0.18f);
inline const Material sand = flat("sand", 0.78f, 0.70f, 0.52f);
inline const Material sandDark = flat("sand-dark", 0.64f, 0.56f, 0.40f);
inline const Material dirt = flat("dirt", 0.55f, 0.46f, 0.33f);
inline const Material rust = flat("rust", 0.60f, 0.30f, 0.16f, 0.3f, 0.7f);
inline const Material steel = flat("steel", 0.55f, 0.57f, 0.60f, 0.9f, 0.35f);
inline const Material gunmetal = flat("gunmetal", 0.17f, 0.18f, 0.20f, 0.8f, 0.4f);
inline const Material blackened = flat("blackened", 0.08f, 0.08f, 0.09f, 0.5f, 0.55f);
// Metallic is spelled out as 0 only because roughness comes after it in the argument list.
inline const Material polymer = flat("polymer", 0.22f, 0.22f, 0.20f, 0.0f, 0.7f);
inline const Material wood = flat("wood", 0.50f, 0.33f, 0.19f);
inline const Material woodDark = flat("wood-dark", 0.36f, 0.23f, 0.13f);
inline const Material concrete = flat("concrete", 0.62f, 0.62f, 0.60f, 0.0f, 0.95f);
inline const Material concreteDark = flat("concrete-dark", 0.45f, 0.45f, 0.44f, 0.0f, 0.95f);
inline const Material asphalt = flat("asphalt", 0.23f, 0.23f, 0.24f, 0.0f, 0.9f);
// The written name differs from the constant's, and lookups by name see "road-paint".
inline const Material paint = flat("road-paint", 0.86f, 0.80f, 0.55f);
inline const Material rock = flat("rock", 0.50f, 0.48f, 0.45f, 0.0f, 0.95f);
inline const Material foliage = flat("foliage", 0.30f, 0.40f, 0.18f);
inline const Material bark = flat("bark", 0.35f, 0.25f, 0.16f);
inline const Material canvas = flat("canvas", 0.52f, 0.50f, 0.36f);
inline const Material skin = flat("skin", 0.80f, 0.62f, 0.48f);
// the player's own sleeves: a green no ground or enemy wears
inline const Material uniform = flat("uniform", 0.25f, 0.36f, 0.20f);
inline const Material uniformDark = flat("uniform-dark", 0.16f, 0.23f, 0.13f);
// enemies: red and orange stand out against olive and sand
inline const Material enemyRed = flat("enemy-red", 0.78f, 0.16f, 0.12f);
inline const Material enemyDark = flat("enemy-dark", 0.30f, 0.10f, 0.09f);
inline const Material visor = flat("visor", 0.95f, 0.75f, 0.15f, 0.2f, 0.3f);
// the soldiers' other kinds: the heavy in maroon under steel-grey armour, the scout in orange
inline const Material enemyMaroon = flat("enemy-maroon", 0.52f, 0.07f, 0.11f);
inline const Material enemyBlack = flat("enemy-black", 0.12f, 0.11f, 0.12f);
inline const Material armour = flat("armour", 0.52f, 0.54f, 0.57f, 0.6f, 0.5f);
inline const Material enemyOrange = flat("enemy-orange", 0.96f, 0.52f, 0.10f);
inline const Material enemyBrown = flat("enemy-brown", 0.36f, 0.20f, 0.10f);
inline const Material creatureHide = flat("creature-hide", 0.90f, 0.45f, 0.10f);
inline const Material creatureBelly = flat("creature-belly", 0.55f, 0.22f, 0.08f);
inline const Material creatureEye = glow("creature-eye", 0.70f, 1.00f, 0.20f, 3.0f);
inline const Material bone = flat("bone", 0.88f, 0.84f, 0.72f);
inline const Material medicWhite = flat("medic-white", 0.92f, 0.92f, 0.90f);
inline const Material medicRed = flat("medic-red", 0.80f, 0.10f, 0.10f);
inline const Material brass = flat("brass", 0.78f, 0.62f, 0.28f, 0.9f, 0.35f);
// Opaque like the rest; the low strength adds a faint blue of (0.12, 0.22, 0.32).
inline const Material scopeGlass = glow("scope-glass", 0.30f, 0.55f, 0.80f, 0.4f);
inline const Material fire = glow("fire", 1.00f, 0.45f, 0.08f, 1.6f);
inline const Material smoke = flat("smoke", 0.25f, 0.24f, 0.23f);
// The highest strength here, giving emissive (14, 13.3, 10.5).
inline const Material flash = glow("flash", 1.00f, 0.95f, 0.75f, 14.0f);
inline const Material balloonRed = flat("balloon-red", 0.85f, 0.15f, 0.15f, 0.0f, 0.4f);
inline const Material balloonYellow = flat("balloon-yellow", 0.95f, 0.80f, 0.15f, 0.0f, 0.4f);
inline const Material showroomFloor = flat("showroom-floor", 0.30f, 0.31f, 0.33f, 0.2f, 0.5f);
inline const Material showroomWall = flat("showroom-wall", 0.52f, 0.53f, 0.50f);
inline const Material lamp = glow("lamp", 1.00f, 0.95f, 0.85f, 5.0f);
inline const Material stripe = glow("stripe", 0.95f, 0.60f, 0.15f, 1.5f);

} // namespace modelgen::palette
