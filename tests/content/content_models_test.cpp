// The shipped scenes as a player meets them: the garage and the level agree on every gun
// through the one gun table and the gun-to-slot map, every object that should be drawn has a
// model that loads, and the war zone's scenery stands on the ground without hiding an enemy
// group from the player's start.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/assets/gltf_model.h"
#include "platform/fx/model.h"
#include "platform/kit/kit.h"
#include "platform/ui/ui.h"
#include "tests/support/binary_run.h"
#include "tests/support/fixture.h"

namespace garrison {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(GARRISON_SOURCE_DIR) / "content";

struct Gun {
    std::string name, description, shotSound, model;
    int damage, magazine, ammo, range;
};

std::vector<Gun> gunTable() {
    auto doc = nlohmann::json::parse(testing::slurpFile(kContent / "guns.json"), nullptr, true,
                                     /*ignore_comments=*/true);
    std::vector<Gun> guns;
    for (auto& g : doc.at("guns"))
        guns.push_back({g.at("name"), g.at("description"), g.at("shotSound"), g.at("model"),
                        g.at("damage"), g.at("magazine"), g.at("ammo"), g.at("range")});
    return guns;
}

std::string sceneFile(const char* name) {
    return (kContent / "scenes" / name).string();
}

// Every Model on the object or below it.
void modelsUnder(Object& o, std::vector<const Model*>& out) {
    if (const Model* m = o.get<Model>())
        out.push_back(m);
    for (Object* c : o.children())
        modelsUnder(*c, out);
}

std::string onlyModel(Object& o) {
    std::vector<const Model*> models;
    modelsUnder(o, models);
    EXPECT_EQ(models.size(), 1u) << o.path();
    return models.empty() ? std::string() : models[0]->file;
}

TEST(GunTable, the_garage_and_the_level_show_the_same_thirteen_guns) {
    const std::vector<Gun> guns = gunTable();
    ASSERT_EQ(guns.size(), 13u);

    // one world at a time: the ad manager and the leaderboard keep one instance per run
    {
        testing::World menu(kContent.string());
        menu.engine->openSceneFile(sceneFile("MainMenu.json"));
        for (size_t n = 0; n < guns.size(); ++n) {
            const Gun& g = guns[n];
            const std::string num = std::to_string(n);
            SCOPED_TRACE("gun " + num + " " + g.name);
            EXPECT_EQ(menu.get<Text>("GunNumer" + num + "Button").text, g.name);
            EXPECT_EQ(menu.get<Text>("GunInfo" + num).text,
                      g.name + ": " + g.description + " Damage " + std::to_string(g.damage) +
                          ", magazine " + std::to_string(g.magazine) + ".");
            EXPECT_EQ(onlyModel(menu.obj("Gun" + num)), g.model);
        }
    }

    // The level's slot for gun n is the one the loadout equips when n is the selected gun.
    for (size_t n = 0; n < guns.size(); ++n) {
        const Gun& g = guns[n];
        SCOPED_TRACE("gun " + std::to_string(n) + " " + g.name);
        testing::World level(kContent.string());
        level.profile().setInt("SelectedGun", static_cast<int>(n));
        level.engine->openSceneFile(sceneFile("VovOvo.json"));
        auto& rack = level.get<WeaponRack>("WeaponRack");
        RackWeapon* w = rack.slot(rack.firstWeapon);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->damage, static_cast<float>(g.damage));
        EXPECT_EQ(w->magazineSize, g.magazine);
        EXPECT_EQ(w->magazine, g.magazine);
        EXPECT_EQ(w->ammo, g.ammo);
        EXPECT_EQ(w->range, static_cast<float>(g.range));
        ASSERT_NE(w->object().get<Text>(), nullptr);
        EXPECT_EQ(w->object().get<Text>()->text, g.name);
        EXPECT_EQ(onlyModel(w->object()), g.model);
        ASSERT_TRUE(w->shotSound);
        EXPECT_EQ(w->shotSound->object().name(), g.shotSound);
    }
}

