#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/dialogs/side_dialogs.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/ui.hpp"

// The new-version dialog: what the self-update flow is doing, drawn in the
// kit's modal frame with the release notes, the progress and the footer
// buttons of that state. The flow owns the model, fills the texts every
// frame and carries out the action the dialog hands back.
namespace kestrune_ui_kit::update_dialog {

struct UpdateDialogStatus {
    // A newer release; `can_install` when the program can download and run
    // its installer itself.
    struct Available {
        bool can_install = false;
    };
    // `fraction` is bytes received ÷ total size, read only when the total is
    // known.
    struct Downloading {
        bool progress_known = false;
        float fraction = 0;
    };
    // The installer runs; the program is about to restart.
    struct Installing {};
    // `has_download` when a downloaded installer file exists.
    struct Failed {
        std::string message{};
        bool has_download = false;
    };
    std::variant<Available, Downloading, Installing, Failed> value{Available{}};
};

struct UpdateDialogModel {
    std::optional<ui_toolkit::TextureId> icon{};  // none: a glyph tile in the version row
    std::string notes{};                          // empty: no notes section
    std::string install_note{};                   // shown while an installable release is offered
    UpdateDialogStatus status{};

    // Replaces the status as a whole (an old failure message goes with it).
    void set_status(UpdateDialogStatus next) { status = std::move(next); }
};

// Translated by the caller each frame; the dialog only places them.
struct UpdateDialogTexts {
    std::string title{};            // "새 버전 {0} 이 있습니다"
    std::string current_version{};  // "지금 버전 {0}"
    std::string details{};          // "자세히 보기"
    std::string install{};          // "지금 설치"
    std::string later{};            // "나중에"
    std::string downloading{};      // "내려받는 중… {0}%"
    std::string installing{};       // "설치하는 중… 곧 다시 시작합니다"
    std::string open_page{};        // "내려받기 페이지 열기"
    std::string open_download{};    // "내려받은 파일 열기"
    std::string close{};            // "닫기"
    std::string product_name{};     // "VORLINTH"
    std::string new_version{};
    std::string notes_heading{};  // "바뀐 점"
};

enum class UpdateDialogAction : std::uint8_t {
    Install = 0,
    Later = 1,
    Details = 2,
    OpenPage = 3,
    OpenDownload = 4,
    Close = 5,
    None = 255,
};

struct UpdateDialogButton {
    std::string label{};
    std::string id{};  // hashed into the widget id under the dialog's
    ButtonKind kind = ButtonKind::Secondary;
    bool enabled = true;
    UpdateDialogAction action = UpdateDialogAction::None;
};

// The footer of the status, first button in the primary style (except
// while downloading, whose only button is secondary).
std::vector<UpdateDialogButton> buttons(const UpdateDialogModel& model, const UpdateDialogTexts& texts);

// What closing the frame (its close button, Escape) means in a status:
// postponing an offer or a download, closing a failure, nothing while the
// installer runs.
UpdateDialogAction dismissal_action(const UpdateDialogStatus& status);

// The measures one frame lays the dialog out with, in points.
struct UpdateDialogSizes {
    float content_width = 0;    // the dialog's width
    float install_note = 0;     // the install note and the space below it; 0 without
    float footer = 0;           // the footer band
    float status_allowance = 0;  // the progress bar or failure box
    float notes = 0;            // handed to the notes area, which scrolls past it - 18
};

// From the screen (the UI's whole available rectangle) and the model.
UpdateDialogSizes sizes(ui_toolkit::Ui& ui, const UpdateDialogModel& model, const UpdateDialogTexts& texts,
                        const WidgetTheme& theme, ui_toolkit::Rect screen);

// The version row, the progress or failure box and the notes.
void body(ui_toolkit::Ui& ui, const WidgetTheme& theme, const UpdateDialogTexts& texts,
          const UpdateDialogStatus& status, std::optional<ui_toolkit::TextureId> icon, std::string_view notes,
          const UpdateDialogSizes& sizes);

// The failure box's row: the warning icon and the message in `danger`.
void failure_row(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view message);

// One bar as wide as the region and 6 points high: filled to `fraction`
// (clamped to 0..1) when `determinate`, else a segment that sweeps across
// every 1.6 seconds (none with reduced motion: the bare track).
void progress_bar(ui_toolkit::Ui& ui, Color track, Color fill, bool determinate, float fraction);

// The app's two values the frame takes unchanged.
struct UpdateDialogFrame {
    float top_inset = 0;
    std::optional<ui_toolkit::Order> layer{};
};

// One frame of the dialog while the model exists; the action of the footer
// button clicked, of closing the frame, or none. The rectangles of the
// version row and of the "details" button are left in the context's memory
// under `version_row_key` and `details_key`.
UpdateDialogAction show(ui_toolkit::Ui& ui, const UpdateDialogModel& model, const WidgetTheme& theme,
                        const UpdateDialogTexts& texts, const UpdateDialogFrame& frame = {});

ui_toolkit::Id dialog_id();
ui_toolkit::Id version_row_key();
ui_toolkit::Id details_key();

}  // namespace kestrune_ui_kit::update_dialog
