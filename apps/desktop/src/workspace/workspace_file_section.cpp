/*
 * Exports the current workspace layout to a JSON file and brings such a file back as a new saved
 * configuration. workspace_file_section drives it all: each call polls the file dialogs, draws the
 * two buttons and, while a parsed file waits in pending_import, draws its preview. Import takes
 * two steps, because import_workspace_from only fills pending_import and
 * save_pending_workspace_import turns that into an entry of settings.saved. Between calls the
 * dialogs and the waiting file live in app.workspace_file, and failures end up as text in
 * app.workspace.status_message.
 */
#include "vorlinth_desktop/workspace/workspace_file_section.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_desktop {
namespace {

namespace records = vorlinth_desktop_prefs::workspace;

constexpr float kFileButtonHeight = 30;

// The Korean source text is itself the lookup key, so changing a literal in this code also changes
// which translation is found.
std::string file_text(std::string_view korean) { return vorlinth_i18n::translate_current(korean); }

// Options set in the app state win over the default. value_or evaluates its argument either way,
// so waking() runs even when dialog_options is set.
vorlinth_app_widgets::FileDialogOptions file_dialog_options(DesktopApp& app, ui_toolkit::Ui& ui) {
    return app.workspace_file.dialog_options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ui.ctx()));
}

void file_line(ui_toolkit::Ui& ui, const std::string& text, ui_toolkit::TextFormat format) {
    kestrune_ui_kit::settings::wide_wrapped_label(ui, text, std::move(format));
}

// Holds the untranslated text as a view, so the string behind it must outlive the button_pair
// call; the literals passed here do.
struct FileButton {
    kestrune_ui_kit::ButtonKind kind;
    std::string_view korean;
};

// Two buttons side by side on a row of their own; which were clicked.
std::pair<bool, bool> button_pair(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, std::string_view id,
                                  FileButton first, FileButton second, bool enabled) {
    std::pair<bool, bool> clicked{false, false};
    const ui_toolkit::Rect row = ui.available();
    const ui_toolkit::Rect used =
        ui.child(ui_toolkit::Rect::from_min_size(row.min, {row.width(), kFileButtonHeight}), ui.make_id(id),
                 [&](ui_toolkit::Ui& line) {
                     line.set_horizontal(true);
                     line.set_spacing(8);
                     // Each button is paired with a pointer to its own flag, so one loop draws
                     // both and the second is drawn even when the first was clicked.
                     for (auto [button, out] : {std::pair{first, &clicked.first}, std::pair{second, &clicked.second}})
                         *out = kestrune_ui_kit::button(line, theme, button.kind, {}, file_text(button.korean),
                                                        enabled, kFileButtonHeight)
                                    .clicked;
                 });
    // Claims the full row width and at least the button height in the parent, even if the child
    // reports less, so what follows starts below the buttons.
    ui.allocate({row.width(), std::max(used.height(), kFileButtonHeight)});
    return clicked;
}

// A finished dialog is dropped before its answer is acted on, which frees the buttons again
// whatever the export or import does. An answer without a path ends the dialog and changes nothing
// else.
void poll_workspace_file_dialogs(DesktopApp& app) {
    WorkspaceFileState& state = app.workspace_file;
    if (state.export_dialog) {
        if (const auto answer = state.export_dialog->poll()) {
            state.export_dialog.reset();
            if (answer->path) export_workspace_to(app, *answer->path);
        }
    }
    if (state.import_dialog) {
        if (const auto answer = state.import_dialog->poll()) {
            state.import_dialog.reset();
            if (answer->path) import_workspace_from(app, *answer->path);
        }
    }
}

void file_buttons(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
    WorkspaceFileState& state = app.workspace_file;
    // A dialog already asking is answered first.
    const bool enabled = !state.export_dialog && !state.import_dialog;
    const auto [export_clicked, import_clicked] =
        button_pair(ui, theme, "workspace-file-buttons", {kestrune_ui_kit::ButtonKind::Secondary, "구성 파일 내보내기…"},
                    {kestrune_ui_kit::ButtonKind::Secondary, "구성 파일 가져오기…"}, enabled);
    // enabled is tested again besides being handed to the buttons, so a request still waiting in
    // either optional is not replaced by a new one.
    if (export_clicked && enabled)
        state.export_dialog = vorlinth_app_widgets::FileDialogRequest::save(file_text("작업 공간 내보내기"))
                                  .filter("JSON", {"json"})
                                  .start_at("workspace.json")
                                  .to_native(file_dialog_options(app, ui));
    if (import_clicked && enabled)
        state.import_dialog = vorlinth_app_widgets::FileDialogRequest::open(file_text("작업 공간 가져오기"))
                                  .filter("JSON", {"json"})
                                  .to_native(file_dialog_options(app, ui));
}

