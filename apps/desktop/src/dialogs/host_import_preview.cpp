#include "vorlinth_desktop/dialogs/host_import_preview.hpp"

#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/check_box.hpp"
#include "kestrune_ui_kit/choice.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/focus.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kImportRowHeight = 40;
constexpr float kImportListMaxHeight = 220;
constexpr float kImportWarningLine = 18;
constexpr float kImportWarningsMaxHeight = 96;
constexpr float kImportVaultWidth = 200;

void import_count_and_vault(Ui& ui, HostImportPreviewState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect row = ui.allocate({ui.available().width(), 34});
    const std::string count =
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개", state.hosts.size());
    auto count_g = ui.layout(ui_toolkit::TextJob::simple(
        count, {.size = 13, .weight = ui_toolkit::FontWeight::Medium, .color = palette.text}));
    auto p = ui.painter();
    p.text({row.min.x, row.center().y - count_g->size.y / 2}, count_g);
    ui.describe(ui.make_id("import-count"), ui_toolkit::AccessRole::Label, count, row);
    if (state.vaults.empty()) return;
    const float box_left = row.max.x - std::min(kImportVaultWidth, row.width() / 2);
    const std::string vault_label = dialog_text("볼트");
    auto label_g = ui.layout(ui_toolkit::TextJob::simple(vault_label, {.size = 12.5f, .color = palette.text_muted}));
    const Rect label_rect =
        Rect::from_min_size({box_left - 8 - label_g->size.x, row.center().y - label_g->size.y / 2}, label_g->size);
    p.text(label_rect.min, label_g);
    ui.describe(ui.make_id("import-vault-label"), ui_toolkit::AccessRole::Label, vault_label, label_rect);
    std::vector<std::string> names;
    for (const auto& vault : state.vaults)
        names.push_back(vault.name);
    state.target_vault = std::min(state.target_vault, names.size() - 1);
    const bool enabled = ui.enabled();
    ui.scope(ui.make_id("import-vault-scope"), {{box_left, row.min.y}, row.max}, ui.clip_rect(), [&](Ui& box) {
        box.set_enabled(enabled);
        if (const auto pick = vorlinth_app_widgets::form_dropdown(box, ui_toolkit::Id::from("import-target-vault"),
                                                                  names[state.target_vault], names, box_left))
            state.target_vault = *pick;
    });
}

void import_host_row(Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, HostImportPreviewState& state,
                     std::size_t index) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto& host = state.hosts[index];
    const Rect row = ui.allocate({ui.available().width(), kImportRowHeight});
    const ui_toolkit::Id row_id = salted_id("host-import-row", host.id);
    ui.scope(
        row_id, Rect::from_min_size({row.min.x + 8, row.min.y}, {20, row.height()}), ui.clip_rect(),
        [&, enabled = ui.enabled()](Ui& cell) {
            cell.set_enabled(enabled);
            bool value = state.selected[index];
            if (kestrune_ui_kit::choice::bare_checkbox(cell, theme, value, host.name, row.height(), enabled).changed)
                state.selected[index] = value;
        });
    auto p = ui.painter();
    p.set_clip(row.intersect(p.clip()));
    const float text_left = row.min.x + 38;
    ui_toolkit::TextJob name_job = ui_toolkit::TextJob::simple(
        host.name, {.size = 13, .weight = ui_toolkit::FontWeight::Medium, .color = palette.text});
    name_job.wrap = false;
    auto name_g = ui.layout(name_job);
    p.text({text_left, row.min.y + 3}, name_g);
    ui_toolkit::TextJob line_job = ui_toolkit::TextJob::simple(vorlinth_app_widgets::host_connection_line(host),
                                                               {.size = 11.5f, .color = palette.text_muted});
    line_job.wrap = false;
    auto line_g = ui.layout(line_job);
    p.text({text_left, row.min.y + 4 + name_g->size.y}, line_g);
    ui.describe(row_id.with("line"), ui_toolkit::AccessRole::Label, vorlinth_app_widgets::host_connection_line(host),
                Rect::from_min_size({text_left, row.min.y + 4 + name_g->size.y}, line_g->size));
    if (index + 1 < state.hosts.size())
        p.line({row.min.x + 8, row.max.y - 0.5f}, {row.max.x - 8, row.max.y - 0.5f},
               {.width = 1, .color = palette.border});
}

void import_host_list(Ui& ui, HostImportPreviewState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const float content = kImportRowHeight * static_cast<float>(state.hosts.size());
    const Rect frame =
        ui.allocate({ui.available().width(), std::clamp(content, kImportRowHeight, kImportListMaxHeight) + 2});
    ui.painter().rect(frame, 6, palette.bg_inset, {.width = 1, .color = palette.border});
    const Rect inner = frame.expand(-1);
    ui.scroll_rows(ui_toolkit::Id::from("host-import-list"), inner, kImportRowHeight, state.hosts.size(),
                   [&](Ui& rows, std::size_t first, std::size_t last) {
                       for (std::size_t i = first; i < last; ++i)
                           import_host_row(rows, theme, state, i);
                   });
}

