#include "white_space.hpp"

#include <cstddef>

#include "utf8.hpp"

namespace vorlinth_i18n {
namespace {

// The start of the code point that ends at `end`, when the bytes before `end`
// are one whole white-space character.
std::size_t white_space_before(std::string_view text, std::size_t end) {
    for (std::size_t length = 1; length <= 4 && length <= end; ++length) {
        std::size_t at = end - length;
        const auto c = utf8::next(text, at);
        if (c && at == end) return utf8::is_white_space(*c) ? end - length : end;
    }
    return end;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t at = begin;
        const auto c = utf8::next(text, at);
        if (!c || !utf8::is_white_space(*c)) break;
        begin = at;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t before = white_space_before(text, end);
        if (before == end) break;
        end = before;
    }
    return text.substr(begin, end - begin);
}

}  // namespace vorlinth_i18n
