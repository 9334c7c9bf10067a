/*
 * Turns the bytes of a catalogue file into records and texts back into C++ source. read_records
 * cuts the content into lines, checks each one, splits it at tabs and only then resolves the
 * escapes, so an escaped tab or line break cannot act as a separator. A faulty line adds a problem
 * to the caller's list and is left out, while reading goes on, so one run reports faults from many
 * lines. describe formats such a problem for printing, and cpp_literal escapes a finished text for
 * generated code.
 */
#include "catalogue_text.hpp"

#include <optional>

#include "utf8.hpp"

namespace vorlinth_i18n::catalogue {
namespace {

std::optional<std::string> unescape(std::string_view written, std::string& error) {
    std::string out;
    for (std::size_t at = 0; at < written.size(); ++at) {
        if (written[at] != '\\') {
            out.push_back(written[at]);
            continue;
        }
        const char next = at + 1 < written.size() ? written[at + 1] : '\0';
        if (next == 'n') {
            out.push_back('\n');
        } else if (next == 't') {
            out.push_back('\t');
        } else if (next == '\\') {
            out.push_back('\\');
        } else {
            error = next == '\0' ? "a backslash ends the field" : std::string("unknown escape \\") + next;
            return std::nullopt;
        }
        // Steps over the escaped character too, so two backslashes followed by n give one
        // backslash and the letter n, not a line break.
        ++at;
    }
    return out;
}

// Keeps empty parts: "a", two tabs and "b" give three parts, and an empty line gives one. The
// parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = line.find(separator);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return parts;
        line.remove_prefix(at + 1);
    }
}

}  // namespace

std::string describe(const Problem& problem) {
    return problem.file + ":" + (problem.line ? std::to_string(problem.line) + ":" : "") + " " + problem.message;
}

std::vector<Record> read_records(const std::string& file, std::string_view content, std::size_t field_count,
                                 std::vector<Problem>& problems) {
    std::vector<Record> records;
    auto lines = split(content, '\n');
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t line_number = index + 1;
        const std::string_view line = lines[index];
        const auto problem = [&](std::string message) { problems.push_back({file, line_number, std::move(message)}); };
        // Comments are passed over before the UTF-8 and carriage return checks, so these do not
        // apply to them.
        if (line.empty() || line.starts_with('#')) continue;
        if (!utf8::valid(line)) {
            problem("not valid UTF-8");
            continue;
        }
        if (line.find('\r') != std::string_view::npos) {
            problem("a carriage return (the file must use plain line breaks)");
            continue;
        }
        const auto written = split(line, '\t');
        if (written.size() != field_count) {
            problem("expected " + std::to_string(field_count) + " tab-separated field" + (field_count == 1 ? "" : "s") +
                    ", found " + std::to_string(written.size()));
            continue;
        }
        Record record{line_number, {}, {}};
        for (const auto field : written) {
            std::string error;
            auto text = unescape(field, error);
            if (!text) {
                problem(error);
                break;
            }
            record.fields.push_back(std::move(*text));
            record.written.emplace_back(field);
        }
        // A bad escape stops the loop above early and leaves the record short of fields, so this
        // count keeps it out.
        if (record.fields.size() == field_count) records.push_back(std::move(record));
    }
    return records;
}

std::string cpp_literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20; as unsigned they reach the last branch and UTF-8 text is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Octal escapes stop after three digits; hexadecimal ones would
            // swallow a digit that follows.
            out += '\\';
            // Three octal digits from the top bits down: 0x1B gives 0, 3 and 3, written as \033.
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace vorlinth_i18n::catalogue
