/*
 * Turns a .gltf or .glb file into a GltfModel and works out the matrices that pose it. Loading
 * runs tinygltf behind file callbacks confined to the model's folder, then copies the result into
 * the game's own types through a Reader that checks accessors against their buffers; a bad value
 * ends in a ModelError. Node links come first, then levels of detail, then the parent-first order,
 * because each step uses the one before and the bounds need them all. For drawing, samplePose
 * fills a GltfPose, nodeMatrices turns it into model-space matrices, and jointMatrices joins those
 * with a skin's inverse bind matrices.
 */
#include "app/assets/gltf_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include "platform/core/echo.h"

namespace garrison {

namespace fs = std::filesystem;

namespace {
// The most characters of a path, or of a message quoting one, that an error repeats.
constexpr size_t kQuotedPathLength = 240;
} // namespace

// The file's name comes from a scene file and may hold anything: the message shows it on one line
// and of a sane length (a path is longer than a word, hence the wider cut).
ModelError::ModelError(std::string f, std::string r)
    : std::runtime_error(echo(f, kQuotedPathLength) + ": " + r), file(std::move(f)),
      reason(std::move(r)) {}

// Linear search in file order: where several nodes share a name the first one wins, and -1 means
// that there is none.
int GltfModel::findNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into this model's own `animations`, so it lasts no longer than the model and
// that vector's storage. Animations without a name in the file can be found too, under the name
// loadModel gives them ("animation0" for the first).
const GltfAnimation* GltfModel::findAnimation(const std::string& name) const {
    for (auto& a : animations)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Counts a mesh once however many nodes draw it: 36 indices drawn by two nodes add 12 triangles,
// not 24. loadModel uses a result of 0 to refuse the file, so this must run after readLods has set
// `lodOnly`.
size_t GltfModel::triangleCount() const {
    // a mesh that no node draws still counts, as it always has; one drawn only by lower levels
    // of detail does not
    std::vector<char> full(meshes.size(), 1);
    for (auto& node : nodes)
        if (node.lodOnly && node.mesh >= 0)
            full[static_cast<size_t>(node.mesh)] = 0;
    // This pass must follow the one above: a mesh shared by a lower level and a full-detail node
    // was just cleared, and is put back here.
    for (auto& node : nodes)
        if (!node.lodOnly && node.mesh >= 0)
            full[static_cast<size_t>(node.mesh)] = 1;
    size_t n = 0;
    for (size_t i = 0; i < meshes.size(); ++i)
        if (full[i])
            for (auto& p : meshes[i].primitives)
                n += p.indices.size() / 3;
    return n;
}

// The least coverage at which `level` is drawn, where level 0 is the node itself and level k its
// k-th lower level. With two lower levels and coverage {0.5}, level 0 needs 0.5, level 1 falls to
// the default table and level 2, the last, gets 0. A node without lower levels gets 0 whatever its
// coverage list holds.
float lodThreshold(size_t lowerLevels, const std::vector<float>& coverage, size_t level) {
    if (lowerLevels == 0)
        return 0.0f;
    // The file's own value comes before the rule for the last level, so a file that gives one for
    // every level can make the node disappear when it is small enough.
    if (level < coverage.size())
        return coverage[level];
    if (level >= lowerLevels || level >= std::size(kLodDefaultCoverage))
        return 0.0f; // the last level is drawn however small
    return kLodDefaultCoverage[level];
}

// Tries the levels from full detail downwards and takes the first whose threshold `seen` reaches.
// With two lower levels and coverage {0.5, 0.2, 0.1}, 0.3 gives 1 and 0.05 gives -1, which means
// that nothing is drawn. This needs thresholds that do not rise from one level to the next;
// readLods checks that for the values in the file.
int lodLevel(size_t lowerLevels, const std::vector<float>& coverage, float seen) {
    for (size_t k = 0; k <= lowerLevels; ++k)
        if (seen >= lodThreshold(lowerLevels, coverage, k))
            return static_cast<int>(k);
    return -1;
}

namespace {

// True when `path`, made absolute and normal, lies inside `root` (also absolute and normal).
bool inside(const fs::path& root, const fs::path& path) {
    // Compares whole path components, not characters, so "/models/tank2" is not inside
    // "/models/tank". The root itself counts as inside.
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty())
            continue; // a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// Works on the text of the path, so it also serves for a path where nothing exists. If the
// absolute path cannot be found, the path is normalised as it was given.
fs::path normalAbsolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

// tinygltf's file access, limited to the model's own folder: a buffer or image named by a
// relative URI beside the .gltf is read, anything that leads outside (an absolute path, "..")
// is refused, so a model file cannot make the game read other files.
//
// tinygltf looks for a file in the model's folder first and then in the working directory. The
// second look is never honoured; when both find nothing, the file simply does not exist. The
// last failed look is the one the message reports, as loading stops at the buffer it failed for.
struct Confined {
    // Absolute and normal, as `inside` expects.
    fs::path root;
    std::string prefix;  // what tinygltf puts before a URI for its look in the model's folder
    std::string refused; // a path outside the folder the file asked for
    std::string missing; // a path inside the folder where nothing is
    // Whether the look just before this one was inside the folder and found nothing; it is how the
    // second look, in the working directory, is told from a URI that leads outside by itself.
    bool lastMissed = false;
};

// tinygltf's FileExists callback, which also notes why a file was turned down, for loadModel's
// message. `refused` and `missing` clear each other, so at most one is set. For a missing "a.bin"
// the look in the folder sets `missing`, the look in the working directory leaves it as it is, and
// the error says that the file does not exist.
bool confinedExists(const std::string& abs, void* user) {
    auto* c = static_cast<Confined*>(user);
    std::error_code ec;
    // an absolute URI is joined to the folder's path by tinygltf, which hides where it points
    const bool absoluteUri = abs.size() > c->prefix.size() &&
                             abs.compare(0, c->prefix.size(), c->prefix) == 0 &&
                             fs::path(abs.substr(c->prefix.size())).is_absolute();
    // This has to come before the test against the folder: with the prefix "models/", the URI
    // "/data/a.bin" arrives as "models//data/a.bin", which normalises to a path inside the folder
    // and would pass.
    if (absoluteUri) {
        c->refused = abs.substr(c->prefix.size());
        c->missing.clear();
        c->lastMissed = false;
        return false;
    }
    if (!inside(c->root, normalAbsolute(abs))) {
        // the working-directory look after a miss in the folder finds nothing either: the file
        // is simply missing
        if (!c->lastMissed || fs::exists(abs, ec)) {
            // Reached when the look before was not a miss in the folder, so the URI itself leads
            // out, or when the working directory does hold such a file, which is refused and not
            // used in place of the missing one.
            c->refused = abs;
            c->missing.clear();
        }
        c->lastMissed = false;
        return false;
    }
    // A directory is not a regular file, so a URI that names one counts as missing.
    const bool found = fs::is_regular_file(abs, ec);
    c->lastMissed = !found;
    if (!found) {
        c->missing = abs;
        c->refused.clear();
    }
    return found;
}

// Hands the path back unchanged, so a "~" or a variable in a URI stays plain text and the path
// that is checked is the path that is opened.
std::string confinedExpand(const std::string& path, void*) {
    return path;
}

// tinygltf's ReadWholeFile callback. It tests the folder again by itself, so the limit holds for a
// read that no confinedExists call came before. The model file passes the same test, since the
// root is its own parent folder.
bool confinedRead(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                  void* user) {
    auto* c = static_cast<Confined*>(user);
    if (!inside(c->root, normalAbsolute(path))) {
        c->refused = path;
        c->missing.clear();
        if (err)
            *err += "refused to read " + path + " (outside the model's folder)\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (err)
            *err += "cannot read " + path + "\n";
        return false;
    }
    // Replaces whatever `out` held; an empty file gives an empty buffer and still counts as read.
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Fills tinygltf's write callback with a refusal, so no file can be written through it while a
// model loads.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err)
        *err += "models are never written by the loader\n";
    return false;
}

// tinygltf's own message, which may quote the file's text (a URI, a name): its lines joined by
// "; ", anything else unprintable escaped, and cut to a sane length.
std::string trimmed(std::string s) {
    // Trailing line ends go first, or the message would finish with a stray separator: "a\nb\n"
    // becomes "a;b".
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    for (auto& c : s)
        if (c == '\n')
            c = ';';
    return echo(s, kQuotedPathLength);
}

// Typed access to the file's accessors for the rest of the loader: an accessor is checked once in
// full, then its elements are read without further tests. It keeps references to the tinygltf
// model and to the path, so both must outlive it.
class Reader {
public:
    // `backing`: the bytes the file brought (itself and its buffers), the most that an accessor
    // without a buffer view may claim.
    Reader(const tinygltf::Model& m, const std::string& file, size_t backing)
        : m_(m), file_(file), backing_(backing) {}

    // Does not return, so the code after a failed check can rely on the condition that was
    // checked.
    [[noreturn]] void fail(const std::string& reason) const { throw ModelError(file_, reason); }

    // Reads accessor `index` as `comps` floats per element (normalised integers become 0..1),
    // calling put(elementIndex, const float*) for each.
    template <class Put>
    size_t floats(int index, int comps, const char* what, Put&& put) const {
        const tinygltf::Accessor& a = accessor(index, what);
        // The component count comes from the accessor's type, 3 for a VEC3 or 16 for a MAT4. A
        // mismatch has to stop here, because the loop below takes `comps` values from each element
        // whatever its type says.
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != comps)
            fail(std::string(what) + ": accessor " + std::to_string(index) + " has " +
                 std::to_string(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type))) +
                 " components, expected " + std::to_string(comps));
        const unsigned char* base = nullptr;
        size_t stride = 0;
        view(a, index, what, comps, base, stride);
        // Room for the widest element, a 4x4 matrix. The array is filled anew for each element, so
        // `put` must copy what it wants to keep.
        float v[16];
        for (size_t i = 0; i < a.count; ++i) {
            // `view` leaves the base null for an accessor without a buffer view, whose elements
            // read as zeros.
            const unsigned char* e = base ? base + i * stride : nullptr;
            for (int c = 0; c < comps; ++c)
                v[c] = e ? component(a, e, c) : 0.0f;
            put(i, v);
        }
        // The count goes back to the caller, which compares it with the number of vertices, joints
        // or matrices it expects.
        return a.count;
    }

