// Moving rules between installations: the export file written where the
// user chose, a chosen file read into the import preview, and the preview
// whose ticked rows are appended switched off. The file dialogs answer in a
// later frame; the frame never waits for them.
#include "vorlinth_desktop/triggers/trigger_transfer.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_script_panel.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_triggers/portable.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/scope.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"

namespace vorlinth_desktop {

namespace {

using ui_toolkit::Rect;

std::string transfer_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Pairs ids with names as the vault view has them now. Export and import both build it when they
// need it, so a host or group renamed in between is seen under its current name.
vorlinth_triggers::NameTables transfer_name_tables(const DesktopApp& app) {
    vorlinth_triggers::NameTables names;
    for (const auto& host : app.vault_view.hosts)
        names.hosts.push_back({host.id, host.name});
    for (const auto& group : app.vault_view.groups)
        names.groups.push_back({group.id, group.name});
    return names;
}

// Options set on the app's dialog state take precedence; otherwise the dialog gets ones made from
// the ui's context.
vorlinth_app_widgets::FileDialogOptions transfer_dialog_options(DesktopApp& app, ui_toolkit::Ui& ui) {
    return app.trigger_dialogs.options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx()));
}

void transfer_import_failed(DesktopApp& app, std::string reason) {
    app.toasts().push(kestrune_ui_kit::ToastLevel::Error, transfer_text("가져오지 못했습니다"), std::move(reason));
}

// One row: the check box with the rule's name, its condition and scope,
// and a line per note.
void show_trigger_import_row(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors,
                             vorlinth_triggers::TriggerImportRow& row, float width) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const Rect line = ui.allocate({width, 24});
    // Starts at the line's left edge and is moved to the check box's right edge inside the child,
    // so the facts begin after the rule's name however long it is.
    float after_box = line.min.x;
    ui.child(line, ui.make_id("check"), [&](ui_toolkit::Ui& inner) {
        // The box is bound directly to row.selected, so a tick is kept in the pending import
        // itself and counted when the bar is next worked out.
        after_box = kestrune_ui_kit::choice::checkbox(inner, theme, row.selected, row.rule.name).rect.max.x;
    });
    const std::string facts =
        transfer_text(vorlinth_triggers::condition_kind_label(row.rule.condition.kind())) + " · " +
        vorlinth_triggers::scope_label(row.rule.scope, app.vault_view.hosts, app.vault_view.groups);
    auto job = ui_toolkit::TextJob::simple(facts, {.size = 12, .color = colors.secondary});
    // The facts stay on a single row, limited to what the name leaves free. In a line ending at
    // 400 with the check box ending at 150, that is 400 - 150 - 12 = 238; a long name still leaves
    // a width of 8.
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(line.max.x - after_box - 12, 8.0f);
    auto galley = ui.layout(job);
    auto painter = ui.painter();
    painter.text({after_box + 12, line.center().y - galley->size.y / 2}, galley);
    // Each note takes 18 units under the 24 of the main line. show_trigger_import_preview reserves
    // its slots by the same figures, so a change here has to be made there too.
    for (const auto note : row.notes) {
        const std::string text = "    · " + transfer_text(vorlinth_triggers::trigger_import_note_text(note));
        const Rect at = ui.allocate({width, 18});
        auto note_galley = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 12, .color = colors.warning}));
        painter.text({at.min.x, at.center().y - note_galley->size.y / 2}, note_galley);
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, at);
    }
}

