/*
 * Loads the models that a scene's Model components name and reports those that fail. modelFaults
 * parses the scene and hands each root object to a Walker, which goes down through the children,
 * lengthening the JSON pointer as it goes. Each file name found ends in check, which resolves it,
 * loads it and appends to the fault list the Walker shares with modelFaults. An object's own
 * faults therefore come before its children's.
 */
#include "app/assets/model_check.h"

#include <map>

#include <nlohmann/json.hpp>

#include "app/assets/gltf_model.h"
#include "platform/core/echo.h"
#include "platform/scene/json_file.h"

namespace garrison {

namespace {

struct Walker {
    const std::string& sceneFile;
    const std::string& contentDir;
    std::vector<std::string>& faults;
    // Keyed by the resolved path, so a model named in ten places is loaded once, yet a bad one is
    // reported at all ten pointers.
    std::map<std::string, std::string> tried; // model path -> its fault, "" when it loads

    // The pointer grows with the descent: the second child of the first root object is
    // "/objects/0/children/1".
    void object(const nlohmann::json& entry, const std::string& pointer) {
        if (!entry.is_object())
            return;
        if (auto c = entry.find("components"); c != entry.end() && c->is_array())
            for (size_t i = 0; i < c->size(); ++i)
                component((*c)[i], pointer + "/components/" + std::to_string(i));
        if (auto c = entry.find("children"); c != entry.end() && c->is_array())
            for (size_t i = 0; i < c->size(); ++i)
                object((*c)[i], pointer + "/children/" + std::to_string(i));
    }

    void component(const nlohmann::json& c, const std::string& pointer) {
        if (!c.is_object() || c.value("type", "") != "Model")
            return;
        const std::string at = pointer + "/file";
        auto f = c.find("file");
        if (f == c.end() || !f->is_string() || f->get<std::string>().empty()) {
            faults.push_back(sceneFile + ": " + at + ": a Model needs the file of its model");
            return;
        }
        check(f->get<std::string>(), at);
        // a soldier's other looks are checked as its file is
        if (auto l = c.find("looks"); l != c.end() && l->is_array())
            for (size_t i = 0; i < l->size(); ++i) {
                const std::string where = pointer + "/looks/" + std::to_string(i);
                if (!(*l)[i].is_string() || (*l)[i].get<std::string>().empty())
                    faults.push_back(sceneFile + ": " + where +
                                     ": a look needs the file of its model");
                else
                    check((*l)[i].get<std::string>(), where);
            }
    }

    // The inner try turns a failed load into an entry in `tried`, so the outer catch sees only a
    // path modelPath refused. Such a path has no key to remember it by and is judged again at each
    // use; its message quotes the name as the scene gives it.
    void check(const std::string& file, const std::string& at) {
        std::string fault;
        try {
            const std::string path = modelPath(contentDir, file);
            auto seen = tried.find(path);
            if (seen == tried.end()) {
                try {
                    loadGltfModel(path);
                    seen = tried.emplace(path, "").first;
                } catch (const ModelError& e) {
                    seen = tried.emplace(path, e.what()).first;
                } catch (const std::exception& e) { // out of memory on an absurd file, say
                    // A general exception does not name the model, so the path is put in front
                    // here.
                    seen = tried.emplace(path, path + ": cannot be read (" + e.what() + ")").first;
                }
            }
            fault = seen->second;
        } catch (const ModelError& e) {
            fault = "\"" + echo(file) + "\": " + e.reason;
        }
        if (!fault.empty())
            faults.push_back(sceneFile + ": " + at + ": " + fault);
    }
};

} // namespace

std::vector<std::string> modelFaults(const std::string& sceneFile, const std::string& contentDir) {
    std::vector<std::string> faults;
    nlohmann::json doc;
    try {
        doc = readJsonFile(sceneFile, "file");
    } catch (const JsonFileError& e) {
        return {e.what()};
    }
    if (!doc.is_object())
        return {sceneFile + ": not a scene file"};
    Walker w{sceneFile, contentDir, faults, {}};
    if (auto o = doc.find("objects"); o != doc.end() && o->is_array())
        for (size_t i = 0; i < o->size(); ++i)
            w.object((*o)[i], "/objects/" + std::to_string(i));
    return faults;
}

} // namespace garrison