    // Reads an integer accessor (indices, joints) as unsigned values.
    template <class Put>
    size_t integers(int index, int comps, const char* what, Put&& put) const {
        const tinygltf::Accessor& a = accessor(index, what);
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != comps)
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " has the wrong number of components");
        // Letting in just these three types is what allows unsignedAt to treat anything other than
        // a byte or a short as 32 bits wide.
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " is not of unsigned integers");
        const unsigned char* base = nullptr;
        size_t stride = 0;
        view(a, index, what, comps, base, stride);
        // Holds at most four components, so `comps` must not exceed 4; the callers pass 4 for
        // joints and 1 for indices.
        uint32_t v[4];
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* e = base ? base + i * stride : nullptr;
            for (int c = 0; c < comps; ++c)
                v[c] = e ? unsignedAt(a, e, c) : 0;
            put(i, v);
        }
        return a.count;
    }

    // The range check on the index also covers the -1 of an accessor that the file leaves out.
    // Sparse accessors are refused because their replacement values lie apart from the buffer
    // view; reading the view alone would give wrong numbers without a word.
    const tinygltf::Accessor& accessor(int index, const char* what) const {
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            fail(std::string(what) + ": no accessor " + std::to_string(index));
        const auto& a = m_.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse)
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " is sparse, which the game does not read");
        return a;
    }

private:
    // Finds where the accessor's elements start and how far apart they lie, after showing that the
    // whole range fits its buffer. `floats` and `integers` rely on that and check nothing per
    // element. The base points into the tinygltf model's buffer and is valid while that lives.
    void view(const tinygltf::Accessor& a, int index, const char* what, int comps,
              const unsigned char*& base, size_t& stride) const {
        // An unknown type has no positive size; it must be refused before the size is used to
        // multiply and divide below.
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (size <= 0)
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " has an unknown component type");
        const size_t element = static_cast<size_t>(size) * static_cast<size_t>(comps);
        // With 1200 bytes behind the file and elements of 12 bytes, 100 elements are the most it
        // may claim. The division stands in for count * element, which could wrap for a huge
        // count.
        if (a.bufferView < 0) { // all zeros, as the format says
            // Nothing stands behind such a count but the number itself, and the loader makes
            // that many vertices: a 1 kB file must not be able to ask for gigabytes.
            if (a.count > backing_ / element)
                fail(std::string(what) + ": accessor " + std::to_string(index) +
                     " has no buffer view and claims " + std::to_string(a.count) + " elements (" +
                     std::to_string(element) + " bytes each), more than the file's " +
                     std::to_string(backing_) + " bytes could hold");
            base = nullptr;
            stride = element;
            return;
        }
        if (static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " names a missing buffer view");
        const auto& bv = m_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m_.buffers.size())
            fail(std::string(what) + ": buffer view " + std::to_string(a.bufferView) +
                 " names a missing buffer");
        const auto& buf = m_.buffers[static_cast<size_t>(bv.buffer)].data;
        // A stride of 0 in the file means that the elements are packed one after the other.
        stride = bv.byteStride ? bv.byteStride : element;
        // every size comes from the file: compare without a sum or product that could wrap
        const auto pastEnd = [&] {
            // The order of these tests matters: the view's offset is known to lie within the
            // buffer before it is subtracted from the buffer's size, and the accessor's offset
            // within the view before `room` is worked out. A stride shorter than an element would
            // make neighbours overlap.
            if (stride < element || bv.byteOffset > buf.size() ||
                bv.byteLength > buf.size() - bv.byteOffset || a.byteOffset > bv.byteLength)
                return true;
            if (a.count == 0)
                return false;
            const size_t room = bv.byteLength - a.byteOffset; // bytes from the first element on
            // The last element needs its own bytes but not a whole stride. With 44 bytes of room,
            // elements of 12 and a stride of 16, (44 - 12) / 16 is 2, so three elements fit, at 0,
            // 16 and 32, and a fourth is refused. `room < element` comes first to keep the
            // subtraction from wrapping.
            return room < element || (a.count - 1) > (room - element) / stride;
        };
        if (pastEnd())
            fail(std::string(what) + ": accessor " + std::to_string(index) +
                 " reads past the end of its buffer");
        const size_t start = bv.byteOffset + a.byteOffset;
        base = buf.data() + start;
    }

    // Reads component `c` of the element that starts at `e`. Values wider than a byte are copied
    // with memcpy because the file may put them at an address not aligned for their type.
    static float component(const tinygltf::Accessor& a, const unsigned char* e, int c) {
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, e + 4 * c, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            float f = e[c];
            return a.normalized ? f / 255.0f : f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            float f = static_cast<signed char>(e[c]);
            // The signed range has one more step below zero than above: -128 / 127 is about
            // -1.008, hence the cut at -1. The 16-bit case does the same for -32768.
            return a.normalized ? std::max(f / 127.0f, -1.0f) : f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, e + 2 * c, 2);
            return a.normalized ? u / 65535.0f : static_cast<float>(u);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, e + 2 * c, 2);
            return a.normalized ? std::max(s / 32767.0f, -1.0f) : static_cast<float>(s);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, e + 4 * c, 4);
            return static_cast<float>(u);
        }
        default:
            return 0.0f;
        }
    }

    // Relies on `integers` having refused other component types, as the default branch reads four
    // bytes.
    static uint32_t unsignedAt(const tinygltf::Accessor& a, const unsigned char* e, int c) {
        switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return e[c];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, e + 2 * c, 2);
            return u;
        }
        default: {
            uint32_t u;
            std::memcpy(&u, e + 4 * c, 4);
            return u;
        }
        }
    }

    const tinygltf::Model& m_;
    const std::string& file_;
    size_t backing_;
};

