#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/json_error.hpp"

// The small records the preferences hold per host and per column, and the
// update and announcement settings of "update.json".
namespace vorlinth_desktop_prefs {

// A host's own terminal font; no family is the built-in font.
struct HostTerminalFont {
    std::optional<std::string> family;
    float size = 0;

    friend bool operator==(const HostTerminalFont&, const HostTerminalFont&) = default;
};

// One column of an SFTP file list.
struct SftpColumnPref {
    bool shown = false;
    float width = 0;

    friend bool operator==(const SftpColumnPref&, const SftpColumnPref&) = default;
};

struct UpdateSettings {
    bool auto_check = true;
    std::vector<std::string> dismissed_announcements;
    bool announcements = true;
    std::vector<std::string> read_announcements;
    std::vector<std::string> snoozed_announcements;

    friend bool operator==(const UpdateSettings&, const UpdateSettings&) = default;
};

// The content of "update.json": every key may be missing and takes its
// default; an array gives the fields in declaration order.
std::expected<UpdateSettings, vorlinth_domain::JsonError> read_update_settings(std::string_view text);
// Pretty JSON, keys in declaration order; fails only for text that is not UTF-8.
std::expected<std::string, vorlinth_domain::JsonError> write_update_settings(const UpdateSettings& settings);

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_desktop_prefs::HostTerminalFont> {
    static constexpr std::string_view expecting = "struct HostTerminalFont";
    static std::span<const Field<vorlinth_desktop_prefs::HostTerminalFont>> fields();
};
template <>
struct RecordFields<vorlinth_desktop_prefs::SftpColumnPref> {
    static constexpr std::string_view expecting = "struct SftpColumnPref";
    static std::span<const Field<vorlinth_desktop_prefs::SftpColumnPref>> fields();
};
template <>
struct RecordFields<vorlinth_desktop_prefs::UpdateSettings> {
    static constexpr std::string_view expecting = "struct UpdateSettings";
    static std::span<const Field<vorlinth_desktop_prefs::UpdateSettings>> fields();
};

}  // namespace vorlinth_domain::json
