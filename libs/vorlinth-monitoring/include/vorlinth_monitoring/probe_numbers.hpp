#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlinth_monitoring {

// The number rules of the shell probes' text. An unsigned field is an
// optional "+" and one or more decimal digits, nothing else, within 64 bits.
std::optional<std::uint64_t> probe_unsigned(std::string_view field);
// A decimal floating-point number that is finite and not negative; a
// negative zero reads as 0.
std::optional<double> probe_float(std::string_view field);

// The white-space separated words of a line, one after the other; runs of
// White_Space count as one separator.
class ProbeFields {
public:
    explicit ProbeFields(std::string_view line) : rest_(line) {}
    // The next word; none after the last.
    std::optional<std::string_view> next();

private:
    std::string_view rest_;
};

}  // namespace vorlinth_monitoring