// Overwrites just the components the file gives and ignores those past the fourth. An empty list
// therefore returns the fallback whole, and three numbers keep its fourth component.
glm::vec4 colourOf(const std::vector<double>& v, glm::vec4 fallback) {
    for (size_t i = 0; i < v.size() && i < 4; ++i)
        fallback[static_cast<int>(i)] = float(v[i]);
    return fallback;
}

// Fills one drawable primitive. The number of positions sets the size of everything else: the
// other attributes must have as many entries and the indices must stay below it. Values are
// appended to `out`, so the caller must pass a fresh primitive.
void readPrimitive(const Reader& r, const tinygltf::Model& m, const tinygltf::Primitive& p,
                   const std::string& where, GltfPrimitive& out) {
    // A mode of -1, one that was left unset, is taken as triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
        r.fail(where + ": only triangle lists are drawn (mode " + std::to_string(p.mode) + ")");
    // Gives -1 for an attribute the primitive does not have, the same value as for an accessor
    // that is not set.
    auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    const int pos = attr("POSITION");
    if (pos < 0)
        r.fail(where + ": no POSITION attribute");
    const std::string at = where + " POSITION";
    size_t n = r.floats(pos, 3, at.c_str(), [&](size_t, const float* v) {
        out.positions.emplace_back(v[0], v[1], v[2]);
    });
    // The attribute arrays run in parallel, one entry per vertex, so a length other than that of
    // the positions would pair a vertex with the wrong data or with none.
    auto sameCount = [&](size_t count, const char* name) {
        if (count != n)
            r.fail(where + ": " + name + " has " + std::to_string(count) + " entries for " +
                   std::to_string(n) + " positions");
    };
    // Normals are optional: without them `out.normals` stays empty. The texture coordinates below
    // follow the same rule.
    if (int a = attr("NORMAL"); a >= 0) {
        const std::string w = where + " NORMAL";
        sameCount(
            r.floats(a, 3, w.c_str(),
                     [&](size_t, const float* v) { out.normals.emplace_back(v[0], v[1], v[2]); }),
            "NORMAL");
    }
    if (int a = attr("TEXCOORD_0"); a >= 0) {
        const std::string w = where + " TEXCOORD_0";
        sameCount(r.floats(a, 2, w.c_str(),
                           [&](size_t, const float* v) { out.uvs.emplace_back(v[0], v[1]); }),
                  "TEXCOORD_0");
    }
    if (int a = attr("JOINTS_0"); a >= 0) {
        const std::string w = where + " JOINTS_0";
        sameCount(r.integers(a, 4, w.c_str(),
                             [&](size_t, const uint32_t* v) {
                                 out.joints.emplace_back(v[0], v[1], v[2], v[3]);
                             }),
                  "JOINTS_0");
    }
    if (int a = attr("WEIGHTS_0"); a >= 0) {
        const std::string w = where + " WEIGHTS_0";
        sameCount(r.floats(a, 4, w.c_str(),
                           [&](size_t, const float* v) {
                               glm::vec4 wt(v[0], v[1], v[2], v[3]);
                               // Weights are scaled to a sum of 1, so (2, 1, 1, 0) becomes (0.5,
                               // 0.25, 0.25, 0). A vertex whose weights do not add up to more than
                               // zero is tied wholly to its first joint, which also avoids a
                               // division by zero.
                               float sum = wt.x + wt.y + wt.z + wt.w;
                               out.weights.push_back(sum > 0 ? wt / sum : glm::vec4(1, 0, 0, 0));
                           }),
                  "WEIGHTS_0");
    }
    if (out.joints.empty() != out.weights.empty())
        r.fail(where + ": JOINTS_0 and WEIGHTS_0 come together");
    if (p.indices >= 0) {
        const std::string w = where + " indices";
        r.integers(p.indices, 1, w.c_str(), [&](size_t, const uint32_t* v) {
            if (v[0] >= n)
                r.fail(where + ": index " + std::to_string(v[0]) + " past the " +
                       std::to_string(n) + " vertices");
            out.indices.push_back(v[0]);
        });
    } else {
        // A primitive without indices uses its vertices in order, 0, 1, 2 and so on. Written out
        // here, they let triangleCount and the check below treat both kinds alike.
        out.indices.resize(n);
        for (size_t i = 0; i < n; ++i)
            out.indices[i] = static_cast<uint32_t>(i);
    }
    if (out.indices.size() % 3 != 0)
        r.fail(where + ": " + std::to_string(out.indices.size()) +
               " indices do not make whole triangles");
    // Only the upper end is checked: a primitive without a material has -1, which passes and is
    // kept.
    if (p.material >= static_cast<int>(m.materials.size()))
        r.fail(where + ": no material " + std::to_string(p.material));
    out.material = p.material;
    // The box starts inside out, so the first position sets both corners. It must be lowest() and
    // not min(), which for a float is the smallest positive number and would be wrong for a mesh
    // lying wholly below zero.
    out.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    out.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    for (auto& v : out.positions) {
        // One infinite position would stretch the box without end, and a NaN compares false with
        // everything, so it would slip past the min and max.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            r.fail(where + ": a position is not a finite number");
        out.boundsMin = glm::min(out.boundsMin, v);
        out.boundsMax = glm::max(out.boundsMax, v);
    }
    // Without vertices the corners would stay inside out; a box of zero size is put in their
    // place.
    if (out.positions.empty())
        out.boundsMin = out.boundsMax = glm::vec3(0.0f);
}