// Objects of the level that the player should see, by the component that makes them so.
TEST(SceneModels, every_drawn_object_has_a_model_that_loads) {
    const char* drawnKinds[] = {"KitEnemy",  "EnemyDamage", "RackWeapon",     "Ballons",
                                "expolsion", "EXp",         "GunRotationMenu"};
    std::map<std::string, bool> tried;
    for (const char* scene : {"MainMenu.json", "VovOvo.json"}) {
        SCOPED_TRACE(scene);
        testing::World w(kContent.string());
        w.engine->openSceneFile(sceneFile(scene));
        for (const char* kind : drawnKinds) {
            const TypeInfo* type = Registry::global().find(kind);
            ASSERT_NE(type, nullptr) << kind;
            for (Component* c : w.engine->all(*type)) {
                std::vector<const Model*> models;
                modelsUnder(c->object(), models);
                EXPECT_FALSE(models.empty())
                    << c->object().path() << " (" << kind << ") draws nothing";
            }
        }
        // the level's props that show as a plain label today: the health box, the supply
        // crate, the dead body left by the game's enemy, the idle zombie, and the ground
        if (std::string(scene) == "VovOvo.json")
            for (const char* name : {"Boxx", "PlayerBox", "deadbody", "ZombieIdle", "Terrain"}) {
                std::vector<const Model*> models;
                modelsUnder(w.obj(name), models);
                EXPECT_FALSE(models.empty()) << name;
            }
        for (Component* c : w.engine->all(*typeInfoOf<Model>())) {
            const Model* m = static_cast<const Model*>(c);
            const std::string path = modelPath(kContent.string(), m->file);
            if (tried.count(path))
                continue;
            tried[path] = true;
            EXPECT_NO_THROW(loadGltfModel(path)) << m->object().path();
        }
    }
}

// The war zone's soldiers come in their kinds: the placed ones and the spawners' copies are
// drawn in more than one look, a copy keeps its look by its name, and every look loads with
// the animations the window plays (the crawler's guard, the soldier's blow).
TEST(SceneModels, the_soldiers_come_in_kinds_and_each_copy_keeps_its_look) {
    testing::World w(kContent.string());
    w.engine->openSceneFile(sceneFile("VovOvo.json"));
    std::map<std::string, int> placed;
    for (Component* c : w.engine->all(*typeInfoOf<KitEnemy>()))
        if (auto* m = c->object().get<Model>())
            ++placed[m->fileFor(c->object().name())];
    EXPECT_GE(placed.size(), 2u) << "every placed soldier looks the same";
    const Model* soldier = w.obj("Soldier").get<Model>();
    ASSERT_NE(soldier, nullptr);
    std::map<std::string, int> copies;
    for (int n = 1; n <= 8; ++n)
        ++copies[soldier->fileFor("Soldier(" + std::to_string(n) + ")")];
    EXPECT_EQ(copies.size(), 1 + soldier->looks.size()) << "the spawned copies do not vary";
    EXPECT_EQ(soldier->fileFor("Soldier(3)"), soldier->fileFor("Soldier(3)"));
    EXPECT_NE(w.obj("Runner").get<Model>()->fileFor("Runner(1)"), soldier->file)
        << "the runner looks like a soldier";
    auto animations = [](const std::string& file) {
        std::vector<std::string> names;
        for (const auto& a : loadGltfModel(modelPath(kContent.string(), file)).animations)
            names.push_back(a.name);
        return names;
    };
    std::vector<std::string> files = soldier->looks;
    files.push_back(soldier->file);
    files.push_back(w.obj("Runner").get<Model>()->file);
    for (const std::string& f : files) {
        auto names = animations(f);
        for (const char* a : {"idle", "walk", "attack", "hit", "death"})
            EXPECT_NE(std::find(names.begin(), names.end(), a), names.end()) << f << " " << a;
    }
    auto crawler = animations("characters/crawler.glb");
    EXPECT_NE(std::find(crawler.begin(), crawler.end(), "guard"), crawler.end());
}

// --- the war zone's layout
// ------------------------------------------------------------------------

