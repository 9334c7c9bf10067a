// The SFTP quick preview window at the end of the frame.
#include "vorlinth_desktop/dialogs/quick_preview.hpp"

#include "dialog_box.hpp"
#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

constexpr std::size_t kPreviewCopy = 0;

}  // namespace

void run_sftp_quick_preview(ui_toolkit::Ui& ui, std::optional<QuickPreview>& preview) {
    if (!preview) return;
    using kestrune_ui_kit::ButtonKind;
    using kestrune_ui_kit::dialog::ButtonRole;
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from("sftp-quick-preview");
    o.head = {.title = preview->title, .close_label = dialog_text("닫기 (Esc)")};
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
    FilePreviewBody body{.text = preview->text, .truncated = preview->truncated};
    if (preview->binary)
        body.not_text_message = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                             "이진 파일 · 미리 보기 {0} 바이트", preview->text.size());
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(ui, o, theme, [&](ui_toolkit::Ui& b) { file_preview_dialog_body(b, body); });
    if (r.chosen == kPreviewCopy) {
        if (!preview->binary) ui.copy_text(preview->text);
    } else if (r.chosen || r.close_requested) {
        preview.reset();
    }
}

}  // namespace vorlinth_desktop::dialogs