// Copies the texture's image into 8-bit RGBA, whatever number of channels it came with, and takes
// the sampler's settings. `index` must be a valid texture index, as it is in loadModel's loop.
GltfTexture readTexture(const Reader& r, const tinygltf::Model& m, int index) {
    const auto& t = m.textures[static_cast<size_t>(index)];
    if (t.source < 0 || static_cast<size_t>(t.source) >= m.images.size())
        r.fail("texture " + std::to_string(index) + " has no image");
    const auto& img = m.images[static_cast<size_t>(t.source)];
    GltfTexture out;
    out.width = img.width;
    out.height = img.height;
    if (img.width <= 0 || img.height <= 0 || img.image.empty())
        r.fail("image " + std::to_string(t.source) + " could not be decoded");
    if (img.bits != 8)
        r.fail("image " + std::to_string(t.source) + " has " + std::to_string(img.bits) +
               "-bit channels; 8-bit images only");
    // Multiplied as size_t, since the product of two large int sizes could overflow an int.
    const size_t px = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    const int c = img.component;
    // The loop below reads px * c bytes without further tests, so this comparison is what keeps it
    // inside the image.
    if (c < 1 || c > 4 || img.image.size() < px * static_cast<size_t>(c))
        r.fail("image " + std::to_string(t.source) + " holds fewer pixels than its size");
    out.rgba.resize(px * 4);
    for (size_t i = 0; i < px; ++i) {
        const unsigned char* s = &img.image[i * static_cast<size_t>(c)];
        unsigned char* d = &out.rgba[i * 4];
        // One channel is grey and becomes (g, g, g, 255); two are grey and alpha, (g, g, g, a);
        // three are colour and get an alpha of 255; four are copied as they are.
        d[0] = s[0];
        d[1] = c >= 3 ? s[1] : s[0];
        d[2] = c >= 3 ? s[2] : s[0];
        d[3] = c == 4 ? s[3] : (c == 2 ? s[1] : 255);
    }
    // A texture without a usable sampler keeps GltfTexture's defaults. The horizontal wrap mode
    // alone decides `repeat`, mirrored repeat counts as repeat, and a filter the file leaves out
    // counts as smooth.
    if (t.sampler >= 0 && static_cast<size_t>(t.sampler) < m.samplers.size()) {
        const auto& s = m.samplers[static_cast<size_t>(t.sampler)];
        out.repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        out.smooth = s.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
    }
    return out;
}

// Brings both ways of writing a node's transform to separate translation, rotation and scale,
// since animation channels replace these one at a time. A full matrix takes precedence; otherwise
// a part the file omits keeps the node's default.
void readNodeTransform(const tinygltf::Node& n, GltfNode& out) {
    if (n.matrix.size() == 16) {
        glm::mat4 mat;
        // glTF and glm both store matrices column by column, so the sixteen numbers are copied in
        // order without a transpose.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(mat)[i] = static_cast<float>(n.matrix[size_t(i)]);
        glm::vec3 skew;
        glm::vec4 perspective;
        // Skew and perspective are asked for because glm's call needs somewhere to put them; a
        // pose has no place for them and they are dropped.
        glm::decompose(mat, out.scale, out.rotation, out.translation, skew, perspective);
        return;
    }
    if (n.translation.size() == 3)
        out.translation = {float(n.translation[0]), float(n.translation[1]),
                           float(n.translation[2])};
    if (n.rotation.size() == 4) // glTF stores x, y, z, w
        out.rotation = glm::normalize(glm::quat(float(n.rotation[3]), float(n.rotation[0]),
                                                float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3)
        out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
}

// Sets the box around the model at rest from the boxes of its primitives. It needs the meshes, the
// parent links, `topDown` and `lodOnly`, hence its place at the end of loadModel. Lower levels of
// detail are left out, as each stands in for a node that is counted already.
void computeBounds(GltfModel& model) {
    GltfPose pose;
    restPose(model, pose);
    std::vector<glm::mat4> world;
    nodeMatrices(model, pose, world);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& node = model.nodes[i];
        if (node.mesh < 0 || node.lodOnly)
            continue;
        // a skinned mesh is placed by its joints; in the rest pose that is the bind pose, whose
        // vertices are already in model space
        const glm::mat4 m = node.skin >= 0 ? glm::mat4(1.0f) : world[i];
        for (auto& p : model.meshes[static_cast<size_t>(node.mesh)].primitives)
            for (int c = 0; c < 8; ++c) {
                // The three bits of `c` choose a side on each axis: c = 5 is (max x, min y, max
                // z). All eight corners are needed once a node is rotated: for a square turned by
                // 45 degrees, the min and max corners alone would give a box of no width along one
                // axis.
                glm::vec3 corner((c & 1) ? p.boundsMax.x : p.boundsMin.x,
                                 (c & 2) ? p.boundsMax.y : p.boundsMin.y,
                                 (c & 4) ? p.boundsMax.z : p.boundsMin.z);
                glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
                any = true;
            }
    }
    // A model in which no node draws a primitive gets a box of zero size at the origin and not the
    // inside-out starting values.
    model.boundsMin = any ? lo : glm::vec3(0.0f);
    model.boundsMax = any ? hi : glm::vec3(0.0f);
}

// Names a node in messages, as "node 3 (turret)" or plain "node 3". The name passes through `echo`
// because it comes from the file.
std::string nodeLabel(const tinygltf::Model& m, size_t i) {
    const std::string& name = m.nodes[i].name;
    return "node " + std::to_string(i) + (name.empty() ? "" : " (" + echo(name) + ")");
}