// Needs a value in pending_import, which is dereferenced unchecked; workspace_file_section tests
// for it before the call.
void import_preview(DesktopApp& app, ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
    vorlinth_workspace::WorkspaceFile& pending = *app.workspace_file.pending_import;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.add_space(12);
    file_line(ui, fmt::format("{} · {}", file_text("가져오기 미리보기"), pending.name),
              {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    ui.add_space(4);
    (void)kestrune_ui_kit::field::text_edit(
        ui, {.text = pending.name, .id = ui.make_id("workspace-import-name"), .label = file_text("구성 이름")}, theme);
    ui.add_space(4);
    const ui_toolkit::TextFormat line{.size = 12, .color = palette.text_muted};
    // The main window is not in layout.windows, hence the one added: a layout with two further
    // windows shows 3.
    file_line(ui, fmt::format("{} {}", file_text("작업 공간"), pending.layout.windows.size() + 1), line);
    // Counted against the hosts known here, so the same file can give another number on another
    // installation.
    file_line(ui,
              fmt::format("{}: {}", file_text("호스트를 찾을 수 없습니다"),
                          vorlinth_workspace::count_missing_host_areas(pending.layout, app.vault_view.hosts)),
              line);
    file_line(ui, file_text("이벤트 규칙은 비활성으로 가져옵니다. 연결하거나 명령을 실행하지 않습니다."), line);
    ui.add_space(6);
    const auto [save, cancel] =
        button_pair(ui, theme, "workspace-import-buttons", {kestrune_ui_kit::ButtonKind::Primary, "구성으로 저장"},
                    {kestrune_ui_kit::ButtonKind::Secondary, "취소"}, true);
    // A save refused for its name keeps the preview open so the name can be changed. Otherwise
    // either branch empties pending_import and leaves the pending reference above dangling, so
    // nothing after this may read it.
    if (save)
        save_pending_workspace_import(app);
    else if (cancel)
        app.workspace_file.pending_import.reset();
}

}  // namespace

// The fallback name covers two cases: no active configuration, and an active id that no saved
// entry carries any more.
std::string workspace_export_name(const records::Settings& settings) {
    if (settings.active)
        for (const records::SavedLayout& saved : settings.saved)
            if (saved.id == *settings.active) return saved.name;
    return "Workspace";
}

// The window state is stored first, before settings.current is read for the export. Each failure
// leaves its text in status_message and returns; only a finished write clears it.
void export_workspace_to(DesktopApp& app, const std::filesystem::path& path) {
    store_workspace_window_state(app);
    const records::Settings& settings = app.workspace.settings;
    const auto text = vorlinth_workspace::export_workspace_file(workspace_export_name(settings), settings.current,
                                                                desktop_snapshot(app));
    if (!text) {
        app.workspace.status_message = text.error();
        return;
    }
    // The text is complete before the path is touched, so an export that fails earlier leaves an
    // existing file as it was.
    if (const auto written = vorlinth_storage::write_file_atomic(path, *text); !written) {
        app.workspace.status_message = written.error().message();
        return;
    }
    app.workspace.status_message.reset();
}

// Nothing is applied or saved here. Every failure returns before pending_import is assigned, so an
// import already in preview survives a bad second file.
void import_workspace_from(DesktopApp& app, const std::filesystem::path& path) {
    std::optional<std::string>& status = app.workspace.status_message;
    std::error_code error;
    // The error_code overload reports a missing or unreadable file through error instead of
    // throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        status = error.message();
        return;
    }
    if (size > vorlinth_workspace::kWorkspaceFileMaxBytes) {
        status = file_text(vorlinth_workspace::kWorkspaceFileTooLarge);
        return;
    }
    // One byte over the limit is read, so a file that grew since its size
    // was taken is refused by the reader's own size check.
    const auto bytes =
        vorlinth_storage::read_file_limited(path, vorlinth_workspace::kWorkspaceFileMaxBytes + 1, "workspace file");
    if (!bytes) {
        status = bytes.error().message();
        return;
    }
    auto file = vorlinth_workspace::parse_workspace_file(*bytes);
    if (!file) {
        status = std::move(file.error());
        return;
    }
    // Replaces an import still waiting in the preview, together with any name typed for it.
    app.workspace_file.pending_import = std::move(*file);
    status.reset();
}

// Appends the import to the saved configurations and leaves settings.current alone, so the
// workspace on screen does not change. Without a pending import it does nothing.
void save_pending_workspace_import(DesktopApp& app) {
    std::optional<vorlinth_workspace::WorkspaceFile>& pending = app.workspace_file.pending_import;
    if (!pending) return;
    records::Settings& settings = app.workspace.settings;
    auto name = vorlinth_workspace::validate_layout_name(settings, pending->name, std::nullopt);
    if (!name) {
        app.workspace.status_message = file_text(name.error());
        return;
    }
    records::SavedLayout saved;
    // A fresh id makes every import an entry of its own: the same file imported twice gives two
    // entries, and neither overwrites the other.
    saved.id = vorlinth_domain::Uuid::new_v4();
    saved.name = std::move(*name);
    // These moves hollow out the pending file, so they come after the last early return and the
    // reset follows them.
    saved.layout = std::move(pending->layout);
    saved.desktop = std::move(pending->desktop);
    settings.saved.push_back(std::move(saved));
    pending.reset();
}

// Polling comes first so that an answer shows in the same pass: the buttons are enabled again and
// a newly parsed file gets its preview at once.
void workspace_file_section(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    poll_workspace_file_dialogs(app);
    file_buttons(app, ui, theme);
    if (app.workspace_file.pending_import) import_preview(app, ui, theme);
}

}  // namespace vorlinth_desktop
