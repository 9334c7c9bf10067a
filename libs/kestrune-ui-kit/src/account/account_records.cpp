/*
 * Checks library ids, and gives account commands a name and an equality that compares only the
 * fields their kind carries.
 */
#include "kestrune_ui_kit/account/account_records.hpp"

#include <array>

namespace kestrune_ui_kit::account {

// Accepts 1 to 100 ASCII letters, digits, hyphens and underscores: "abc-1" passes, "a/b" and an
// empty id do not.
bool is_library_id(std::string_view id) {
    if (id.empty() || id.size() > 100) return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string_view AccountCommand::name() const {
    // Indexed by the variant's alternative, so the names must stand in the order of Kind. A name
    // too many does not compile, but an alternative added without one yields an empty name.
    static constexpr std::array<std::string_view, std::variant_size_v<Kind>> names{
        "SignIn",          "CancelSignIn",     "SignOut",           "RefreshThemeLibrary", "PullSettings",
        "PushSettings",    "InstallLibraryTheme", "ApplyLibraryTheme", "RemoveLibraryTheme", "RefreshSceneLibrary",
        "InstallScenePack", "RemoveScenePack",  "ReloadLibraryTheme", "Shutdown"};
    return names[kind.index()];
}

bool operator==(const AccountCommand& a, const AccountCommand& b) {
    if (a.kind.index() != b.kind.index()) return false;
    return std::visit(
        [&](const auto& left) {
            using K = std::decay_t<decltype(left)>;
            // Both sides hold the same alternative by now, so this get cannot throw.
            const auto& right = std::get<K>(b.kind);
            if constexpr (std::is_same_v<K, AccountCommand::PullSettings>) return left.user_id == right.user_id;
            else if constexpr (std::is_same_v<K, AccountCommand::PushSettings>)
                return left.user_id == right.user_id && left.revision == right.revision && left.document == right.document;
            else if constexpr (std::is_same_v<K, AccountCommand::RemoveScenePack>) return left.pack_id == right.pack_id;
            else if constexpr (requires { left.version_id; })
                return left.pack_id == right.pack_id && left.version_id == right.version_id;
            else return true;
        },
        a.kind);
}

}  // namespace kestrune_ui_kit::account
