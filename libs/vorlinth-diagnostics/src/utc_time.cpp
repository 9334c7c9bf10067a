/*
 * Converts between nanosecond UTC time points and RFC 3339 text. Parsing first splits the text
 * into checked fields, and the yes-or-no check stops there, while the full parse goes on to apply
 * the offset and test the clock's range. Both formatters share one routine for date and time and
 * differ in how many fraction digits they add.
 */
#include "vorlinth_diagnostics/utc_time.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

namespace vorlinth_diagnostics {

namespace {

using namespace std::chrono;

struct Fields {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t nanos = 0;
    int offset_minutes = 0;
};

// The length is checked first, so callers may pass a position past the end of the text.
bool digits(std::string_view text, std::size_t at, std::size_t count, unsigned& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

std::optional<Fields> parse_fields(std::string_view t) {
    Fields f;
    unsigned year = 0;
    // The shortest valid text is 19 characters of date and time plus "Z". This check makes the
    // fixed indexes below safe to read.
    if (!digits(t, 0, 4, year) || t.size() < 20) return std::nullopt;
    f.year = static_cast<int>(year);
    if (t[4] != '-' || !digits(t, 5, 2, f.month) || t[7] != '-' || !digits(t, 8, 2, f.day)) return std::nullopt;
    if (t[10] != 'T' && t[10] != 't' && t[10] != ' ') return std::nullopt;
    if (!digits(t, 11, 2, f.hour) || t[13] != ':' || !digits(t, 14, 2, f.minute) || t[16] != ':' ||
        !digits(t, 17, 2, f.second))
        return std::nullopt;
    std::size_t at = 19;
    if (at < t.size() && t[at] == '.') {
        ++at;
        std::size_t start = at;
        // ".25" adds 2 * 100,000,000 and 5 * 10,000,000, giving 250,000,000. After nine digits the
        // scale is 0, so further digits are accepted but add nothing.
        std::int64_t scale = 100'000'000;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
            f.nanos += (t[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    if (at >= t.size()) return std::nullopt;
    if (t[at] == 'Z' || t[at] == 'z') {
        ++at;
    } else if (t[at] == '+' || t[at] == '-') {
        unsigned oh = 0, om = 0;
        if (!digits(t, at + 1, 2, oh) || at + 3 >= t.size() || t[at + 3] != ':' || !digits(t, at + 4, 2, om))
            return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // "-05:30" gives -330. `at` must still point at the sign here, so it moves on only
        // afterwards.
        f.offset_minutes = static_cast<int>(oh * 60 + om) * (t[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;
    // Refuses days the calendar lacks, such as 30 February, or 29 February outside a leap year.
    if (!year_month_day{std::chrono::year{f.year}, std::chrono::month{f.month}, std::chrono::day{f.day}}.ok())
        return std::nullopt;
    // Second 60 is let through for leap seconds; the conversion then counts 23:59:60 as the next
    // midnight.
    if (f.hour > 23 || f.minute > 59 || f.second > 60) return std::nullopt;
    return f;
}

std::string format_base(UtcTime time) {
    // Rounding down instead of toward zero keeps times before 1970 on the right day, with a clock
    // part that is not negative.
    const auto day_point = floor<days>(time);
    const year_month_day date{day_point};
    const hh_mm_ss clock{floor<seconds>(time - day_point)};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                       clock.minutes().count(), clock.seconds().count());
}

// The result lies in 0 to 999,999,999 even before 1970: one nanosecond before the epoch gives
// 999,999,999.
std::int64_t nanos_of_second(UtcTime time) {
    return (time - floor<seconds>(time)).count();
}

}  // namespace

UtcTime utc_now() {
    return time_point_cast<nanoseconds>(system_clock::now());
}

std::string format_millis_time(UtcTime time) {
    // The rest is cut off, not rounded: 1,999,999 ns prints as ".001".
    return fmt::format("{}.{:03}Z", format_base(time), nanos_of_second(time) / 1'000'000);
}

// Uses the shortest of 0, 3, 6 or 9 fraction digits that loses nothing: 250,000,000 ns prints
// ".250", 1,000 ns ".000001" and 1,500 ns ".000001500".
std::string format_exact_time(UtcTime time) {
    const std::int64_t nanos = nanos_of_second(time);
    if (nanos == 0) return format_base(time) + "Z";
    if (nanos % 1'000'000 == 0) return fmt::format("{}.{:03}Z", format_base(time), nanos / 1'000'000);
    if (nanos % 1'000 == 0) return fmt::format("{}.{:06}Z", format_base(time), nanos / 1'000);
    return fmt::format("{}.{:09}Z", format_base(time), nanos);
}

// Checks the form only, so a year 9999 date passes here although parse_rfc3339 refuses it as out
// of range.
bool is_rfc3339(std::string_view text) {
    return parse_fields(text).has_value();
}

std::optional<UtcTime> parse_rfc3339(std::string_view text) {
    auto f = parse_fields(text);
    if (!f) return std::nullopt;
    const sys_days date{std::chrono::year{f->year} / std::chrono::month{f->month} / std::chrono::day{f->day}};
    // Whole seconds first: the 64-bit nanosecond clock covers only about 292
    // years either side of 1970, so the range is checked before converting.
    const std::int64_t secs = duration_cast<seconds>(date.time_since_epoch()).count() + f->hour * 3600LL +
                              f->minute * 60LL + f->second - f->offset_minutes * 60LL;
    // The limit is 9,223,372,035 seconds. The one second held back leaves room to add up to
    // 999,999,999 ns without overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
    if (secs > limit || secs < -limit) return std::nullopt;
    return UtcTime{nanoseconds{secs * 1'000'000'000 + f->nanos}};
}

}  // namespace vorlinth_diagnostics