// MSFT_lod on each node: the lower levels of detail and, from the node's extras, their coverages.
// Runs once every node has its mesh, skin and children, before the roots are gathered.
void readLods(const Reader& r, const tinygltf::Model& m, GltfModel& out) {
    // Works in two passes. The first collects and checks each node's own list; the second checks
    // the links between nodes, and it can do so only when all lists are complete, since it asks
    // whether a lower level has levels of its own.
    const size_t count = out.nodes.size();
    for (size_t i = 0; i < count; ++i) {
        // The ids are read from the file's own text: tinygltf keeps a whole number in an int,
        // so an id past 32 bits would wrap onto some other node.
        const std::string& text = m.nodes[i].extensions_json_string;
        // This text is filled in because loadModel asks tinygltf to keep the original JSON.
        // Without that setting every node would be skipped here and the levels of detail lost
        // without an error.
        if (text.empty())
            continue;
        // Parsing without exceptions yields a discarded value for bad text, which is not an object
        // and is skipped by the next test.
        const nlohmann::json ext = nlohmann::json::parse(text, nullptr, false);
        if (!ext.is_object() || !ext.contains("MSFT_lod"))
            continue;
        const std::string where = nodeLabel(m, i) + ": MSFT_lod";
        const nlohmann::json& lod = ext["MSFT_lod"];
        if (!lod.is_object() || !lod.contains("ids") || !lod["ids"].is_array())
            r.fail(where + " has no list of ids");
        const nlohmann::json& ids = lod["ids"];
        GltfNode& node = out.nodes[i];
        for (size_t k = 0; k < ids.size(); ++k) {
            const nlohmann::json& id = ids[k];
            if (!id.is_number_integer())
                r.fail(where + " id " + std::to_string(k) + " is not a node index");
            // Compared in 64 bits, before the id is narrowed to an int: 4294967297 would otherwise
            // turn into node 1. A negative id is an integer but not an unsigned one, so it fails
            // here as well.
            if (!id.is_number_unsigned() || id.get<uint64_t>() >= count)
                r.fail(where + " names no node " + id.dump());
            const int n = id.get<int>();
            if (static_cast<size_t>(n) == i)
                r.fail(where + " lists the node itself as its lower level of detail");
            if (std::find(node.lods.begin(), node.lods.end(), n) != node.lods.end())
                r.fail(where + " lists node " + std::to_string(n) + " twice");
            node.lods.push_back(n);
        }
        const tinygltf::Value& extras = m.nodes[i].extras;
        if (!extras.IsObject() || !extras.Has("MSFT_screencoverage"))
            continue;
        const std::string cw = nodeLabel(m, i) + ": MSFT_screencoverage";
        const tinygltf::Value& cov = extras.Get("MSFT_screencoverage");
        if (!cov.IsArray())
            r.fail(cw + " is not a list of numbers");
        // fewer values than levels leave the rest to the defaults
        if (cov.ArrayLen() > node.lods.size() + 1)
            r.fail(cw + " gives " + std::to_string(cov.ArrayLen()) + " values for " +
                   std::to_string(node.lods.size() + 1) +
                   " levels (the node itself, then each of MSFT_lod's ids)");
        for (size_t k = 0; k < cov.ArrayLen(); ++k) {
            const tinygltf::Value& v = cov.Get(static_cast<int>(k));
            // A value that is not a number becomes -1 and fails the same test as a negative one.
            // Written as !(c >= 0.0), the test also catches a NaN.
            const double c = v.IsNumber() ? v.GetNumberAsDouble() : -1.0;
            if (!(c >= 0.0) || !std::isfinite(c))
                r.fail(cw + " value " + std::to_string(k) + " is not a number of 0 or more");
            // lodLevel takes the first threshold reached, so with {0.2, 0.5} level 1 could never
            // be picked: a size of 0.5 or more has already reached the 0.2 of level 0. Equal
            // values are allowed.
            if (k > 0 && static_cast<float>(c) > node.lodCoverage.back())
                r.fail(cw + " value " + std::to_string(k) +
                       " is larger than the one before it: each lower level is drawn smaller");
            node.lodCoverage.push_back(static_cast<float>(c));
        }
    }

    std::vector<int> replaces(count, -1); // the node each lower level stands in for
    for (size_t i = 0; i < count; ++i)
        for (int n : out.nodes[i].lods) {
            const size_t l = static_cast<size_t>(n);
            const GltfNode& node = out.nodes[i];
            GltfNode& low = out.nodes[l];
            const std::string where =
                nodeLabel(m, i) + ": its lower level of detail " + nodeLabel(m, l);
            // A lower level may stand in for one node only, because it has a single parent link to
            // be placed by.
            if (replaces[l] >= 0)
                r.fail(where + " is already the lower level of detail of " +
                       nodeLabel(m, static_cast<size_t>(replaces[l])));
            // With this rule levels cannot form a chain or a loop, and the level lodLevel picks is
            // drawn without looking any further.
            if (!low.lods.empty())
                r.fail(where + " has lower levels of detail of its own");
            if (low.mesh < 0)
                r.fail(where + " has no mesh");
            if (!low.children.empty())
                r.fail(where + " has children, which would never be drawn");
            if (low.skin != node.skin)
                r.fail(where +
                       (low.skin < 0    ? " is not skinned"
                        : node.skin < 0 ? " is skinned, and the node is not"
                                        : " is skinned by skin " + std::to_string(low.skin) +
                                              ", not skin " + std::to_string(node.skin)) +
                       ": a lower level must be posed by the same joints");
            replaces[l] = static_cast<int>(i);
            low.lodOnly = true;
            // A lower level that already hangs in the tree keeps its own parent. The new link is
            // not added to the parent's `children`, so a walk down the children does not meet this
            // node; orderNodes goes by the parent links for that reason.
            if (low.parent < 0)
                low.parent = node.parent; // placed as the node it stands in for
        }
}

// The nodes in an order where each comes after its parent, found in one pass over the tree (a
// chain of a hundred thousand nodes costs no more than a flat list of them). Refuses a loop of
// parents and a tree deeper than kMaxNodeDepth.
void orderNodes(const Reader& r, GltfModel& out) {
    const size_t count = out.nodes.size();
    // each node's children by its parent link, which is also how a lower level of detail outside
    // the tree is placed: the links held in index arrays, first[p]..first[p + 1]
    std::vector<size_t> first(count + 1, 0);
    // Each child is counted one slot above its parent, so that the running sum below turns counts
    // into starting places. For the parents {-1, 0, 0, 1} the counts {0, 2, 1, 0, 0} become {0, 2,
    // 3, 3, 3}: node 0's children lie at 0 and 1, node 1's at 2, and the others have none.
    for (const GltfNode& n : out.nodes)
        if (n.parent >= 0)
            ++first[static_cast<size_t>(n.parent) + 1];
    for (size_t i = 0; i < count; ++i)
        first[i + 1] += first[i];
    std::vector<int> child(first[count]);
    // A second copy of the starting places, moved on as children are written, while `first` stays
    // as it is for the walk below.
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < count; ++i)
        if (out.nodes[i].parent >= 0)
            child[fill[static_cast<size_t>(out.nodes[i].parent)]++] = static_cast<int>(i);

    std::vector<int>& order = out.topDown;
    order.clear();
    order.reserve(count);
    std::vector<int> depth(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (out.nodes[i].parent < 0)
            order.push_back(static_cast<int>(i));
    // `order` is the result and the queue in one: children are added at its end while it is read
    // from the front, so a node comes after its parent. The loop goes by index and asks for the
    // size each time because the vector grows under it.
    for (size_t k = 0; k < order.size(); ++k) {
        const auto p = static_cast<size_t>(order[k]);
        for (size_t c = first[p]; c < first[p + 1]; ++c) {
            const auto n = static_cast<size_t>(child[c]);
            depth[n] = depth[p] + 1;
            // A root has depth 0, so a node at exactly kMaxNodeDepth still passes and the next one
            // down is refused.
            if (depth[n] > kMaxNodeDepth)
                r.fail("node " + std::to_string(n) + " lies more than " +
                       std::to_string(kMaxNodeDepth) + " levels below its root");
            order.push_back(child[c]);
        }
    }
    // a node the walk from the roots never reached hangs in a loop of parents
    if (order.size() < count) {
        // A node has one parent link at most and so enters `order` at most once; a shorter `order`
        // therefore means that some node was not reached. The marks are built only for the
        // message.
        std::vector<char> reached(count, 0);
        for (int n : order)
            reached[static_cast<size_t>(n)] = 1;
        for (size_t i = 0; i < count; ++i)
            if (!reached[i])
                r.fail("node " + std::to_string(i) + " is its own ancestor");
    }
}

