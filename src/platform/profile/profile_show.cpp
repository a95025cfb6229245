/*
 * Opens a profile read-only and prints its entries, one per line, in the order the store returns
 * them. Log lines and the reason for a failed open go to err, so out carries only the listing.
 */
#include "platform/profile/profile_show.h"

#include "platform/profile/profile_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace garrison {

namespace {

// JSON escapes line breaks, so a value holding one still takes a single output line.
std::string jsonString(std::string_view text) {
    // Bytes that are not UTF-8 show as U+FFFD: this is a listing, not an export.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A leading quote is rejected so a bare key cannot pass for a JSON string: coins prints bare, my
// key prints quoted.
bool plainWord(std::string_view key) {
    return !key.empty() && key.front() != '"' && std::all_of(key.begin(), key.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7f;
    });
}

} // namespace

int showProfile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::unique_ptr<ProfileStore> store;
    try {
        store = ProfileStore::openReadOnly(path,
                                           [&err](std::string_view line) { err << line << '\n'; });
    } catch (const ProfileError& error) {
        err << error.what() << '\n';
        return 1;
    }
    for (const auto& [key, value] : store->entries()) {
        out << (plainWord(key) ? key : jsonString(key)) << ' ';
        // Quotes tell the types apart: the int 5 prints as 5, the string as "5".
        if (const int* number = std::get_if<int>(&value))
            out << *number;
        else
            out << jsonString(std::get<std::string>(value));
        out << '\n';
    }
    out.flush();
    return 0;
}

} // namespace garrison
