#pragma once
// The JSON files the game reads (scene files, the build list, the settings) are read here, so a
// broken file reads the same wherever it is opened: "FILE: line L, column C: reason" for text
// that is not JSON, "FILE: POINTER: reason" for a record that gives a key twice. The reason is in
// our own words and never quotes the file's text, which may hold a secret (the app signature).
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace garrison {

struct JsonFileError : std::runtime_error {
    JsonFileError(std::string file, std::string place, std::string reason);
    std::string file, place, reason;
};

// `text` read as JSON with comments allowed; throws JsonFileError naming `file`.
nlohmann::json parseJsonText(const std::string& text, const std::string& file);

// The file at `path` read as above; a file that cannot be read throws JsonFileError
// "PATH: cannot read the WHAT".
nlohmann::json readJsonFile(const std::string& path, const std::string& what);

// "line L, column C" of byte `offset` of `text` (both from 1; a column counts bytes).
std::string lineAndColumn(const std::string& text, size_t offset);

} // namespace garrison