// Does the whole load, and its order is part of its correctness: what a later step uses as an
// index has been checked by an earlier one. Running out of memory while the model is copied leaves
// as a standard exception, which loadGltfModel translates.
GltfModel loadModel(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw ModelError(path, "no such model file");

    // tinygltf's folder is the path up to its last separator, joined to a URI by a "/"
    const size_t slash = path.find_last_of("/\\");
    // "models/tank.gltf" gives the prefix "models/", and a bare "tank.gltf" gives an empty one.
    // The root is made absolute because `inside` compares it with absolute paths.
    Confined confined{normalAbsolute(fs::path(path)).parent_path(),
                      slash == std::string::npos ? "" : path.substr(0, slash + 1)};
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks fsc{};
    fsc.FileExists = &confinedExists;
    fsc.ExpandFilePath = &confinedExpand;
    fsc.ReadWholeFile = &confinedRead;
    fsc.WriteWholeFile = &refuseWrite;
    // The callbacks write their findings into this local, so the loading has to happen while it is
    // in scope, as it does here.
    fsc.user_data = &confined;
    loader.SetFsCallbacks(fsc);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true); // for readLods

    tinygltf::Model m;
    std::string err, warn;
    // The extension alone chooses the parser, and its case counts: exactly ".gltf" is read as
    // text, anything else as the binary form.
    const bool ascii = fs::path(path).extension() == ".gltf";
    if (fs::file_size(path, ec) == 0 && !ec)
        throw ModelError(path, "the file is empty");
    bool ok = false;
    try {
        ok = ascii ? loader.LoadASCIIFromFile(&m, &err, &warn, path)
                   : loader.LoadBinaryFromFile(&m, &err, &warn, path);
    } catch (const std::exception& e) { // tinygltf throws on some damaged files
        ok = false;
        err = e.what();
    }
    if (!ok) {
        // The noted reasons come before tinygltf's own text because they say which file was at
        // fault. `missing` may be left from a look that did not stop the load, so it is used only
        // when tinygltf also reports a file not found.
        if (!confined.refused.empty())
            throw ModelError(path, "refers to " + echo(confined.refused, kQuotedPathLength) +
                                       ", outside the model's folder");
        if (!confined.missing.empty() && err.find("File not found") != std::string::npos)
            throw ModelError(path, "refers to " + echo(confined.missing, kQuotedPathLength) +
                                       ", which does not exist");
        throw ModelError(path, "not a readable glTF " + std::string(ascii ? "file" : "binary") +
                                   (err.empty() ? "" : ": " + trimmed(err)));
    }

    GltfModel out;
    out.file = path;
    // The limit for accessors without a buffer view. It is an upper bound and no exact measure:
    // the binary chunk of a .glb counts once in the file's size and again as a buffer.
    size_t backing = fs::file_size(path, ec);
    if (ec)
        backing = 0;
    for (const auto& b : m.buffers)
        backing += b.data.size();
    Reader r(m, path, backing);

    // One entry for each glTF texture, in file order, so the texture indices in materials can be
    // used unchanged. Two textures that share an image each get their own copy of its pixels.
    out.textures.reserve(m.textures.size());
    for (size_t i = 0; i < m.textures.size(); ++i)
        out.textures.push_back(readTexture(r, m, static_cast<int>(i)));
    // Passes an index through after checking its upper end; a material without that texture has
    // -1, which stays -1.
    auto textureIndex = [&](int t, const std::string& where) {
        if (t >= static_cast<int>(m.textures.size()))
            r.fail(where + ": no texture " + std::to_string(t));
        return t;
    };

    for (size_t i = 0; i < m.materials.size(); ++i) {
        const auto& src = m.materials[i];
        const std::string where = "material " + std::to_string(i);
        GltfMaterial mat;
        mat.name = src.name;
        const auto& pbr = src.pbrMetallicRoughness;
        // The fallbacks show where a factor is missing: white for the base colour and, below,
        // black for the emission.
        mat.baseColour = colourOf(pbr.baseColorFactor, glm::vec4(1.0f));
        mat.metallic = static_cast<float>(pbr.metallicFactor);
        mat.roughness = static_cast<float>(pbr.roughnessFactor);
        mat.emissive = glm::vec3(colourOf(src.emissiveFactor, glm::vec4(0.0f)));
        // Any other text, a misspelt mode included, counts as opaque.
        mat.alphaMode = src.alphaMode == "MASK"    ? AlphaMode::mask
                        : src.alphaMode == "BLEND" ? AlphaMode::blend
                                                   : AlphaMode::opaque;
        mat.alphaCutoff = static_cast<float>(src.alphaCutoff);
        mat.doubleSided = src.doubleSided;
        mat.baseColourTexture = textureIndex(pbr.baseColorTexture.index, where);
        mat.metallicRoughnessTexture = textureIndex(pbr.metallicRoughnessTexture.index, where);
        mat.emissiveTexture = textureIndex(src.emissiveTexture.index, where);
        mat.normalTexture = textureIndex(src.normalTexture.index, where);
        out.materials.push_back(std::move(mat));
    }

    for (size_t i = 0; i < m.meshes.size(); ++i) {
        GltfMesh mesh;
        mesh.name = m.meshes[i].name;
        for (size_t k = 0; k < m.meshes[i].primitives.size(); ++k) {
            GltfPrimitive prim;
            readPrimitive(r, m, m.meshes[i].primitives[k],
                          "mesh " + std::to_string(i) + " primitive " + std::to_string(k), prim);
            mesh.primitives.push_back(std::move(prim));
        }
        out.meshes.push_back(std::move(mesh));
    }

    // All nodes must exist before the loop, since a node writes its index into its children, which
    // may stand before or after it in the file.
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& src = m.nodes[i];
        GltfNode& node = out.nodes[i];
        node.name = src.name;
        readNodeTransform(src, node);
        if (src.mesh >= static_cast<int>(m.meshes.size()))
            r.fail("node " + std::to_string(i) + ": no mesh " + std::to_string(src.mesh));
        if (src.skin >= static_cast<int>(m.skins.size()))
            r.fail("node " + std::to_string(i) + ": no skin " + std::to_string(src.skin));
        node.mesh = src.mesh;
        node.skin = src.skin;
        for (int c : src.children) {
            if (c < 0 || static_cast<size_t>(c) >= m.nodes.size())
                r.fail("node " + std::to_string(i) + ": no child node " + std::to_string(c));
            // Catches a second parent and a node that lists itself. A longer loop, node 0 over
            // node 1 over node 0, passes here and is refused by orderNodes, as neither of the two
            // is a root.
            if (out.nodes[static_cast<size_t>(c)].parent >= 0 || static_cast<size_t>(c) == i)
                r.fail("node " + std::to_string(c) + " has two parents or is its own");
            out.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            node.children.push_back(c);
        }
    }
    // readLods can give a node a parent, so it must run before the order is built from the parent
    // links; both must come before the roots are gathered.
    readLods(r, m, out);
    orderNodes(r, out);

    if (!m.scenes.empty()) {
        // A default scene that is absent or out of range falls back to the first scene.
        const size_t s =
            m.defaultScene >= 0 && static_cast<size_t>(m.defaultScene) < m.scenes.size()
                ? static_cast<size_t>(m.defaultScene)
                : 0;
        for (int n : m.scenes[s].nodes) {
            if (n < 0 || static_cast<size_t>(n) >= out.nodes.size())
                r.fail("scene " + std::to_string(s) + ": no node " + std::to_string(n));
            if (!out.nodes[static_cast<size_t>(n)].lodOnly) // some exporters list them there too
                out.roots.push_back(n);
        }
    } else {
        // Without scenes, each node that has no parent is a root. Lower levels of parentless nodes
        // have no parent either, so they must be kept out here.
        for (size_t i = 0; i < out.nodes.size(); ++i)
            if (out.nodes[i].parent < 0 && !out.nodes[i].lodOnly)
                out.roots.push_back(static_cast<int>(i));
    }

    for (size_t i = 0; i < m.skins.size(); ++i) {
        const auto& src = m.skins[i];
        GltfSkin skin;
        skin.name = src.name;
        for (int j : src.joints) {
            if (j < 0 || static_cast<size_t>(j) >= out.nodes.size())
                r.fail("skin " + std::to_string(i) + ": no joint node " + std::to_string(j));
            skin.joints.push_back(j);
        }
        // Identity matrices stand in when the file gives none; the vector is as long as `joints`,
        // which jointMatrices relies on.
        skin.inverseBind.assign(skin.joints.size(), glm::mat4(1.0f));
        if (src.inverseBindMatrices >= 0) {
            const std::string w = "skin " + std::to_string(i) + " inverse bind matrices";
            size_t n =
                r.floats(src.inverseBindMatrices, 16, w.c_str(), [&](size_t k, const float* v) {
                    // An accessor may hold more matrices than there are joints; the surplus is
                    // ignored, while too few are refused below. The 64 bytes are sixteen floats of
                    // four bytes.
                    if (k < skin.inverseBind.size())
                        std::memcpy(glm::value_ptr(skin.inverseBind[k]), v, 64);
                });
            if (n < skin.joints.size())
                r.fail(w + ": " + std::to_string(n) + " for " + std::to_string(skin.joints.size()) +
                       " joints");
        }
        out.skins.push_back(std::move(skin));
    }
    // This check waits until nodes and skins are known, because a vertex's joint numbers count
    // within the skin of the node that draws the mesh. Two nodes may draw one mesh with different
    // skins, so it is repeated for each. All four numbers must be in range, even one whose weight
    // is zero.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        const GltfNode& node = out.nodes[i];
        if (node.mesh < 0)
            continue;
        const size_t joints =
            node.skin >= 0 ? out.skins[static_cast<size_t>(node.skin)].joints.size() : 0;
        for (auto& p : out.meshes[static_cast<size_t>(node.mesh)].primitives) {
            if (!p.joints.empty() && node.skin < 0)
                r.fail("node " + std::to_string(i) + ": a skinned mesh without a skin");
            for (auto& j : p.joints)
                if (j.x >= joints || j.y >= joints || j.z >= joints || j.w >= joints)
                    r.fail("node " + std::to_string(i) + ": a vertex names joint " +
                           std::to_string(std::max(std::max(j.x, j.y), std::max(j.z, j.w))) +
                           " of a skin with " + std::to_string(joints));
        }
    }

    for (size_t i = 0; i < m.animations.size(); ++i) {
        const auto& src = m.animations[i];
        GltfAnimation anim;
        anim.name = src.name.empty() ? "animation" + std::to_string(i) : src.name;
        for (size_t c = 0; c < src.channels.size(); ++c) {
            const auto& ch = src.channels[c];
            const std::string where =
                "animation " + echo(anim.name) + " channel " + std::to_string(c);
            GltfChannel out_;
            if (ch.target_path == "translation")
                out_.path = AnimPath::translation;
            else if (ch.target_path == "rotation")
                out_.path = AnimPath::rotation;
            else if (ch.target_path == "scale")
                out_.path = AnimPath::scale;
            else
                continue; // morph weights: not drawn
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= out.nodes.size())
                r.fail(where + ": no target node " + std::to_string(ch.target_node));
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= src.samplers.size())
                r.fail(where + ": no sampler " + std::to_string(ch.sampler));
            const auto& s = src.samplers[static_cast<size_t>(ch.sampler)];
            out_.node = ch.target_node;
            out_.interpolation = s.interpolation == "STEP"          ? AnimInterpolation::step
                                 : s.interpolation == "CUBICSPLINE" ? AnimInterpolation::cubicSpline
                                                                    : AnimInterpolation::linear;
            const std::string wt = where + " times";
            r.floats(s.input, 1, wt.c_str(),
                     [&](size_t, const float* v) { out_.times.push_back(v[0]); });
            // Times must rise strictly: sampleChannel searches them as a sorted list and divides
            // by the gap between neighbours. The negated comparison refuses a NaN too.
            for (size_t k = 1; k < out_.times.size(); ++k)
                if (!(out_.times[k] > out_.times[k - 1]))
                    r.fail(where + ": key times do not increase at key " + std::to_string(k));
            if (!out_.times.empty() && !(out_.times.front() >= 0))
                r.fail(where + ": a key before time 0");
            const int comps = out_.path == AnimPath::rotation ? 4 : 3;
            const std::string wv = where + " values";
            r.floats(s.output, comps, wv.c_str(), [&](size_t, const float* v) {
                // Translations and scales fill three components and leave the fourth at 0;
                // rotations use all four as x, y, z, w.
                out_.values.emplace_back(v[0], v[1], v[2], comps == 4 ? v[3] : 0.0f);
            });
            // A cubic spline stores three values per key, the incoming tangent, the value and the
            // outgoing tangent, so two keys need six values.
            const size_t per = out_.interpolation == AnimInterpolation::cubicSpline ? 3 : 1;
            // The test for an empty list protects back() below and the front() and back() in
            // sampleChannel, which assumes at least one key.
            if (out_.times.empty() || out_.values.size() != out_.times.size() * per)
                r.fail(where + ": " + std::to_string(out_.values.size()) + " values for " +
                       std::to_string(out_.times.size()) + " key times");
            // The animation lasts as long as its longest channel; a channel that ends sooner holds
            // its last value.
            anim.duration = std::max(anim.duration, out_.times.back());
            anim.channels.push_back(std::move(out_));
        }
        out.animations.push_back(std::move(anim));
    }

    if (out.triangleCount() == 0)
        throw ModelError(path, "holds no triangles to draw");
    computeBounds(out);
    return out;
}

} // namespace

