#pragma once

// The rules every catalogue file keeps; the build refuses a file that breaks
// one, naming the file and the line.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue_text.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n::catalogue {

// Stands for the service host in the one key (and its translations) that
// names it.
inline constexpr std::string_view kServiceHostMark = "@SERVICE_HOST@";

struct KeyList {
    // As written in the key file (the mark unreplaced), in the file's order,
    // and where each one stands among the final keys.
    std::vector<std::string> written;
    std::vector<std::size_t> position;
    // The final keys, in byte order.
    std::vector<std::string> keys;
    std::string service_host;
    std::string announcements_key;  // the key that names the service host
};

// The key file: one key a line, in byte order, each once; exactly one key
// holds the service-host mark.
std::optional<KeyList> read_keys(const std::string& file, std::string_view content, std::string_view service_host,
                                 std::vector<Problem>& problems);

// Rows fixed by the product: (language, written key) -> translation.
using Pinned = std::map<std::pair<UiLanguage, std::string>, std::string>;

// The pinned file: language code, key, translation.
Pinned read_pinned(const std::string& file, std::string_view content, const KeyList& keys,
                   std::vector<Problem>& problems);

// The language of a table file named "<code>.tsv"; Korean, the source
// language, has none.
std::optional<UiLanguage> table_language(std::string_view file_name);

// The problems of one translation of `key` in `language`; empty when it keeps
// every rule.
std::vector<std::string> translation_problems(UiLanguage language, std::string_view key, std::string_view translation);

// A table file: key, translation. Returns the translations in the order of
// `keys.keys` when the file keeps every rule.
std::optional<std::vector<std::string>> read_table(UiLanguage language, const std::string& file,
                                                   std::string_view content, const KeyList& keys, const Pinned& pinned,
                                                   std::vector<Problem>& problems);

}  // namespace vorlinth_i18n::catalogue
