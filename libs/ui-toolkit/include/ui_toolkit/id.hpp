#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string_view>

namespace ui_toolkit {

// A widget or region id: a 64-bit hash of an id text, combined with salts.
// The hash is our own, so ids are the same in every run and on every platform.
class Id {
public:
    constexpr Id() = default;
    static Id from(std::string_view text);
    static constexpr Id from_value(std::uint64_t value) { return Id(value); }

    Id with(std::string_view salt) const;
    Id with(std::uint64_t salt) const;

    constexpr std::uint64_t value() const { return value_; }
    constexpr bool is_null() const { return value_ == 0; }
    friend constexpr auto operator<=>(Id, Id) = default;

private:
    constexpr explicit Id(std::uint64_t value) : value_(value) {}
    std::uint64_t value_ = 0;
};

}  // namespace ui_toolkit

template <>
struct std::hash<ui_toolkit::Id> {
    std::size_t operator()(ui_toolkit::Id id) const noexcept { return static_cast<std::size_t>(id.value()); }
};