// Turns failed allocations into a ModelError, so that a caller has one kind of error to handle. A
// vector asked for more elements than it can ever hold throws length_error and not bad_alloc,
// hence the second handler.
GltfModel loadGltfModel(const std::string& path) {
    try {
        return loadModel(path);
    } catch (const std::bad_alloc&) { // a picture or a count too large for this machine, say
        throw ModelError(path, "needs more memory than there is to load it");
    } catch (const std::length_error&) {
        throw ModelError(path, "needs more memory than there is to load it");
    }
}

// Turns the name of a model into a path under the content folder: "tanks/a.glb" becomes
// "models/tanks/a.glb" below `contentDir`. It judges the text alone; whether the file exists is
// found out by loadModel.
std::string modelPath(const std::string& contentDir, const std::string& file) {
    const fs::path models = fs::path(contentDir) / "models";
    if (file.empty())
        throw ModelError(file, "no model file named");
    const fs::path rel(file);
    // On Windows "C:a.glb" is not absolute, yet joining it to the models folder could drop that
    // folder, so a root name or root directory is refused by itself.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        throw ModelError(file, "a model is named by its path under " + models.string() +
                                   ", not an absolute path");
    // Whole components are compared, so a name such as "a..b.glb" is accepted.
    for (auto& part : rel)
        if (part == "..")
            throw ModelError(file, "a model's path must stay inside " + models.string());
    // A backslash is a separator on Windows and an ordinary character elsewhere, so the same name
    // would mean different files.
    if (file.find('\\') != std::string::npos)
        throw ModelError(file, "use forward slashes in a model's path");
    const auto ext = rel.extension();
    if (ext != ".glb" && ext != ".gltf")
        throw ModelError(file, "a model is a glTF file (.glb or .gltf)");
    return (models / rel).string();
}

