#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The enumerations of the preference record. Each is written as the text of
// its variant (WireNames, in declaration order); a few also read an older or
// lower-case spelling, listed in their place among the accepted texts.
namespace vorlinth_desktop_prefs {

// The colour theme of the whole app; "system" also reads as `Auto`.
enum class ThemeMode : std::uint8_t { Auto, Light, Dark, ModernLight, ModernDark, Midnight, HighContrastDark };

// The order of the host list.
enum class HostSort : std::uint8_t { Az, Za, Newest, Oldest, AddressAz, AddressZa, Manual };

// The spacing of the UI.
enum class Density : std::uint8_t { Comfortable, Default, Compact };

// The terminal colour theme when no catalogue theme is chosen.
enum class TermThemePref : std::uint8_t { Dark, Midnight, Light, Contrast, System };

// A visual effect drawn over terminals (the picture only).
enum class TermEffectPref : std::uint8_t { Off, Glow, Crt };

// The terminal cursor shape; the lower-case texts are also read.
enum class TermCursorPref : std::uint8_t { Block, Bar, Underline };

// What happens to connections while the app is locked.
enum class LockWorkPref : std::uint8_t { Continue, Disconnect };

// The menu label of a host order in the current UI language.
std::string_view host_sort_label(HostSort sort);

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::ThemeMode> {
    static constexpr std::string_view type_name = "ThemeMode";
    static constexpr std::array<std::string_view, 7> names{
        "auto", "light", "dark", "modernlight", "moderndark", "midnight", "highcontrastdark"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::HostSort> {
    static constexpr std::string_view type_name = "HostSort";
    static constexpr std::array<std::string_view, 7> names{"az",        "za",        "newest", "oldest",
                                                           "addressaz", "addressza", "manual"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::Density> {
    static constexpr std::string_view type_name = "Density";
    static constexpr std::array<std::string_view, 3> names{"comfortable", "default", "compact"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::TermThemePref> {
    static constexpr std::string_view type_name = "TermThemePref";
    static constexpr std::array<std::string_view, 5> names{"dark", "midnight", "light", "contrast", "system"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::TermEffectPref> {
    static constexpr std::string_view type_name = "TermEffectPref";
    static constexpr std::array<std::string_view, 3> names{"off", "glow", "crt"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::TermCursorPref> {
    static constexpr std::string_view type_name = "TermCursorPref";
    static constexpr std::array<std::string_view, 3> names{"Block", "Bar", "Underline"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::LockWorkPref> {
    static constexpr std::string_view type_name = "LockWorkPref";
    static constexpr std::array<std::string_view, 2> names{"continue", "disconnect"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

// The two enumerations with extra spellings read every accepted text, in the
// order a refusal lists them, and write only the main one.
template <>
struct Codec<vorlinth_desktop_prefs::ThemeMode> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::ThemeMode& out);
    static void write(Writer& w, vorlinth_desktop_prefs::ThemeMode value) { w.string(wire_name(value)); }
};
template <>
struct Codec<vorlinth_desktop_prefs::TermCursorPref> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::TermCursorPref& out);
    static void write(Writer& w, vorlinth_desktop_prefs::TermCursorPref value) { w.string(wire_name(value)); }
};

}  // namespace vorlinth_domain::json
