#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_exchange/csv_error.hpp"

// The comma-separated dialect of host lists: double quotes with doubled
// quotes inside, a record ending at CR, LF or CR LF (line breaks inside quotes
// belong to the field), blank lines skipped, records of any length.
namespace vorlinth_exchange {

struct CsvRecord {
    std::uint64_t line = 0;  // where the record begins, counting every line from 1
    std::vector<std::string> fields;
};

class CsvReader {
public:
    // A leading UTF-8 byte-order mark is skipped.
    explicit CsvReader(std::string_view text);
    // The next record, none at the end; `CsvError` for a quote left open.
    std::expected<std::optional<CsvRecord>, CsvError> next();

private:
    void skip_line_break();
    std::string_view text_;
    std::size_t pos_ = 0;
    std::uint64_t line_ = 1;
};

// Appends one record: fields quoted only when they hold a comma, a quote, CR
// or LF; the record ends with CR LF.
void append_csv_record(std::string& out, const std::vector<std::string>& fields);

// Spreadsheets run a cell that begins with "=", "+", "-", "@", TAB or CR as a
// formula. Export puts one "'" in front of such a cell (also when quotes
// already precede the character) and import takes exactly that quote away
// again, so every text survives the round trip.
std::string guard_spreadsheet_cell(std::string_view cell);
std::string_view unguard_spreadsheet_cell(std::string_view cell);

}  // namespace vorlinth_exchange