// --- poses ------------------------------------------------------------------------------------

void restPose(const GltfModel& model, GltfPose& pose) {
    // Every entry is overwritten, so one GltfPose can be reused from frame to frame for any model.
    const size_t n = model.nodes.size();
    pose.translation.resize(n);
    pose.rotation.resize(n);
    pose.scale.resize(n);
    for (size_t i = 0; i < n; ++i) {
        pose.translation[i] = model.nodes[i].translation;
        pose.rotation[i] = model.nodes[i].rotation;
        pose.scale[i] = model.nodes[i].scale;
    }
}

namespace {

// A cubic between p0 at t = 0 and p1 at t = 1. The tangents are per second while t runs from 0 to
// 1, hence the factor dt. Halfway, p0 and p1 weigh 0.5 each, m0 0.125 * dt and m1 -0.125 * dt.
glm::vec4 hermite(const glm::vec4& p0, const glm::vec4& m0, const glm::vec4& p1,
                  const glm::vec4& m1, float t, float dt) {
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * dt * m0 + (-2 * t3 + 3 * t2) * p1 +
           (t3 - t2) * dt * m1;
}

// The channel's value at `time`, held at the first or last key outside its range. It needs at
// least one key and strictly rising times, which the loader checks.
glm::vec4 sampleChannel(const GltfChannel& ch, float time) {
    const auto& t = ch.times;
    const bool cubic = ch.interpolation == AnimInterpolation::cubicSpline;
    // For a cubic spline this picks the middle of a key's three entries: key 2 has its value at 2
    // * 3 + 1 = 7.
    auto value = [&](size_t k) -> const glm::vec4& { return ch.values[cubic ? k * 3 + 1 : k]; };
    if (time <= t.front())
        return value(0);
    if (time >= t.back())
        return value(t.size() - 1);
    // The last key at or before `time`. For the keys {0, 1, 3} and time 2, upper_bound finds index
    // 2, so k = 1, dt = 2 and u = 0.5. The two early returns leave a time strictly between the
    // ends, so key k + 1 exists.
    const size_t k =
        static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin()) - 1;
    const float dt = t[k + 1] - t[k];
    const float u = (time - t[k]) / dt;
    switch (ch.interpolation) {
    case AnimInterpolation::step:
        return value(k);
    case AnimInterpolation::cubicSpline:
        // The stretch uses the outgoing tangent of key k and the incoming one of key k + 1; for k
        // = 0 these are entries 1, 2, 4 and 3.
        return hermite(ch.values[k * 3 + 1], ch.values[k * 3 + 2], ch.values[(k + 1) * 3 + 1],
                       ch.values[(k + 1) * 3], u, dt);
    case AnimInterpolation::linear:
        break;
    }
    // Rotations are blended along the arc, by the shorter way round, as a plain mix would change
    // their length and speed. The values are stored x, y, z, w while glm's constructor takes w
    // first, hence the reordering.
    if (ch.path == AnimPath::rotation) {
        glm::quat a(value(k).w, value(k).x, value(k).y, value(k).z);
        glm::quat b(value(k + 1).w, value(k + 1).x, value(k + 1).y, value(k + 1).z);
        glm::quat q = glm::slerp(a, b, u);
        return {q.x, q.y, q.z, q.w};
    }
    return glm::mix(value(k), value(k + 1), u);
}

} // namespace

void samplePose(const GltfModel& model, const GltfAnimation& animation, float time,
                GltfPose& pose) {
    // Starts from rest, so a node or a part that no channel moves keeps its own transform and
    // nothing is left over from an earlier use of `pose`.
    restPose(model, pose);
    // Time does not wrap: past the end the last pose is held, so a caller that wants a loop must
    // wrap the time first.
    time = std::clamp(time, 0.0f, animation.duration);
    for (const auto& ch : animation.channels) {
        const glm::vec4 v = sampleChannel(ch, time);
        const size_t n = static_cast<size_t>(ch.node);
        switch (ch.path) {
        case AnimPath::translation:
            pose.translation[n] = glm::vec3(v);
            break;
        case AnimPath::rotation:
            // Normalised because a cubic spline works on the four components one by one and does
            // not keep unit length.
            pose.rotation[n] = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
            break;
        case AnimPath::scale:
            pose.scale[n] = glm::vec3(v);
            break;
        }
    }
}

// Fills `world` with one matrix per node, in node order, leading from the node's space to the
// model's. The pose must have been made for the same model, since its arrays are read by node
// index.
void nodeMatrices(const GltfModel& model, const GltfPose& pose, std::vector<glm::mat4>& world) {
    const size_t n = model.nodes.size();
    world.resize(n);
    auto local = [&](size_t i) {
        // Builds translation * rotation * scale directly: scaling the three columns of the
        // rotation applies the scale first, and the fourth column holds the translation.
        glm::mat4 m = glm::mat4_cast(pose.rotation[i]);
        m[0] *= pose.scale[i].x;
        m[1] *= pose.scale[i].y;
        m[2] *= pose.scale[i].z;
        m[3] = glm::vec4(pose.translation[i], 1.0f);
        return m;
    };
    // parents may come after their children in the file: the loader's order puts each after its
    // parent, so one pass does
    if (model.topDown.size() == n) {
        for (int t : model.topDown) {
            const auto i = static_cast<size_t>(t);
            const int p = model.nodes[i].parent;
            // The parent's matrix was written earlier in this same pass; in another order it would
            // be a stale or unset one.
            world[i] = p >= 0 ? world[static_cast<size_t>(p)] * local(i) : local(i);
        }
        return;
    }
    // a model put together in code, without that order: each node walks up to its root
    for (size_t i = 0; i < n; ++i) {
        glm::mat4 m = local(i);
        // Ends only if the parent links form no loop; orderNodes checks that for loaded models,
        // and a model built in code must see to it itself. Each ancestor is multiplied on the
        // left, so the root's transform is applied last.
        for (int p = model.nodes[i].parent; p >= 0; p = model.nodes[static_cast<size_t>(p)].parent)
            m = local(static_cast<size_t>(p)) * m;
        world[i] = m;
    }
}

// One matrix per joint in the skin's own order, so a vertex's joint numbers index the result
// directly. The inverse bind matrix takes a vertex from the bind pose into the joint's space and
// `world` carries it to where the joint is now; in the bind pose the two cancel out. `world` must
// come from nodeMatrices for the same model.
void jointMatrices(const GltfSkin& skin, const std::vector<glm::mat4>& world,
                   std::vector<glm::mat4>& joints) {
    joints.resize(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j)
        joints[j] = world[static_cast<size_t>(skin.joints[j])] * skin.inverseBind[j];
}

} // namespace garrison