// The counter, Import, Cancel and the cap warning; what was pressed.
struct TriggerImportBarPress {
    // Both stay false in a frame without a click.
    bool import = false;
    bool cancel = false;
};
// Draws the bar and reports the press without acting on it. The caller still has rows to draw from
// the pending import, so it carries out the press afterwards.
TriggerImportBarPress show_trigger_import_bar(ui_toolkit::Ui& ui, const TriggerImportBar& bar,
                                              const TriggerPageColors& colors, Rect row) {
    TriggerImportBarPress press;
    const auto language = vorlinth_i18n::current_language();
    const std::string counter = vorlinth_i18n::translate_fmt(language, "가져올 규칙 {0} / {1}", bar.checked, bar.rows);
    auto counter_galley = ui.layout(ui_toolkit::TextJob::simple(counter, {.size = 13, .color = colors.text}));
    // y is the centre line of the 28-unit bar; text and buttons are placed around it by half their
    // height.
    const float y = row.min.y + 14;
    auto painter = ui.painter();
    float x = row.min.x;
    painter.text({x, y - counter_galley->size.y / 2}, counter_galley);
    ui.describe(ui.make_id("trigger-import-counter"), ui_toolkit::AccessRole::Label, counter,
                Rect::from_min_size({x, y - counter_galley->size.y / 2}, counter_galley->size));
    x += counter_galley->size.x + 10;
    // Captures x by reference and moves it past each button, so the order of calls is the order
    // from left to right, and the warning starts where the last button ended.
    const auto button = [&](std::string_view salt, vorlinth_app_widgets::ButtonStyle style,
                            vorlinth_app_widgets::AppIcon icon, const std::string& label, bool enabled) {
        const ui_toolkit::Vec2 size =
            vorlinth_app_widgets::icon_text_button_size(ui, icon != vorlinth_app_widgets::AppIcon::None, label);
        const Rect slot = Rect::from_min_size({x, y - 14}, {size.x, 28});
        x = slot.max.x + 8;
        bool clicked = false;
        // The salt gives each button its own id under the shared one, so their interaction states
        // do not mix.
        ui.child(slot, ui_toolkit::Id::from("trigger-import-bar").with(salt), [&](ui_toolkit::Ui& inner) {
            const auto response = vorlinth_app_widgets::icon_text_button(inner, style, icon, label, enabled, 28);
            if (!enabled) inner.mark_access_disabled(response.id);
            // A click counts only while the button is enabled, whatever the widget reports for a
            // disabled one.
            clicked = response.clicked && enabled;
        });
        return clicked;
    };
    press.import = button("import", vorlinth_app_widgets::ButtonStyle::Secondary,
                          vorlinth_app_widgets::AppIcon::Download, transfer_text("가져오기"), bar.can_import);
    press.cancel = button("cancel", vorlinth_app_widgets::ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                          transfer_text("취소"), true);
    // This covers having more rows ticked than there is room for; the Import button is disabled at
    // the same time, and the text explains why by giving the number still free.
    if (bar.over_cap) {
        const std::string warning = vorlinth_i18n::translate_fmt(
            language, "규칙은 {0}개까지입니다. 더 넣을 수 있는 수: {1}", vorlinth_triggers::limits::kMaxRules, bar.free);
        auto job = ui_toolkit::TextJob::simple(warning, {.size = 12, .color = colors.warning});
        // The warning wraps in what is left of the bar, but not narrower than 80 units, so in a
        // tight pane it can run past the bar's right edge.
        job.wrap_width = std::max(row.max.x - x, 80.0f);
        auto galley = ui.layout(job);
        painter.text({x, y - galley->size.y / 2}, galley);
        ui.describe(ui.make_id("trigger-import-warning"), ui_toolkit::AccessRole::Label, warning,
                    Rect::from_min_size({x, y - galley->size.y / 2}, galley->size));
    }
    return press;
}

}  // namespace

// This opens the save dialog and no more. The rules are gathered in export_triggers_to once a path
// comes back, so edits made while the dialog is open are part of the file.
void run_trigger_export(DesktopApp& app, ui_toolkit::Ui& ui) {
    app.trigger_dialogs.export_dialog =
        vorlinth_app_widgets::FileDialogRequest::save(transfer_text("이벤트 트리거 내보내기…"))
            .filter(transfer_text("이벤트 트리거"), {"json"})
            .start_at(std::string(vorlinth_triggers::kExportFileName))
            .to_native(transfer_dialog_options(app, ui));
}

void run_trigger_import(DesktopApp& app, ui_toolkit::Ui& ui) {
    app.trigger_dialogs.import_dialog =
        vorlinth_app_widgets::FileDialogRequest::open(transfer_text("이벤트 트리거 가져오기…"))
            .filter(transfer_text("이벤트 트리거"), {"json"})
            .to_native(transfer_dialog_options(app, ui));
}