void import_warnings(Ui& ui, const HostImportPreviewState& state) {
    if (state.warnings.empty()) return;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float content = kImportWarningLine * static_cast<float>(state.warnings.size());
    const Rect area = ui.allocate({ui.available().width(), std::min(content, kImportWarningsMaxHeight)});
    ui.scroll_rows(ui_toolkit::Id::from("host-import-warnings"), area, kImportWarningLine, state.warnings.size(),
                   [&](Ui& rows, std::size_t first, std::size_t last) {
                       for (std::size_t i = first; i < last; ++i) {
                           const Rect line = rows.allocate({rows.available().width(), kImportWarningLine});
                           ui_toolkit::TextJob job =
                               ui_toolkit::TextJob::simple(state.warnings[i], {.size = 12, .color = palette.warning});
                           job.wrap = false;
                           auto g = rows.layout(job);
                           rows.painter().text({line.min.x, line.center().y - g->size.y / 2}, g);
                           rows.describe(rows.make_id(std::to_string(i)), ui_toolkit::AccessRole::Label,
                                         state.warnings[i], line);
                       }
                   });
}

}  // namespace

HostImportPreviewState host_import_preview_state(std::vector<vorlinth_domain::Host> hosts,
                                                 std::vector<std::string> warnings,
                                                 std::vector<ImportTargetVault> vaults) {
    HostImportPreviewState state{
        .hosts = std::move(hosts), .warnings = std::move(warnings), .vaults = std::move(vaults)};
    state.selected.assign(state.hosts.size(), true);
    return state;
}

std::size_t selected_import_count(const HostImportPreviewState& state) {
    return static_cast<std::size_t>(std::count(state.selected.begin(), state.selected.end(), true));
}

std::vector<vorlinth_domain::Host> selected_import_hosts(const HostImportPreviewState& state) {
    std::vector<vorlinth_domain::Host> chosen;
    for (std::size_t i = 0; i < state.hosts.size() && i < state.selected.size(); ++i)
        if (state.selected[i]) chosen.push_back(state.hosts[i]);
    return chosen;
}

void host_import_preview(Ui& ui, bool enabled, HostImportPreviewState& state) {
    state.selected.resize(state.hosts.size(), true);
    const bool was_enabled = ui.enabled();
    ui.set_enabled(was_enabled && enabled);
    import_count_and_vault(ui, state);
    ui.add_space(4);
    bool all = !state.hosts.empty() && selected_import_count(state) == state.hosts.size();
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (kestrune_ui_kit::choice::checkbox(ui, theme, all, dialog_text("모두 선택")).changed)
        state.selected.assign(state.hosts.size(), all);
    ui.add_space(4);
    import_host_list(ui, state);
    ui.add_space(6);
    import_warnings(ui, state);
    ui.set_enabled(was_enabled);
}

HostExchangeAnswer host_exchange_modal(Ui& ui, HostExchangeBody body, HostImportPreviewState* preview,
                                       bool job_running) {
    using kestrune_ui_kit::ButtonKind;
    using kestrune_ui_kit::dialog::ButtonRole;
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("host-exchange-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("host-exchange-cancel"));
    const bool importing = preview && !body.export_mode;
    if (importing) body.preview = [preview](Ui& list) { host_import_preview(list, true, *preview); };
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("host-exchange-modal");
    o.head = {.title = dialog_text(body.export_mode ? "호스트 내보내기…" : "호스트 가져오기…"),
              .close_label = dialog_text("닫기 (Esc)")};
    o.width = 560;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    if (importing)
        o.buttons.push_back({.label = dialog_text("가져오기"),
                             .kind = ButtonKind::Primary,
                             .role = ButtonRole::Submit,
                             .enabled = selected_import_count(*preview) > 0 && !job_running});
    o.buttons.push_back({.label = dialog_text("찾아보기…"),
                         .kind = importing ? ButtonKind::Secondary : ButtonKind::Primary,
                         .role = ButtonRole::Trailing,
                         .enabled = !job_running});
    o.buttons.push_back({.label = dialog_text("취소"),
                         .id = ui_toolkit::Id::from("host-exchange-cancel"),
                         .kind = ButtonKind::Secondary,
                         .role = ButtonRole::Trailing});
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r =
        kestrune_ui_kit::dialog::open(ui, o, theme, [&](Ui& inner) { host_exchange_dialog_body(inner, body); });
    if (r.close_requested) return HostExchangeAnswer::Cancel;
    if (!r.chosen) return HostExchangeAnswer::Open;
    const std::size_t chosen = *r.chosen - (importing ? 1 : 0);
    if (importing && *r.chosen == 0)
        return o.buttons[0].enabled ? HostExchangeAnswer::Import : HostExchangeAnswer::Open;
    if (chosen == 0) return job_running ? HostExchangeAnswer::Open : HostExchangeAnswer::Browse;
    return HostExchangeAnswer::Cancel;
}

}  // namespace vorlinth_desktop::dialogs
