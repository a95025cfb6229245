#pragma once
// Scene files: JSON (comments allowed) describing a tree of objects and their components.
// The loader builds the whole scene aside, objects first and then every field (so references can
// point anywhere in the file), and hands it over only when all of it is sound; a bad file gets a
// SceneError naming the file, the place (line:column or JSON pointer) and what is wrong, and
// nothing of it is loaded.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace garrison {

class Scene;
class Object;

struct SceneError : std::runtime_error {
    SceneError(std::string file, std::string place, std::string reason);
    std::string file, place, reason;
};

class SceneLoader {
public:
    // Objects nest at most this deep; the engine walks trees recursively.
    static constexpr int kMaxDepth = 64;

    // Reads `file` when the first step runs.
    SceneLoader(std::string file, int buildIndex, Registry& registry = Registry::global());
    // For text held in memory (tests, fuzzing); `file` only names it in errors.
    static std::unique_ptr<SceneLoader> fromText(std::string text, std::string file,
                                                 Registry& registry = Registry::global());
    ~SceneLoader();

    // Does the next piece of work; true once the scene is ready. Throws SceneError.
    bool step();
    void finish();          // all remaining steps
    float progress() const; // 0 to 1 of the work
    bool ready() const { return phase_ == Phase::Ready; }
    const std::string& file() const { return file_; }
    const std::string& sceneName() const { return name_; }
    std::unique_ptr<Scene> take(); // the staged scene; nothing in it has run

private:
    enum class Phase { Read, Create, Fields, Ready };
    struct Pending {
        Object* object;
        const nlohmann::json* entry;
        std::string pointer;
    };
    void read_();
    void createObject_(const nlohmann::json& entry, const std::string& pointer, Object* parent,
                       int depth);
    void applyFields_(const Pending& p);
    [[noreturn]] void fail_(const std::string& place, const std::string& reason) const;

    std::string file_;
    std::string text_;
    bool haveText_ = false;
    int buildIndex_;
    Registry& registry_;
    Phase phase_ = Phase::Read;
    nlohmann::json doc_;
    std::string name_;
    std::unique_ptr<Scene> scene_;
    // creation works through a stack of (entry, pointer, parent) so it can stop between objects
    struct ToCreate {
        const nlohmann::json* entry;
        std::string pointer;
        Object* parent;
        int depth; // 1 for a root
    };
    std::vector<ToCreate> toCreate_;
    std::vector<Pending> pending_;
    size_t fieldsDone_ = 0;
    size_t totalObjects_ = 0;
    size_t created_ = 0;
};

// `garrison check`: loads the file aside and throws SceneError when it is bad.
void checkSceneFile(const std::string& file, Registry& registry = Registry::global());

} // namespace garrison
