/*
 * Converts credentials, snippets, forwarding rules and known hosts into one common row type, and
 * filters, groups and paints such rows. The row's fields steer later code: the group decides the
 * keychain section, a payload brings up the send buttons on a card, and a monospace title gets a
 * lock when painted here. Labels are translated while a row is built, so rows must be built again
 * after a language change.
 */
#include "vorlinth_app_widgets/list_rows.hpp"

#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

// Returns the Korean text used as the translation key; forward_rule_summary translates it. A value
// outside the enum is labelled as local.
constexpr std::string_view kind_label_key(vorlinth_domain::ForwardRuleKind kind) {
    switch (kind) {
        case vorlinth_domain::ForwardRuleKind::Local:
            return "로컬";
        case vorlinth_domain::ForwardRuleKind::Remote:
            return "원격";
        case vorlinth_domain::ForwardRuleKind::Dynamic:
            return "동적";
    }
    return "로컬";
}

// Gives one row per record, in the records' order.
template <class Record, class MakeRow>
std::vector<ListRow> rows_of(std::span<const Record> records, MakeRow make_row) {
    std::vector<ListRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records)
        rows.push_back(make_row(record));
    return rows;
}

std::string list_rows_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// Certificates count as keys. Both the sort order in credential_rows and the group in
// credential_row rest on this test, so the two agree.
bool list_rows_is_key(const vorlinth_domain::Identity& identity) {
    return identity.kind.is<vorlinth_domain::IdentityKind::PrivateKey>() ||
           identity.kind.is<vorlinth_domain::IdentityKind::Certificate>();
}

// The subtitle and icon of a credential by its kind.
std::pair<std::string, kestrune_ui_kit::Icon> credential_face(const vorlinth_domain::Identity& identity) {
    using vorlinth_domain::IdentityKind;
    using kestrune_ui_kit::Icon;
    const auto language = vorlinth_i18n::current_language();
    return std::visit(
        [&](const auto& kind) -> std::pair<std::string, Icon> {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, IdentityKind::Password>) {
                // An empty user name is treated like a missing one; otherwise the label would end
                // in a bare separator.
                if (identity.username && !identity.username->empty())
                    return {vorlinth_i18n::translate_fmt(language, "인증 비밀번호 · {0}", *identity.username),
                            Icon::Lock};
                return {list_rows_text("인증 비밀번호"), Icon::Lock};
            } else if constexpr (std::is_same_v<Kind, IdentityKind::PrivateKey>) {
                // The key's metadata is optional, so without it the label falls back to the plain
                // name of the kind.
                if (identity.key) return {key_format_text(*identity.key), Icon::Key};
                return {list_rows_text("개인 키"), Icon::Key};
            } else if constexpr (std::is_same_v<Kind, IdentityKind::Certificate>) {
                if (identity.key)
                    return {vorlinth_i18n::translate_fmt(language, "{0} · 인증서", key_format_text(*identity.key)),
                            Icon::Key};
                return {list_rows_text("인증서"), Icon::Key};
            } else if constexpr (std::is_same_v<Kind, IdentityKind::Agent>) {
                return {list_rows_text("SSH 에이전트"), Icon::User};
            } else if constexpr (std::is_same_v<Kind, IdentityKind::WindowsHello>) {
                return {list_rows_text("Windows Hello 키 · 만든 Windows 컴퓨터 전용"), Icon::Fingerprint};
            } else {
                // Takes whichever kind is not named above and reads its issuer's role. A new kind
                // without such a member stops the build here until it gets its own branch.
                return {vorlinth_i18n::translate_fmt(language, "Vault 자동 발급 인증서 · {0}", kind.issuer.role),
                        Icon::Key};
            }
        },
        identity.kind.value);
}

}  // namespace

std::string key_format_text(const vorlinth_domain::SshKeyMetadata& key) {
    std::string_view name = key.algorithm;
    while (name.starts_with("ssh-"))
        name.remove_prefix(4);
    name = name.substr(0, name.find('@'));
    const auto language = vorlinth_i18n::current_language();
    return key.encrypted ? vorlinth_i18n::translate_fmt(language, "형식 {0} · 패스프레이즈", name)
                         : vorlinth_i18n::translate_fmt(language, "형식 {0}", name);
}

ListRow credential_row(const vorlinth_domain::Identity& identity) {
    auto [subtitle, icon] = credential_face(identity);
    return {.id = identity.id.hyphenated(),
            .title = identity.name,
            .subtitle = std::move(subtitle),
            .detail = {},
            .payload = std::nullopt,
            .monospace_title = false,
            .group = static_cast<std::uint8_t>(list_rows_is_key(identity) ? 1 : 0),
            .icon = icon};
}

// Walks the identities twice, keys first and then the rest, keeping the given order within each
// part. Password A, key B, agent C and key D come out as B, D, A, C.
std::vector<ListRow> credential_rows(std::span<const vorlinth_domain::Identity> identities) {
    std::vector<ListRow> rows;
    rows.reserve(identities.size());
    for (const bool keys : {true, false})
        for (const auto& identity : identities)
            if (list_rows_is_key(identity) == keys) rows.push_back(credential_row(identity));
    return rows;
}

// An empty query matches every row. Otherwise a hit in the title, subtitle or detail is enough;
// the payload is not searched, so a snippet is not found by its script.
bool list_row_matches(const ListRow& row, std::string_view query) {
    return query.empty() || lower_contains(row.title, query) || lower_contains(row.subtitle, query) ||
           lower_contains(row.detail, query);
}

// Copies the rows, so the result does not depend on the span. Any group other than 1 lands among
// the credentials, and order is kept within each half.
KeychainGroups split_keychain_rows(std::span<const ListRow> rows) {
    KeychainGroups groups;
    for (const auto& row : rows)
        (row.group == 1 ? groups.keys : groups.credentials).push_back(row);
    return groups;
}