// Meant to be called again and again: a dialog without an answer yet is left in place for the next
// call. One that has answered is dropped before the answer is handled, so each answer is acted on
// once. An answer without a path does nothing.
void poll_trigger_file_dialogs(DesktopApp& app) {
    auto& dialogs = app.trigger_dialogs;
    if (dialogs.export_dialog) {
        if (const auto answer = dialogs.export_dialog->poll()) {
            dialogs.export_dialog.reset();
            if (answer->path) export_triggers_to(app, *answer->path);
        }
    }
    if (dialogs.import_dialog) {
        if (const auto answer = dialogs.import_dialog->poll()) {
            dialogs.import_dialog.reset();
            if (answer->path) import_triggers_from(app, *answer->path);
        }
    }
    if (dialogs.script_dialog) {
        if (const auto answer = dialogs.script_dialog->poll()) {
            dialogs.script_dialog.reset();
            // script_rule was stored by browse_trigger_script when this dialog was opened, and
            // names the rule the path is meant for.
            if (answer->path) take_trigger_script_pick(app, dialogs.script_rule, *answer->path);
        }
    }
}

void export_triggers_to(DesktopApp& app, const std::filesystem::path& path) {
    const auto& rules = app.triggers.store.triggers;
    const std::string title = transfer_text("이벤트 트리거");
    // Returns nothing, which lets the steps below report and leave in one statement.
    const auto failed = [&](const std::string& error) {
        app.toasts().push(kestrune_ui_kit::ToastLevel::Error, title, transfer_text("내보내지 못했습니다") + ": " + error);
    };
    // The rules are turned into bytes first; if that fails the function returns before the chosen
    // path is touched.
    const auto bytes = vorlinth_triggers::export_trigger_rules(rules, transfer_name_tables(app));
    if (!bytes) return failed(vorlinth_triggers::triggers_error_text(bytes.error()));
    if (const auto written = vorlinth_storage::write_file_atomic(path, *bytes); !written)
        return failed(vorlinth_i18n::user_error_text(written.error()));
    app.toasts().push(kestrune_ui_kit::ToastLevel::Info, title,
                      vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "규칙 {0}개를 내보냈습니다",
                                                   rules.size()));
}

// Each step can end the import with a toast. pending_import is assigned after all of them have
// succeeded, so a failed attempt leaves a preview that is already open as it was.
void import_triggers_from(DesktopApp& app, const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code reports a missing or unreadable file through error instead
    // of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return transfer_import_failed(app, vorlinth_i18n::user_error_text(vorlinth_domain::IoError::from_code(error)));
    // A file over the limit is turned away before it is read; one of exactly kImportMaxBytes goes
    // on. The limit is passed to the read as well, since the file can change size between the two
    // calls.
    if (size > vorlinth_triggers::kImportMaxBytes)
        return transfer_import_failed(
            app, transfer_text(vorlinth_triggers::trigger_import_error_text(vorlinth_triggers::TriggerImportError::TooLarge)));
    const auto bytes = vorlinth_storage::read_file_limited(path, vorlinth_triggers::kImportMaxBytes, "trigger export file");
    if (!bytes) return transfer_import_failed(app, vorlinth_i18n::user_error_text(bytes.error()));
    auto rows = vorlinth_triggers::parse_trigger_import(*bytes, transfer_name_tables(app));
    if (!rows) return transfer_import_failed(app, transfer_text(vorlinth_triggers::trigger_import_error_text(rows.error())));
    // Replaces any earlier preview, along with the ticks made in it.
    app.triggers.pending_import = std::move(*rows);
    // The rules, not the history, show once the preview closes.
    app.triggers.full_history_open = false;
}

// Used both for drawing the bar and for applying the import, so the two follow the same limits.
// For a cap of 100 with 97 rules and 5 ticked rows, free is 3, can_import is false and over_cap is
// true.
TriggerImportBar trigger_import_bar(std::span<const vorlinth_triggers::TriggerImportRow> rows, std::size_t rules) {
    const std::size_t cap = vorlinth_triggers::limits::kMaxRules;
    TriggerImportBar bar;
    bar.rows = rows.size();
    bar.checked = static_cast<std::size_t>(std::ranges::count_if(rows, &vorlinth_triggers::TriggerImportRow::selected));
    // The sizes are unsigned, so the comparison comes first: a store already at or above the cap
    // gives 0 instead of wrapping to a huge number.
    bar.free = rules >= cap ? 0 : cap - rules;
    // With nothing ticked this is false and so is over_cap: Import is disabled without a warning.
    bar.can_import = bar.checked >= 1 && bar.checked <= bar.free;
    bar.over_cap = bar.checked > bar.free;
    return bar;
}

