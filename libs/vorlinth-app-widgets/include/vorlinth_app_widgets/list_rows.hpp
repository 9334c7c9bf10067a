#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_app_widgets {

// One row of the library pages' lists: a credential, a forward rule, a
// snippet or a known host, as one card draws it. Built every frame from the
// cached lists; it owns its texts.
struct ListRow {
    // Hyphenated UUID for credentials, rules and snippets; the known-host
    // entry's id.
    std::string id;
    std::string title;
    // The second line's start, proportional; carries its own trailing
    // separator when a detail follows.
    std::string subtitle;
    // The rest of the second line, monospace; may be empty.
    std::string detail;
    // What "실행" and "터미널에 입력" send: snippets only.
    std::optional<std::string> payload;
    // The title in 12-point monospace (a hashed known-host line).
    bool monospace_title = false;
    // Keychain grouping: 1 keys and certificates, 0 everything else.
    std::uint8_t group = 0;
    kestrune_ui_kit::Icon icon = kestrune_ui_kit::Icon::Snippet;

    friend bool operator==(const ListRow&, const ListRow&) = default;
};

// The kind label with its " · " and the bind (and target) address, in the
// current UI language.
std::pair<std::string, std::string> forward_rule_summary(const vorlinth_domain::ForwardRule& rule);

// "형식 {0}" (with " · 패스프레이즈" for an encrypted file) of the key's
// algorithm without its "ssh-" prefixes and anything from an "@" on.
std::string key_format_text(const vorlinth_domain::SshKeyMetadata& key);

ListRow credential_row(const vorlinth_domain::Identity& identity);
ListRow snippet_row(const vorlinth_domain::Snippet& snippet);
ListRow forward_rule_row(const vorlinth_domain::ForwardRule& rule);
ListRow known_host_row(const vorlinth_ssh::KnownHostRecord& entry);

// The keychain: keys and certificates first (group 1), then every other
// credential (group 0), each pass in list order.
std::vector<ListRow> credential_rows(std::span<const vorlinth_domain::Identity> identities);
std::vector<ListRow> snippet_rows(std::span<const vorlinth_domain::Snippet> snippets);
std::vector<ListRow> forward_rule_rows(std::span<const vorlinth_domain::ForwardRule> rules);
std::vector<ListRow> known_host_rows(std::span<const vorlinth_ssh::KnownHostRecord> entries);

// Whether a row stays for a query already trimmed and lower-cased: an empty
// query keeps everything, else the lower-cased title, subtitle or detail
// holds it.
bool list_row_matches(const ListRow& row, std::string_view query);

// The kept keychain rows split by group, each keeping its order: keys
// (group 1, "키") and other credentials (group 0, "자격 증명").
struct KeychainGroups {
    std::vector<ListRow> keys;
    std::vector<ListRow> credentials;
};
KeychainGroups split_keychain_rows(std::span<const ListRow> rows);

struct ListRowState {
    bool selected = false;
    bool hovered = false;
};

// Paints a row into `rect`: icon, title, then the meta and detail texts on
// the line below; a monospace title (a hashed known host) shows a lock
// after it.
void paint_list_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect rect,
                    const ListRow& row, ListRowState state);

}  // namespace vorlinth_app_widgets
