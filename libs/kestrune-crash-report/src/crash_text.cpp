/*
 * Cuts crash text to its size limit and reads back text of which a part may have stayed unread.
 * read_back_crash_text hands the decoded text to truncate_crash_text, which asks crash_text_cut
 * where to cut and then adds the note.
 */
#include "kestrune_crash_report/crash_text.hpp"

#include "fixed_text.hpp"
#include "utf8.hpp"

namespace kestrune_crash_report {

std::size_t crash_text_cut(std::string_view text) {
    return fixed_text_cut(text.data(), text.size());
}

std::string truncate_crash_text(std::string_view text, std::uint64_t unread_bytes) {
    if (unread_bytes == 0 && text.size() <= kCrashTextLimit) return std::string(text);
    const std::size_t kept = crash_text_cut(text);
    std::string out(text.substr(0, kept));
    char note[kTruncationNoteCapacity];
    FixedText note_text(note, sizeof note);
    // The count covers the tail cut here and the bytes never read: of 100 bytes with 90 kept and 5
    // unread, it is 15.
    append_truncation_note(note_text, text.size() - kept + unread_bytes);
    out.append(note_text.view());
    return out;
}

bool is_crash_marker(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxMarkerBytes) return false;
    constexpr std::string_view ascii_space = " \t\n\f\r";
    const std::size_t begin = bytes.find_first_not_of(ascii_space);
    if (begin == std::string_view::npos) return false;
    const std::size_t end = bytes.find_last_not_of(ascii_space);
    return bytes.substr(begin, end - begin + 1) == kCrashMarker;
}

std::string read_back_crash_text(std::string_view bytes, std::uint64_t unread_bytes) {
    if (unread_bytes > 0) {
        // A character split by the end of the read must not become U+FFFD:
        // it belongs to the unread rest.
        const std::size_t tail = utf8::cut_off_tail(bytes);
        bytes.remove_suffix(tail);
        unread_bytes += tail;
    }
    // Decoding comes before the limit check, since a replaced byte grows to the three bytes of
    // U+FFFD.
    return truncate_crash_text(utf8::decode_lossy(bytes), unread_bytes);
}

}  // namespace kestrune_crash_report
