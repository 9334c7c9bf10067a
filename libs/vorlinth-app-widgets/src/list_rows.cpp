#include "vorlinth_app_widgets/list_rows.hpp"

#include <fmt/format.h>

#include "kestrune_ui_kit/pixel.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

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

template <class Record, class MakeRow>
std::vector<ListRow> rows_of(std::span<const Record> records, MakeRow make_row) {
    std::vector<ListRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records)
        rows.push_back(make_row(record));
    return rows;
}

}  // namespace

std::pair<std::string, std::string> forward_rule_summary(const vorlinth_domain::ForwardRule& rule) {
    std::string meta(vorlinth_i18n::translate(vorlinth_i18n::current_language(), kind_label_key(rule.kind)));
    meta += " \u00b7 ";
    std::string detail = fmt::format("{}:{}", rule.bind_host, rule.bind_port);
    if (rule.kind != vorlinth_domain::ForwardRuleKind::Dynamic && rule.target_host && rule.target_port)
        detail += fmt::format(" \u2192 {}:{}", *rule.target_host, *rule.target_port);
    return {std::move(meta), std::move(detail)};
}

ListRow snippet_row(const vorlinth_domain::Snippet& snippet) {
    return {.id = snippet.id.hyphenated(),
            .title = snippet.name,
            .meta = snippet.description,
            .detail = {},
            .command = snippet.script,
            .flag = false,
            .icon = kestrune_ui_kit::Icon::Snippet};
}

ListRow forward_rule_row(const vorlinth_domain::ForwardRule& rule) {
    auto [meta, detail] = forward_rule_summary(rule);
    return {.id = rule.id.hyphenated(),
            .title = rule.name,
            .meta = std::move(meta),
            .detail = std::move(detail),
            .command = std::nullopt,
            .flag = false,
            .icon = kestrune_ui_kit::Icon::Tunnel};
}

ListRow known_host_row(const vorlinth_ssh::KnownHostRecord& entry) {
    return {.id = entry.id,
            .title = entry.hosts,
            .meta = entry.key_type + " \u00b7 ",
            .detail = entry.fingerprint,
            .command = std::nullopt,
            .flag = entry.hashed,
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
    const float text_width = std::max(0.0f, rect.max.x - pad - text_x);
    TextJob title = TextJob::simple(row.title, theme.font(13));
    title.sections[0].format.color = theme.text;
    title.wrap = false;
    title.max_rows = 1;
    title.wrap_width = text_width;
    auto title_galley = ui.layout(title);
    painter.text({text_x, rect.min.y + 7}, title_galley);
    if (row.flag) {
        const Rect lock = Rect::from_min_size({text_x + title_galley->size.x + 6, rect.min.y + 9}, {13, 13});
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, lock, kestrune_ui_kit::Icon::Lock, theme.text_subtle);
    }

    TextJob line;
    line.sections.push_back({row.meta, theme.font(12)});
    line.sections.back().format.color = theme.text_muted;
    line.sections.push_back({row.detail, theme.font(12)});
    line.sections.back().format.color = theme.text_subtle;
    line.wrap = false;
    line.max_rows = 1;
    line.wrap_width = text_width;
    painter.text({text_x, rect.min.y + 27}, ui.layout(line));
}

}  // namespace vorlinth_app_widgets
