#pragma once
// A small world for tests: every component type registered, an in-memory profile, a fixed
// seed, no content folder unless asked, and the log kept in memory.
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/register_game.h"
#include "platform/engine/engine.h"
#include "platform/profile/profile_store.h"
#include "platform/scene/scene_loader.h"

namespace garrison::testing {

class World {
public:
    explicit World(std::string contentDir = "/nonexistent", std::string profilePath = ":memory:") {
        registerGame(Registry::global());
        EngineConfig c;
        c.contentDir = std::move(contentDir);
        c.profilePath = std::move(profilePath);
        c.seed = 1;
        c.logSink = [this](std::string_view line) { log.emplace_back(line); };
        engine = std::make_unique<Engine>(std::move(c));
    }
    // Opens a scene given as JSON text at once (creation steps run, no frame yet).
    void open(const std::string& json, const std::string& name = "test.json") {
        std::string file = "/tmp/garrison-test-" + std::to_string(::getpid()) + "-" + name;
        FILE* f = std::fopen(file.c_str(), "w");
        std::fwrite(json.data(), 1, json.size(), f); // every byte, a NUL included
        std::fclose(f);
        engine->openSceneFile(file);
        std::remove(file.c_str());
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt);
    }
    Object& obj(const std::string& name) {
        Object* o = engine->find(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T>
    T& get(const std::string& name) {
        T* t = obj(name).get<T>();
        if (!t)
            throw std::runtime_error("no component on " + name);
        return *t;
    }
    bool logged(const std::string& line) const {
        for (auto& l : log)
            if (l == line)
                return true;
        return false;
    }
    ProfileStore& profile() { return engine->profile(); }

    std::vector<std::string> log;
    std::unique_ptr<Engine> engine;
};

} // namespace garrison::testing
