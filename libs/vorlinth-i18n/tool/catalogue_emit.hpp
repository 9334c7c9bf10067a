#pragma once

#include <string>
#include <utility>
#include <vector>

#include "catalogue_rules.hpp"

namespace vorlinth_i18n::catalogue {

struct Table {
    UiLanguage language;
    std::vector<std::string> translations;  // in key order
};

struct GeneratedFile {
    std::string name;
    std::string text;
};

// The name of the source file that holds a language's table.
std::string table_source_name(UiLanguage language);

// A header declaring the arrays, one source file with the keys and the index
// of tables, and one source file per table: plain constant arrays of views,
// cheap to compile however many languages arrive.
std::vector<GeneratedFile> generate_sources(const KeyList& keys, const std::vector<Table>& tables);

}  // namespace vorlinth_i18n::catalogue