struct Box {
    glm::dvec3 lo, hi;
};

// The world-aligned box around a model placed by its object (yaw only, as scenery is).
Box placedBounds(const Object& o, const GltfModel& m) {
    Box b{glm::dvec3(1e9), glm::dvec3(-1e9)};
    for (int c = 0; c < 8; ++c) {
        const glm::dvec3 corner((c & 1) ? m.boundsMax.x : m.boundsMin.x,
                                (c & 2) ? m.boundsMax.y : m.boundsMin.y,
                                (c & 4) ? m.boundsMax.z : m.boundsMin.z);
        const glm::dvec3 w = o.position() + o.rotation() * corner;
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
    }
    return b;
}

bool segmentHits(glm::dvec3 a, glm::dvec3 b, const Box& box) {
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const double d = b[i] - a[i];
        if (std::abs(d) < 1e-12) {
            if (a[i] < box.lo[i] || a[i] > box.hi[i])
                return false;
            continue;
        }
        double u0 = (box.lo[i] - a[i]) / d, u1 = (box.hi[i] - a[i]) / d;
        if (u0 > u1)
            std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Height of the ground mesh under (x, z): the highest triangle crossed by a vertical line.
double groundUnder(const GltfModel& ground, double x, double z) {
    double best = -1e9;
    for (auto& mesh : ground.meshes)
        for (auto& p : mesh.primitives)
            for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
                const glm::dvec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                                 c = p.positions[p.indices[t + 2]];
                const double d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
                if (std::abs(d) < 1e-12)
                    continue;
                const double l0 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
                const double l1 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
                const double l2 = 1 - l0 - l1;
                if (l0 < -1e-9 || l1 < -1e-9 || l2 < -1e-9)
                    continue;
                best = std::max(best, l0 * a.y + l1 * b.y + l2 * c.y);
            }
    return best;
}

TEST(WarZone, scenery_stands_on_the_ground_and_hides_no_enemy_from_the_start) {
    testing::World w(kContent.string());
    w.engine->openSceneFile(sceneFile("VovOvo.json"));
    Object& zone = w.obj("WarZone");
    std::vector<const Model*> scenery;
    modelsUnder(zone, scenery);
    ASSERT_GE(scenery.size(), 40u);

    const GltfModel ground = loadGltfModel(modelPath(kContent.string(), "world/terrain.glb"));
    std::map<std::string, GltfModel> loaded;
    std::vector<std::pair<std::string, Box>> boxes;
    for (const Model* m : scenery) {
        auto it = loaded.find(m->file);
        if (it == loaded.end())
            it =
                loaded.emplace(m->file, loadGltfModel(modelPath(kContent.string(), m->file))).first;
        const Object& o = m->object();
        boxes.emplace_back(o.path(), placedBounds(o, it->second));
        // stands on the ground: neither floating nor sunk
        const double ground_y = groundUnder(ground, o.position().x, o.position().z);
        EXPECT_NEAR(o.position().y, ground_y, 0.05) << o.path();
    }

    // Everything the stages bring in, from the player's eye: every enemy of every wave group,
    // the spawners' points, the zombie, the health box and the supply crate.
    const glm::dvec3 eye = w.obj("Player").position();
    std::vector<Object*> targets;
    for (int g = 0; g <= 4; ++g)
        for (Object* e : w.obj("WaveEnemy" + std::to_string(g)).children())
            targets.push_back(e);
    for (const char* name : {"spawnPoints0", "spawnPoints1", "spawnPoints2", "spawnPoints3",
                             "spwnpoint", "Zombie", "Boxx", "PlayerBox"})
        targets.push_back(&w.obj(name));
    ASSERT_GE(targets.size(), 30u);
    for (Object* t : targets)
        for (double height : {0.9, 1.6}) { // a crawler's back, a soldier's head
            const glm::dvec3 aim = t->position() + glm::dvec3(0, height, 0);
            for (auto& [path, box] : boxes)
                EXPECT_FALSE(segmentHits(eye, aim, box)) << path << " hides " << t->path();
        }
}

} // namespace
} // namespace garrison
