#pragma once
// A glTF text round one triangle whose buffer is inline (a data URI): positions (0, 0, 0),
// (1, 0, 0) and (0, 1, 0) in accessor 0, indices 0, 1, 2 in accessor 1. `rest` is the file's
// own meshes, nodes, skins and scenes (and anything else it wants), as JSON members.
#include <string>

namespace garrison::testing {

inline std::string triangleGltfAround(const std::string& rest) {
    return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
)" + rest + "}";
}

} // namespace garrison::testing
