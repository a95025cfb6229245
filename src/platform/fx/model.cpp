#include "platform/fx/model.h"

#include <cstdint>

#include "platform/core/codecs.h"

namespace garrison {

void Model::describe(Describer<Model>& d) {
    d.field("file", &Model::file).field("looks", &Model::looks);
}

void HeldArm::describe(Describer<HeldArm>& d) {
    d.field("side", &HeldArm::side);
}

const std::string& Model::fileFor(const std::string& objectName) const {
    if (looks.empty())
        return file;
    // FNV-1a of the name: the same name draws the same look in every run and on every machine
    uint32_t h = 2166136261u;
    for (unsigned char c : objectName)
        h = (h ^ c) * 16777619u;
    size_t pick = h % (looks.size() + 1);
    return pick == 0 ? file : looks[pick - 1];
}

} // namespace garrison
