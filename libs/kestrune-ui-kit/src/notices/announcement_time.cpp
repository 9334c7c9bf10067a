// Reading the feed's date and time texts into minutes since 1970 (UTC).
#include "kestrune_ui_kit/notices/announcement_time.hpp"

#include <string>

namespace kestrune_ui_kit {

namespace {

bool announcement_time_char_start(std::string_view text, std::size_t pos) {
    return pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
}

bool announcement_time_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

std::optional<int> parse_two_digits(std::string_view text, std::size_t pos) {
    if (pos + 2 > text.size()) return std::nullopt;
    if (!announcement_time_char_start(text, pos) || !announcement_time_char_start(text, pos + 1)) return std::nullopt;
    if (!announcement_time_digit(text[pos]) || !announcement_time_digit(text[pos + 1])) return std::nullopt;
    return (text[pos] - '0') * 10 + (text[pos + 1] - '0');
}

std::optional<std::int64_t> parse_announcement_time(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u})
        if (!announcement_time_digit(text[i])) return std::nullopt;
    const auto month = parse_two_digits(text, 5);
    const auto day = parse_two_digits(text, 8);
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    const int year = std::stoi(std::string(text.substr(0, 4)));
    std::int64_t minutes =
        days_from_civil(year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * 1440;
    if (text.size() == 10) return minutes;
    if (!announcement_time_char_start(text, 10)) return std::nullopt;
    if (text[10] != ' ' && text[10] != 'T' && text[10] != 't') return std::nullopt;
    if (text.size() <= 15 || text[13] != ':' || !announcement_time_char_start(text, 13)) return std::nullopt;
    const auto hours = parse_two_digits(text, 11);
    const auto mins = parse_two_digits(text, 14);
    if (!hours || !mins || *hours >= 24 || *mins >= 60) return std::nullopt;
    minutes += *hours * 60 + *mins;

    const std::size_t mark = text.find_first_of("Zz+-", 16);
    if (mark == std::string_view::npos) return minutes;
    if (mark + 1 == text.size()) {
        if (text[mark] == 'Z' || text[mark] == 'z') return minutes;
        return std::nullopt;
    }
    std::string digits;
    for (char c : text.substr(mark + 1))
        if (announcement_time_digit(c)) digits += c;
    if (digits.size() != 4) return std::nullopt;
    const int offset = ((digits[0] - '0') * 10 + (digits[1] - '0')) * 60 + (digits[2] - '0') * 10 + (digits[3] - '0');
    return text[mark] == '-' ? minutes + offset : minutes - offset;
}

}  // namespace kestrune_ui_kit