// The first part is the kind with a trailing separator, the second the route, such as
// "localhost:8080 → db:5432". The separator stays at the end because paint_list_row sets both
// parts side by side with nothing between them.
std::pair<std::string, std::string> forward_rule_summary(const vorlinth_domain::ForwardRule& rule) {
    std::string meta(vorlinth_i18n::translate(vorlinth_i18n::current_language(), kind_label_key(rule.kind)));
    meta += " \u00b7 ";
    std::string detail = fmt::format("{}:{}", rule.bind_host, rule.bind_port);
    // A dynamic rule shows no target even if one is stored, and the other kinds show it only when
    // both host and port are present.
    if (rule.kind != vorlinth_domain::ForwardRuleKind::Dynamic && rule.target_host && rule.target_port)
        detail += fmt::format(" \u2192 {}:{}", *rule.target_host, *rule.target_port);
    return {std::move(meta), std::move(detail)};
}

// The script becomes the payload, which is what makes library_card offer its run and type buttons.
ListRow snippet_row(const vorlinth_domain::Snippet& snippet) {
    return {.id = snippet.id.hyphenated(),
            .title = snippet.name,
            .subtitle = snippet.description,
            .detail = {},
            .payload = snippet.script,
            .monospace_title = false,
            .group = 0,
            .icon = kestrune_ui_kit::Icon::Snippet};
}

ListRow forward_rule_row(const vorlinth_domain::ForwardRule& rule) {
    auto [meta, detail] = forward_rule_summary(rule);
    return {.id = rule.id.hyphenated(),
            .title = rule.name,
            .subtitle = std::move(meta),
            .detail = std::move(detail),
            .payload = std::nullopt,
            .monospace_title = false,
            .group = 0,
            .icon = kestrune_ui_kit::Icon::Send};
}

// A hashed entry gets the monospace title, and with it the lock in paint_list_row. The fingerprint
// icon keeps library_card from offering an edit button.
ListRow known_host_row(const vorlinth_ssh::KnownHostRecord& entry) {
    // A certificate authority is named as one: its key signs the host keys
    // of the patterns in the title, and is no host's own.
    std::string kind = entry.key_type + " \u00b7 ";
    // For an authority with an ssh-ed25519 key the subtitle reads "인증 기관 · ssh-ed25519 · ", with
    // the fingerprint following as the detail.
    if (entry.cert_authority) kind = list_rows_text("인증 기관") + " \u00b7 " + kind;
    return {.id = entry.id,
            .title = entry.hosts,
            .subtitle = std::move(kind),
            .detail = entry.fingerprint,
            .payload = std::nullopt,
            .monospace_title = entry.hashed,
            .group = 0,
            .icon = kestrune_ui_kit::Icon::Fingerprint};
}

std::vector<ListRow> snippet_rows(std::span<const vorlinth_domain::Snippet> snippets) {
    return rows_of(snippets, snippet_row);
}
std::vector<ListRow> forward_rule_rows(std::span<const vorlinth_domain::ForwardRule> rules) {
    return rows_of(rules, forward_rule_row);
}
std::vector<ListRow> known_host_rows(std::span<const vorlinth_ssh::KnownHostRecord> entries) {
    return rows_of(entries, known_host_row);
}

// Paints within the given rectangle and claims no space, so the caller chooses the row's height.
// The two text lines start at fixed offsets of 7 and 27 points from the top, while the icon is
// centred vertically.
void paint_list_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect rect,
                    const ListRow& row, ListRowState state) {
    using ui_toolkit::Rect;
    using ui_toolkit::TextJob;
    using ui_toolkit::Vec2;
    auto painter = ui.painter();
    kestrune_ui_kit::paint_row_highlight({.selection = theme.accent_soft, .hover = theme.hover}, painter, rect,
                                         state.selected, state.selected, state.hovered);
    const float pad = 10;
    const Rect icon = Rect::from_min_size({rect.min.x + pad, rect.center().y - 9}, {18, 18});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, row.icon, state.selected ? theme.accent : theme.text_muted);

    const float text_x = icon.max.x + 10;
    // In a row 300 wide the icon spans 10 to 28 and the text starts at 38, leaving 300 - 10 - 38 =
    // 252. The floor of 0 covers rows too narrow for any text.
    const float text_width = std::max(0.0f, rect.max.x - pad - text_x);
    TextJob title = TextJob::simple(row.title, theme.font(13));
    if (row.monospace_title) {
        title.sections[0].format.family = ui_toolkit::monospace_family;
        title.sections[0].format.size = 12;
    }
    title.sections[0].format.color = theme.text;
    title.wrap = false;
    title.max_rows = 1;
    title.wrap_width = text_width;
    auto title_galley = ui.layout(title);
    painter.text({text_x, rect.min.y + 7}, title_galley);
    if (row.monospace_title) {
        // Placed by the measured width of the title, so it follows the end of the text.
        const Rect lock = Rect::from_min_size({text_x + title_galley->size.x + 6, rect.min.y + 9}, {13, 13});
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, lock, kestrune_ui_kit::Icon::Lock, theme.text_subtle);
    }

    // Subtitle and detail are two sections of one job, so they share a single line and its width
    // limit while keeping their own colours.
    TextJob line;
    line.sections.push_back({row.subtitle, theme.font(12)});
    line.sections.back().format.color = theme.text_muted;
    line.sections.push_back({row.detail, theme.font(12)});
    line.sections.back().format.color = theme.text_subtle;
    line.wrap = false;
    line.max_rows = 1;
    line.wrap_width = text_width;
    painter.text({text_x, rect.min.y + 27}, ui.layout(line));
}

}  // namespace vorlinth_app_widgets
