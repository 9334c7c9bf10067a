#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_app_widgets {

// One row of the library pages' collection list.
struct ListRow {
    std::string id;
    std::string title;
    // Carries its own trailing separator when a detail follows.
    std::string meta;
    std::string detail;
    // A row with a command offers the run and type-into-terminal actions.
    std::optional<std::string> command;
    // Snippet and forward rows: off; known-host rows: the host field is hashed.
    bool flag = false;
    kestrune_ui_kit::Icon icon = kestrune_ui_kit::Icon::Snippet;
};

// The kind label with its " · " and the bind (and target) address, in the
// current UI language.
std::pair<std::string, std::string> forward_rule_summary(const vorlinth_domain::ForwardRule& rule);

ListRow snippet_row(const vorlinth_domain::Snippet& snippet);
ListRow forward_rule_row(const vorlinth_domain::ForwardRule& rule);
ListRow known_host_row(const vorlinth_ssh::KnownHostRecord& entry);

std::vector<ListRow> snippet_rows(std::span<const vorlinth_domain::Snippet> snippets);
std::vector<ListRow> forward_rule_rows(std::span<const vorlinth_domain::ForwardRule> rules);
std::vector<ListRow> known_host_rows(std::span<const vorlinth_ssh::KnownHostRecord> entries);

struct ListRowState {
    bool selected = false;
    bool hovered = false;
};

// Paints a row into `rect`: icon, title, then the meta and detail texts on
// the line below; a hashed known host shows a lock after its title.
void paint_list_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, ui_toolkit::Rect rect,
                    const ListRow& row, ListRowState state);

}  // namespace vorlinth_app_widgets
