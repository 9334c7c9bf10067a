#pragma once

// Reading the catalogue's text files: one record a line, fields separated by
// tabs, "\n", "\t" and "\\" standing for a line break, a tab and a backslash.
// Lines that start with "#" are comments; empty lines are skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_i18n::catalogue {

struct Problem {
    std::string file;
    std::size_t line = 0;  // 0: the file as a whole
    std::string message;
};

std::string describe(const Problem& problem);

struct Record {
    std::size_t line = 0;
    std::vector<std::string> fields;   // unescaped
    std::vector<std::string> written;  // as they stand in the file
};

// Every record that has exactly `field_count` fields, each valid UTF-8 with
// known escapes; a problem for every line that breaks that.
std::vector<Record> read_records(const std::string& file, std::string_view content, std::size_t field_count,
                                 std::vector<Problem>& problems);

// A text as a C++ string literal.
std::string cpp_literal(std::string_view text);

}  // namespace vorlinth_i18n::catalogue
