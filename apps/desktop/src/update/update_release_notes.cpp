// The release notes' summary for the update dialog: the notes are written
// in a Markdown-like style, and the dialog has room for a few plain lines.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop/update/update_controller.hpp"

namespace vorlinth_desktop {

namespace {

constexpr std::size_t kReleaseNotesLines = 8;
constexpr std::size_t kReleaseNotesCharacters = 600;

// Returns a view into `text`, not a copy. Text made only of blanks gives an empty view, and after
// that test find_last_not_of is sure to find something.
std::string_view release_notes_trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Unicode scalar values of UTF-8 text: every byte that does not continue a
// sequence begins one.
std::size_t release_notes_characters(std::string_view text) {
    std::size_t count = 0;
    // "é" is the bytes C3 A9: the first counts and the second does not, so the result is 1.
    for (const char byte : text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

// Strips heading marks and bold marks: "## **Fixes**" becomes "Fixes". The second trim is needed
// for the blank between the marks and the title.
std::string release_notes_plain_line(std::string_view line) {
    line = release_notes_trim(line);
    while (line.starts_with('#')) line.remove_prefix(1);
    line = release_notes_trim(line);
    if (line.starts_with("- ") || line.starts_with("* "))
        return "• " + std::string(release_notes_trim(line.substr(2)));
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The pair is dropped by this step and the loop's own. A single star is kept, also at the
        // end, where substr gives one character.
        if (line.substr(i, 2) == "**") {
            ++i;
            continue;
        }
        plain.push_back(line[i]);
    }
    return plain;
}

}  // namespace

std::string release_notes_summary(std::string_view notes) {
    std::vector<std::string> taken;
    std::size_t characters = 0;
    bool cut = false;
    std::size_t start = 0;
    while (start <= notes.size()) {
        const auto end = notes.find('\n', start);
        std::string_view line = notes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // One past the size ends the loop after a last line without a newline.
        start = end == std::string_view::npos ? notes.size() + 1 : end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = release_notes_trim(line);
        if (line.empty() || line.starts_with("<!--")) continue;
        std::string plain = release_notes_plain_line(line);
        const std::size_t size = release_notes_characters(plain);
        // Tested before the line is taken, so only whole lines go in and the mark appears only if
        // text was left out. With 590 characters taken, a line of 20 would make 610, so it stops
        // there.
        if (taken.size() == kReleaseNotesLines || characters + size > kReleaseNotesCharacters) {
            cut = true;
            break;
        }
        characters += size;
        taken.push_back(std::move(plain));
    }
    std::string summary;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (i > 0) summary.push_back('\n');
        summary += taken[i];
    }
    if (cut) summary += "\n…";
    return summary;
}

}  // namespace vorlinth_desktop
