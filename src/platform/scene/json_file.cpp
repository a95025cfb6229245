#include "platform/scene/json_file.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <vector>

#include "platform/scene/json_places.h"

namespace garrison {

namespace {

using Json = nlohmann::json;

// The parser's names of what it found or wanted, in the words our messages use.
std::string tokenWords(std::string_view token) {
    static const std::pair<std::string_view, std::string_view> words[] = {
        {"string literal", "a string"},
        {"number literal", "a number"},
        {"true literal", "true"},
        {"false literal", "false"},
        {"null literal", "null"},
        {"end of input", "the end of the text"},
        {"'[', '{', or a literal", "a value"},
    };
    for (auto& [name, ours] : words)
        if (token == name)
            return std::string(ours);
    return std::string(token); // a bracket, a colon or a comma, already quoted
}

// What went wrong, from the parser's error. Its message ends by quoting the text it last read
// ("last read: '...'"), which may be a secret: only the fixed wording before that is looked at,
// and only to choose one of our own reasons.
std::string reasonOf(const nlohmann::detail::exception& ex) {
    std::string_view what = ex.what();
    if (ex.id == 406)
        return "a number too large for a double";
    auto dash = what.find(" - ");
    if (dash == std::string_view::npos)
        return "not valid JSON";
    std::string_view detail = what.substr(dash + 3);
    auto startsWith = [&](std::string_view prefix) {
        return detail.substr(0, prefix.size()) == prefix;
    };
    static const std::pair<std::string_view, std::string_view> lexer[] = {
        {"invalid string: control character",
         "a line break, a tab or another control character inside a string (write it as an escape: \\n, \\t)"},
        {"invalid string: forbidden character after backslash",
         "a backslash inside a string starts no escape"},
        {"invalid string: '\\u' must be followed by 4 hex digits",
         "\\u inside a string needs four hex digits"},
        {"invalid string: surrogate", "a \\u escape inside a string is half of a character"},
        {"invalid string: ill-formed UTF-8 byte", "a string holds bytes that are not UTF-8"},
        {"invalid string: missing closing quote", "a string has no closing quote"},
        {"invalid comment", "a comment that is not closed or not well formed"},
        {"invalid number", "a number that is not well formed"},
        {"invalid literal", "a word that is not a value (a string needs quotes)"},
    };
    for (auto& [prefix, ours] : lexer)
        if (startsWith(prefix))
            return std::string(ours);
    if (startsWith("unexpected end of input"))
        return "the text ends before the JSON is complete";
    if (startsWith("unexpected ")) {
        // "unexpected TOKEN" or "unexpected TOKEN; expected TOKEN": the parser's token names
        // only, never the file's text
        std::string_view rest = detail.substr(11);
        auto semi = rest.find("; expected ");
        std::string found = tokenWords(rest.substr(0, semi));
        if (semi == std::string_view::npos)
            return "unexpected " + found;
        // the parser wants the closing bracket after an element, where a comma serves as well
        std::string wanted = tokenWords(rest.substr(semi + 11));
        if (wanted == "']'" || wanted == "'}'")
            wanted = "',' or " + wanted;
        return "expected " + wanted + ", found " + found;
    }
    return "not valid JSON";
}

// Builds the document as nlohmann's own parser does, and refuses a record that gives a key
// twice (the parser would keep the last one without a word). It keeps the JSON pointer of where
// it is, to say where the second key is.
class StrictReader {
public:
    explicit StrictReader(Json& result) : dom_(result, /*allow_exceptions=*/false) {}

    bool null() { return value_() && dom_.null(); }
    bool boolean(bool v) { return value_() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return value_() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value_() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const std::string& s) {
        return value_() && dom_.number_float(v, s);
    }
    bool string(std::string& v) { return value_() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return value_() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (!value_())
            return false;
        levels_.push_back(Level{false, 0, 0, {}, {}});
        return dom_.start_object(n);
    }
    bool key(std::string& k) {
        Level& level = levels_.back();
        level.key = k;
        if (!level.keys.insert(k).second) {
            duplicate_ = pointer_();
            return false;
        }
        return dom_.key(k);
    }
    bool end_object() {
        levels_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!value_())
            return false;
        levels_.push_back(Level{true, 0, 0, {}, {}});
        return dom_.start_array(n);
    }
    bool end_array() {
        levels_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t offset, const std::string& token, const Exception& ex) {
        reason_ = reasonOf(ex);
        // The count is of the characters read, the offending one included. A whole value that
        // came where something else was expected, or a number too large, is found once all of it
        // is read: its place is where it starts.
        auto found = [&](std::string_view what) {
            return reason_.size() >= what.size() &&
                   reason_.compare(reason_.size() - what.size(), what.size(), what) == 0;
        };
        bool whole = ex.id == 406 || found("found a string") || found("found a number") ||
                     found("found true") || found("found false") || found("found null");
        size_t back = whole && !token.empty() ? token.size() : 1;
        failedAt_ = offset >= back ? offset - back : 0;
        return false;
    }

    size_t failedAt() const { return failedAt_; }
    const std::string& reason() const { return reason_; }
    const std::string& duplicate() const { return duplicate_; }

private:
    struct Level {
        bool array;
        size_t index; // of the element being read
        size_t next;  // the index the next element of a list takes
        std::string key;
        std::set<std::string> keys;
    };
    // A value begins: in a list it takes the next index.
    bool value_() {
        if (!levels_.empty() && levels_.back().array)
            levels_.back().index = levels_.back().next++;
        return true;
    }
    std::string pointer_() const {
        std::string p;
        for (auto& l : levels_)
            p += "/" + (l.array ? std::to_string(l.index) : jsonPointerEscape(l.key));
        return p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Level> levels_;
    size_t failedAt_ = 0;
    std::string reason_;
    std::string duplicate_;
};

} // namespace

JsonFileError::JsonFileError(std::string f, std::string p, std::string r)
    : std::runtime_error(f + ": " + (p.empty() ? "" : p + ": ") + r), file(std::move(f)),
      place(std::move(p)), reason(std::move(r)) {}

std::string lineAndColumn(const std::string& text, size_t offset) {
    TextPlace p = textPlace(text, offset);
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

Json parseJsonText(const std::string& text, const std::string& file) {
    // The parser takes a NUL for the end of the text and would read a file only up to its first
    // one, quietly leaving out whatever follows: a JSON file is text, and a NUL has no place in it.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw JsonFileError(file, lineAndColumn(text, nul),
                            "a NUL byte: a JSON file holds text, and no NUL");
    Json doc;
    StrictReader reader(doc);
    if (Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true))
        return doc;
    if (!reader.duplicate().empty())
        throw JsonFileError(file, reader.duplicate(), "duplicate key: this record gives it twice");
    throw JsonFileError(file, lineAndColumn(text, reader.failedAt()),
                        "not valid JSON (" + reader.reason() + ")");
}

Json readJsonFile(const std::string& path, const std::string& what) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec))
        throw JsonFileError(path, "", "cannot read the " + what);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseJsonText(text, path);
}

} // namespace garrison
