#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 checks the crash files need; the library builds on the standard
// library alone.
namespace kestrune_crash_report::utf8 {

// The length of the well-formed sequence at `at`, or 0 when the bytes there
// do not start one; `prefix` gets how many bytes form the longest start of
// one (at least 1), the part that a replacement character stands for.
std::size_t sequence_at(std::string_view text, std::size_t at, std::size_t& prefix);

bool is_valid(std::string_view text);

// Invalid sequences become U+FFFD, one per maximal ill-formed part.
std::string decode_lossy(std::string_view bytes);

// The length of a well-formed sequence that starts at most three bytes before
// the end and runs past it (the start of a character cut off), else 0.
std::size_t cut_off_tail(std::string_view text);

// Unicode White_Space characters, as a trim of text counts them.
std::string_view trim_white_space(std::string_view text);

}  // namespace kestrune_crash_report::utf8
