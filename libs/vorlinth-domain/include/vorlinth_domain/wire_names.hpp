#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlinth_domain {

// The wire names of an enumeration without data, in declaration order, and
// the name of the type. Each enumeration specialises this next to its
// definition.
template <typename E>
struct WireNames;

template <typename E>
concept WireEnum = requires {
    WireNames<E>::names;
    WireNames<E>::type_name;
};

template <WireEnum E>
constexpr std::string_view wire_name(E value) {
    return WireNames<E>::names[static_cast<std::size_t>(value)];
}

// The value whose wire name is exactly `name` (names are case-sensitive).
template <WireEnum E>
constexpr std::optional<E> parse_wire(std::string_view name) {
    const auto& names = WireNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

// The list of accepted names as error messages give it: "`a`" for one,
// "`a` or `b`" for two, "one of `a`, `b`, `c`" for more; "no names" for none.
std::string format_name_list(std::span<const std::string_view> names);

template <WireEnum E>
std::string expected_names() {
    return format_name_list(WireNames<E>::names);
}

}  // namespace vorlinth_domain
