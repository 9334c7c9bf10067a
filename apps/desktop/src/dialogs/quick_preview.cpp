// The SFTP quick preview window at the end of the frame.
#include "vorlinth_desktop/dialogs/quick_preview.hpp"

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

constexpr std::size_t kPreviewCopy = 0;

// The title names the file; the body's caption gives its whole path.
std::string quick_preview_file_name(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos || cut + 1 == path.size()) return std::string(path);
    return std::string(path.substr(cut + 1));
}

}  // namespace

void run_sftp_quick_preview(ui_toolkit::Ui& ui, std::optional<QuickPreview>& preview) {
    if (!preview) return;
    using kestrune_ui_kit::ButtonKind;
    using kestrune_ui_kit::dialog::ButtonRole;
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("sftp-quick-preview");
    o.head = {.title = quick_preview_file_name(preview->title), .close_label = dialog_text("닫기 (Esc)")};
    o.size_mode = kestrune_ui_kit::dialog::SizeMode::UserSized;
    o.width = 720;
    o.height = 520;
    o.min_width = 360;
    o.min_height = 280;
    o.grip_label = dialog_text("창 크기 조절");
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.buttons = {{.label = dialog_text("복사"),
                  .kind = ButtonKind::Secondary,
                  .role = ButtonRole::Leading,
                  .enabled = !preview->binary},
                 {.label = dialog_text("닫기"), .kind = ButtonKind::Primary, .role = ButtonRole::Submit}};
    FilePreviewBody body{.caption = preview->title, .text = preview->text, .truncated = preview->truncated};
    // A binary file's text is already its notice, with the count of bytes
    // read: the notice is shown in place of the content.
    if (preview->binary) body.not_text_message = preview->text;
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(ui, o, theme, [&](ui_toolkit::Ui& b) { file_preview_dialog_body(b, body); });
    if (r.chosen == kPreviewCopy) {
        if (!preview->binary) ui.copy_text(preview->text);
    } else if (r.chosen || r.close_requested) {
        preview.reset();
    }
}

}  // namespace vorlinth_desktop::dialogs