// Does nothing without a pending import, so a repeated call cannot add the same rules twice.
void apply_trigger_import(DesktopApp& app) {
    auto& state = app.triggers;
    if (!state.pending_import) return;
    // The rows are moved out before the reset, which ends the preview. Any reference into
    // pending_import held by a caller is invalid from here on.
    auto rows = std::move(*state.pending_import);
    state.pending_import.reset();
    // The room is worked out once, before the loop, from the store as it is now. bar.free
    // therefore stays fixed while the store grows, and added is what counts against it.
    const TriggerImportBar bar = trigger_import_bar(rows, state.store.triggers.size());
    std::size_t added = 0;
    for (auto& row : rows) {
        // The cap holds here too, without relying on the button having been disabled. With room
        // for 3 and 5 rows ticked, the first 3 ticked ones are added in their order and the others
        // dropped.
        if (!row.selected || added >= bar.free) continue;
        // Switched off whatever the file said, so an imported rule does not start working until
        // the user turns it on.
        row.rule.enabled = false;
        // Appending can move the store's vector to new memory, so references to its rules must not
        // be kept across this function.
        state.store.triggers.push_back(std::move(row.rule));
        ++added;
    }
    state.selected_rule.reset();
    app.toasts().push(kestrune_ui_kit::ToastLevel::Info, transfer_text("이벤트 트리거"),
                      vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "규칙 {0}개를 꺼진 채로 가져왔습니다",
                                                   added));
}

void cancel_trigger_import(DesktopApp& app) {
    app.triggers.pending_import.reset();
}

// Requires a pending import, which is dereferenced without a test. The bar is worked out and drawn
// before the rows, so a tick made in this frame shows in the counter from the next one.
void show_trigger_import_preview(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors) {
    auto& rows = *app.triggers.pending_import;
    const Rect pane = ui.max_rect();
    const TriggerImportBar bar = trigger_import_bar(rows, app.triggers.store.triggers.size());
    const TriggerImportBarPress press = show_trigger_import_bar(ui, bar, colors, Rect::from_min_size(pane.min, {pane.width(), 28}));
    float y = pane.min.y + 28 + 8;
    auto hint_job = ui_toolkit::TextJob::simple(
        transfer_text("가져온 규칙은 모두 꺼진 채로 들어옵니다. 확인한 뒤 체크를 켜세요."), {.size = 12, .color = colors.muted});
    hint_job.wrap_width = pane.width();
    auto hint = ui.layout(hint_job);
    ui.painter().text({pane.min.x, y}, hint);
    y += hint->size.y + 8;
    float content = 0;
    // Adds up the scroll height in advance: 24 per row, 18 per note and a gap of 2, so a row with
    // two notes counts 62. The loop below uses the same figures; if they differed, the end of the
    // list would be cut off or followed by empty space.
    for (const auto& row : rows)
        content += 24 + 18 * static_cast<float>(row.notes.size()) + 2;
    // In a pane too short for the bar and the hint, the bottom is held at y, which gives a list of
    // zero height and not a negative one.
    const Rect list{{pane.min.x, y}, {pane.max.x, std::max(y, pane.max.y)}};
    ui.scroll_area(ui_toolkit::Id::from("trigger-import-rows"), list, {list.width(), content}, 16,
                   [&](ui_toolkit::Ui& body) {
                       body.set_spacing(0);
                       const float width = list.width() - 12;
                       for (std::size_t i = 0; i < rows.size(); ++i) {
                           const Rect slot = body.available();
                           const float height = 24 + 18 * static_cast<float>(rows[i].notes.size());
                           // The id comes from the row's index, so rules with the same name still
                           // have separate check boxes.
                           body.child(Rect::from_min_size(slot.min, {width, height}),
                                      ui_toolkit::Id::from("trigger-import-row").with(static_cast<std::uint64_t>(i)),
                                      [&](ui_toolkit::Ui& cell) {
                                          cell.set_spacing(0);
                                          show_trigger_import_row(cell, app, colors, rows[i], width);
                                      });
                           // Takes up the slot the child was drawn in, so the next turn's
                           // available area begins below it.
                           body.allocate({width, height});
                           body.add_space(2);
                       }
                   });
    ui.mark_used(pane);
    // This has to stay last: both calls reset pending_import, which rows refers to.
    if (press.import)
        apply_trigger_import(app);
    else if (press.cancel)
        cancel_trigger_import(app);
}

}  // namespace vorlinth_desktop
