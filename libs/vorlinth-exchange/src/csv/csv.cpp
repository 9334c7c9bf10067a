/*
 * Splits CSV text into records, writes records back, and marks cells that a spreadsheet would run
 * as formulas. The reader moves one position through the text, and each `next` call returns one
 * record, none at the end, or an error with a line number. Guarding is separate from quoting:
 * callers guard a cell before writing it and unguard it after reading.
 */
#include "vorlinth_exchange/csv.hpp"

#include <utility>

namespace vorlinth_exchange {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

constexpr bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}

// Any run of quotes, then a character that a spreadsheet starts a formula with.
bool looks_like_formula(std::string_view cell) {
    // Leading quotes are skipped so that guarding can be undone: "'=1" is itself guarded to
    // "''=1", and removing one quote gives back "'=1".
    const auto first = cell.find_first_not_of('\'');
    if (first == std::string_view::npos) return false;
    const char c = cell[first];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

}  // namespace

CsvReader::CsvReader(std::string_view text) : text_(text) {
    if (text_.starts_with(kUtf8Bom)) pos_ = kUtf8Bom.size();
}

// Must be called with the position on a line break; CR LF is passed as one break and counted as
// one line.
void CsvReader::skip_line_break() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
}

std::expected<std::optional<CsvRecord>, CsvError> CsvReader::next() {
    while (pos_ < text_.size() && is_line_break(text_[pos_]))
        skip_line_break();
    if (pos_ >= text_.size()) return std::nullopt;

    // Keeps the line where the record starts, even when quoted breaks move the line count on.
    CsvRecord record{line_, {}};
    std::string field;
    for (;;) {
        // A quote opens a quoted part only at the start of a field; in ab"c it is ordinary text.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size()) return std::unexpected(CsvError{record.line});
                const char c = text_[pos_];
                if (c == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        field += '"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                if (is_line_break(c)) {
                    const std::size_t start = pos_;
                    skip_line_break();
                    // The break is copied as it stands, so CR LF inside quotes keeps both
                    // characters.
                    field.append(text_.substr(start, pos_ - start));
                } else {
                    field += c;
                    ++pos_;
                }
            }
        }
        // Unquoted text, or whatever follows a closing quote, is taken as it is.
        while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_break(text_[pos_]))
            field += text_[pos_++];
        record.fields.push_back(std::exchange(field, {}));
        if (pos_ >= text_.size()) break;
        if (text_[pos_] == ',') {
            ++pos_;
            // Another field always follows a comma, so "a," gives "a" and an empty field.
            continue;
        }
        skip_line_break();
        break;
    }
    return record;
}

void append_csv_record(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            continue;
        }
        out += '"';
        for (char c : field) {
            // Inner quotes are doubled, the form `next` turns back into one.
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

std::string guard_spreadsheet_cell(std::string_view cell) {
    return looks_like_formula(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string_view unguard_spreadsheet_cell(std::string_view cell) {
    // Takes off one quote at most, and only before formula-like text, so "'abc" stays whole.
    if (cell.starts_with('\'') && looks_like_formula(cell.substr(1))) cell.remove_prefix(1);
    return cell;
}

}  // namespace vorlinth_exchange
