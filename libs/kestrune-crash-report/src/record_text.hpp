/*
 * Lays out a crash record as labelled lines followed by the backtrace, writing to whatever sink
 * offers append and push. StringSink gives a std::string that interface, while the failure path
 * passes a FixedText, so both produce the same layout. The timestamp is computed by integer
 * arithmetic alone, because gmtime and the like are not async-signal-safe.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fixed_text.hpp"
#include "kestrune_crash_report/crash_record.hpp"

// The layout of a crash record, shared by the formatter that returns a
// string and the fatal-error paths, which build the record in fixed buffers.
namespace kestrune_crash_report {

// Holds a reference, so the string must outlive the sink.
struct StringSink {
    std::string& out;
    void append(std::string_view text) { out.append(text); }
    void push(char c) { out.push_back(c); }
};

// Every "\r\n", and then every remaining "\n", becomes " / ": one line.
template <class Sink>
void append_flattened_message(Sink& out, std::string_view message) {
    // "a\r\nb\nc" becomes "a / b / c"; a "\r" without a "\n" after it is copied as it is.
    for (std::size_t at = 0; at < message.size(); ++at) {
        if (message[at] == '\r' && at + 1 < message.size() && message[at + 1] == '\n') {
            out.append(" / ");
            ++at;
        } else if (message[at] == '\n') {
            out.append(" / ");
        } else {
            out.push(message[at]);
        }
    }
}

// Only the message is flattened. The other header fields must already be single lines, or the
// layout breaks.
template <class Sink>
void append_crash_record(Sink& out, const CrashRecord& record) {
    out.append("program: ");
    out.append(record.program_name);
    out.append(" ");
    out.append(record.program_version);
    out.append("\ntime: ");
    out.append(record.time);
    out.append("\nos: ");
    out.append(record.os);
    out.append("\nthread: ");
    out.append(record.thread.empty() ? std::string_view("(unnamed)") : record.thread);
    out.append("\nmessage: ");
    append_flattened_message(out, record.message);
    out.append("\nlocation: ");
    out.append(record.location);
    out.append("\n\nbacktrace:\n");
    out.append(record.stack_trace);
    out.append("\n");
}

// "YYYY-MM-DD HH:MM:SS +0000" for whole seconds since 1970 (negative: 0),
// by the civil-from-days computation on the proleptic Gregorian calendar.
inline void append_crash_timestamp(FixedText& out, std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t days = seconds / 86'400;
    const std::int64_t of_day = seconds % 86'400;
    // Years start on 1 March here, which puts the leap day last. Example: 951'782'400 s is day
    // 11'016, shifted 730'484, so era 4 and day_of_era 146'096, the last day of a 400-year era.
    const std::int64_t shifted = days + 719'468;  // days since 0000-03-01
    const std::int64_t era = shifted / 146'097;
    const std::int64_t day_of_era = shifted - era * 146'097;
    // Takes out the leap days before dividing by 365. In the example (146'096 - 100 + 4 - 1) / 365
    // = 399; without the final -1 it would give 400, a year outside the era.
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1'460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months from March follow a pattern of 153 days per five months. In the example day_of_year
    // 365 gives month_index 11 and day 29, so February; January and February belong to the next
    // civil year, hence 399 + 1'600 + 1 = 2000: 2000-02-29.
    const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // March is 0
    const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    out.append_decimal(static_cast<std::uint64_t>(year), 4);
    out.push('-');
    out.append_decimal(static_cast<std::uint64_t>(month), 2);
    out.push('-');
    out.append_decimal(static_cast<std::uint64_t>(day), 2);
    out.push(' ');
    out.append_decimal(static_cast<std::uint64_t>(of_day / 3'600), 2);
    out.push(':');
    out.append_decimal(static_cast<std::uint64_t>(of_day / 60 % 60), 2);
    out.push(':');
    out.append_decimal(static_cast<std::uint64_t>(of_day % 60), 2);
    out.append(" +0000");
}

// A four-digit year makes the text 25 characters long, so this leaves room to spare.
inline constexpr std::size_t kTimestampCapacity = 40;

}  // namespace kestrune_crash_report
