#pragma once
// Every shipped model, by its file under content/models/.
#include <functional>
#include <string>
#include <vector>

#include "gltf_writer.h"

namespace modelgen {

struct Entry {
    std::string file; // relative to content/models/
    std::function<Model()> build;
};

std::vector<Entry> gunModels();
std::vector<Entry> characterModels();
std::vector<Entry> propModels();
std::vector<Entry> worldModels();
std::vector<Entry> armModels(); // the player's own, in first person

} // namespace modelgen
