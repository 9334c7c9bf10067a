#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune_crash_report {

// The longest crash text written or read back, and how much of a longer one
// is kept: the rest of the limit leaves room for the note, so a cut text is
// never cut again.
inline constexpr std::size_t kCrashTextLimit = 65'536;
inline constexpr std::size_t kCrashTextKept = 65'488;

// "crash.marker" holds exactly these 43 bytes.
inline constexpr std::string_view kCrashMarker = R"({"schema":1,"event":"abnormal_termination"})";
// A marker file of more bytes than this is not looked at.
inline constexpr std::size_t kMaxMarkerBytes = 128;

// Where a text over the limit is cut: at `kCrashTextKept`, moved back to the
// start of a UTF-8 character that the cut would split.
std::size_t crash_text_cut(std::string_view text);

// A text of at most 65,536 bytes as it is; a longer one as its first 65,488
// bytes (fewer when that splits a character), a line feed,
// "[truncated: <dropped> bytes]" and a line feed. `unread_bytes` counts bytes
// of the text that the caller never read and adds them to the dropped count.
std::string truncate_crash_text(std::string_view text, std::uint64_t unread_bytes = 0);

// Whether the bytes of a marker file mark a crash: 1 to 128 bytes that equal
// the marker once ASCII white space is trimmed from both ends.
bool is_crash_marker(std::string_view bytes);

// A crash text read back from a file: UTF-8 with every invalid sequence
// replaced by U+FFFD, then cut to the limit. `unread_bytes` > 0 says that the
// file went on past `bytes`; a character split at the end of what was read
// then counts as unread too.
std::string read_back_crash_text(std::string_view bytes, std::uint64_t unread_bytes = 0);

}  // namespace kestrune_crash_report
