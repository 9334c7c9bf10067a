#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"
#include "vorlinth_triggers/trigger_import.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The export's and the import's file dialogs while they are open. The
// answer is taken in a later frame; the frame never waits for it.
struct TriggerFileDialogs {
    std::optional<vorlinth_app_widgets::FileDialog> export_dialog;
    std::optional<vorlinth_app_widgets::FileDialog> import_dialog;
    // "찾아보기…" of a rule's script, and the rule it is for.
    std::optional<vorlinth_app_widgets::FileDialog> script_dialog;
    vorlinth_domain::Uuid script_rule;
    // Tests: how the dialogs are shown (none: the system's, waking the window).
    std::optional<vorlinth_app_widgets::FileDialogOptions> options;
};

// "내보내기" and "가져오기": ask for a file. A dialog already open is
// replaced.
void run_trigger_export(DesktopApp& app, ui_toolkit::Ui& ui);
void run_trigger_import(DesktopApp& app, ui_toolkit::Ui& ui);
// Takes the dialogs' answers (the script's too); a cancelled one does
// nothing.
void poll_trigger_file_dialogs(DesktopApp& app);

// Every rule into the export file at `path`, and the toast saying how it
// went.
void export_triggers_to(DesktopApp& app, const std::filesystem::path& path);
// The file at `path` into the preview (replacing an open one), or one
// error toast leaving the preview as it was. A file over 1 MiB is refused
// from its size alone.
void import_triggers_from(DesktopApp& app, const std::filesystem::path& path);

// The preview's bar: how many rows are ticked and whether they fit.
struct TriggerImportBar {
    std::size_t checked = 0;
    std::size_t rows = 0;
    std::size_t free = 0;  // rules that may still be added
    bool can_import = false;
    bool over_cap = false;
};
TriggerImportBar trigger_import_bar(std::span<const vorlinth_triggers::TriggerImportRow> rows, std::size_t rules);

// Import: the ticked rows' rules (at most what fits) appended off, in row
// order, the selection cleared and a toast counting them. Cancel drops the
// preview.
void apply_trigger_import(DesktopApp& app);
void cancel_trigger_import(DesktopApp& app);

// The preview in the rule table's place while rows are pending.
void show_trigger_import_preview(ui_toolkit::Ui& ui, DesktopApp& app, const TriggerPageColors& colors);

}  // namespace vorlinth_desktop
