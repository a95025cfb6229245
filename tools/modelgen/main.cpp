// modelgen: writes every shipped model under the folder it is given (content/models for
// `make models`). The same build of this program always writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "models.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelgen OUTPUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    std::vector<modelgen::Entry> all;
    for (auto list : {modelgen::gunModels(), modelgen::characterModels(), modelgen::propModels(),
                      modelgen::worldModels(), modelgen::armModels()})
        all.insert(all.end(), list.begin(), list.end());
    try {
        for (const auto& e : all) {
            const fs::path file = out / e.file;
            fs::create_directories(file.parent_path());
            modelgen::writeGlb(e.build(), file.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modelgen: %s\n", e.what());
        return 1;
    }
    std::printf("modelgen: wrote %zu models under %s\n", all.size(), out.string().c_str());
    return 0;
}
