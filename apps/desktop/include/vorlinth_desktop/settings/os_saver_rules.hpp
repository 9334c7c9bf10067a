#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The rules of registering the program as the system screen saver that need
// no registry: the idle seconds written, the remembered values restored and
// the section's state line. The registry and file steps themselves are the
// Windows layer's; this platform has no counterpart (see
// `refresh_installed_screen_saver`).
namespace vorlinth_desktop {

// The saver copy's file name beside the preferences.
inline constexpr std::string_view kSaverCopyName = "VORLINTH.scr";
// The idle seconds restored when no timeout was remembered.
inline constexpr std::uint32_t kSaverDefaultTimeoutSeconds = 900;

// Idle seconds for stored minutes: 60 for 0, else at most 600 minutes.
std::uint32_t saver_timeout_seconds(std::uint32_t minutes);

// A timeout as stored by the system: trimmed, decimal, an optional leading
// "+"; none for anything else or a number beyond 32 bits.
std::optional<std::uint32_t> parse_saver_timeout(std::string_view text);

// The activation value put back on removal: the remembered one when it is
// exactly "0" or "1", else "1".
std::string restored_saver_active(const std::optional<std::string>& remembered);

// Whether a stored saver path names `path`: trimmed, both resolved when the
// file exists, compared ignoring ASCII letter case.
bool same_path_ignoring_case(std::string_view text, const std::filesystem::path& path);

enum class OsSaverStateKind : std::uint8_t { Registered, NotRegistered, Other };
struct OsSaverState {
    OsSaverStateKind kind = OsSaverStateKind::NotRegistered;
    std::string value;  // the other saver's path
};

// The state from the stored saver value (none when absent or blank) and the
// copy's path.
OsSaverState os_saver_state(const std::optional<std::string>& stored, const std::filesystem::path& copy);

// The line under the section, translated.
std::string os_saver_state_line(const OsSaverState& state);

// The start-up step that refreshes the registered copy. This platform has
// no screen-saver registration, so nothing is ever copied or written.
void refresh_installed_screen_saver();

}  // namespace vorlinth_desktop
