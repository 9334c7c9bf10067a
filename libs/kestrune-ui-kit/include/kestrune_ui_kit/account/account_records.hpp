#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/themes/widget_theme.hpp"

// The records the account service, its worker and the screens share.
namespace kestrune_ui_kit {
// The installed theme package; its record arrives with the library theme
// refresh, the account state only passes it on by reference.
struct ThemePack;
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit::account {

// A pack id or version id: 1 to 100 bytes of ASCII letters, digits, "-" and "_".
bool is_library_id(std::string_view id);

// The signed-in account: `id` identifies it, `name` is what the views show.
struct User {
    std::string id;
    std::string name;
    friend bool operator==(const User&, const User&) = default;
};

// One theme version, by its two library ids.
struct ThemeVersion {
    std::string pack_id;
    std::string version_id;
    friend bool operator==(const ThemeVersion&, const ThemeVersion&) = default;
};

// One entry of the user's theme or scene library.
struct LibraryItem {
    std::string pack_id{};
    std::string version_id{};
    std::uint64_t version = 0;
    std::string name{};
    std::string state{};
    bool active = false;
    bool update_available = false;
    std::vector<std::string> swatches{};
    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};

// What the screens post to the worker. Each kind is its own record so that
// the data travels with the kind that needs it.
struct AccountCommand {
    struct SignIn {};
    struct CancelSignIn {};
    struct SignOut {};
    struct RefreshThemeLibrary {};
    struct PullSettings {
        std::string user_id;
    };
    struct PushSettings {
        std::string user_id;
        std::uint64_t revision = 0;
        nlohmann::json document;
    };
    struct InstallLibraryTheme {
        std::string pack_id;
        std::string version_id;
    };
    struct ApplyLibraryTheme {
        std::string pack_id;
        std::string version_id;
    };
    struct RemoveLibraryTheme {
        std::string pack_id;
        std::string version_id;
    };
    struct RefreshSceneLibrary {};
    struct InstallScenePack {
        std::string pack_id;
        std::string version_id;
    };
    struct RemoveScenePack {
        std::string pack_id;
    };
    struct ReloadLibraryTheme {};
    struct Shutdown {};
    using Kind = std::variant<SignIn, CancelSignIn, SignOut, RefreshThemeLibrary, PullSettings, PushSettings,
                              InstallLibraryTheme, ApplyLibraryTheme, RemoveLibraryTheme, RefreshSceneLibrary,
                              InstallScenePack, RemoveScenePack, ReloadLibraryTheme, Shutdown>;
    Kind kind;

    template <class K>
    bool is() const {
        return std::holds_alternative<K>(kind);
    }
    // The kind's name as written in the command table ("SignIn", ...).
    std::string_view name() const;
    friend bool operator==(const AccountCommand& a, const AccountCommand& b);
};

// The state the worker keeps and the screens read; a snapshot is a copy of
// it taken under the service's mutex (the theme package is shared, not
// copied). Every field starts empty, none, false or 0.
struct AccountSnapshot {
    std::vector<LibraryItem> theme_library{};
    std::vector<ThemeVersion> installed_theme_ids{};
    std::vector<LibraryItem> scene_library{};
    std::vector<std::string> installed_scene_ids{};
    std::vector<LibraryItem> installed_themes{};
    std::optional<User> user{};
    std::optional<std::string> settings_error{};
    // The code to confirm while a device-code sign-in waits, and where.
    std::optional<std::string> user_code{};
    std::optional<std::string> verification_url{};
    std::optional<ThemeVersion> applied_theme{};
    std::optional<WidgetTheme> applied_light{};
    std::optional<WidgetTheme> applied_dark{};
    std::shared_ptr<const ThemePack> applied_record{};
    std::uint64_t applied_revision = 0;
    // The applied library theme could not be loaded.
    bool applied_failed = false;
    // The applied library theme was cleared (on until another is applied),
    // and how often that began.
    bool applied_reset = false;
    std::uint64_t applied_reset_count = 0;
    std::optional<nlohmann::json> settings_document{};
    // The code of the last failed step ("network", "storage", ...).
    std::optional<std::string> error{};
    // Counts the errors the screens should announce.
    std::uint64_t error_serial = 0;
    bool busy = false;
    // The signed-in user's refresh token outlives this run.
    bool persisted = false;

    // A device-code sign-in waits for the user's approval.
    bool sign_in_pending() const { return user_code.has_value(); }
};

// The worker's side of the same record.
using AccountShared = AccountSnapshot;

}  // namespace kestrune_ui_kit::account
