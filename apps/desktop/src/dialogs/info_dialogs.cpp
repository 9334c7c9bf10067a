/*
 * Draws small modal dialogs: confirmations for deleting a host and for clearing the report queue,
 * the content of the CSV exchange dialog and the content of a file preview. Both confirmations go
 * through destructive_confirm, which draws the dialog for one frame and reduces the result to
 * Confirm, Cancel or Open, where Open means that the caller should draw it again. The body
 * functions draw from the values passed in and hold no state of their own between frames.
 */
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"

#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_desktop/sftp/sftp_list_view.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

// A destructive confirmation: focus on cancel when it opens, Enter off.
ConfirmAnswer destructive_confirm(Ui& ui, std::string_view dialog_id, std::string_view id, std::string_view title,
                                  float width, std::string_view confirm, bool enabled,
                                  const kestrune_ui_kit::dialog::Body& body) {
    const std::string id_text(id);
    // `id` is a prefix, separate from the id of the dialog: "host-delete" yields
    // "host-delete-shown" for the focus record and "host-delete-cancel" for the button. The latter
    // must match the id in the button list below, or the focus request would miss it.
    if (kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from(id_text + "-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from(id_text + "-cancel"));
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from(dialog_id);
    o.head = {.title = dialog_text(title), .close_label = dialog_text("닫기 (Esc)")};
    o.width = width;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.enter = false;
    // The confirming button has to stay first, because the result is read by index further down.
    o.buttons = {
        {.label = dialog_text(confirm), .kind = ButtonKind::Danger, .role = ButtonRole::Submit, .enabled = enabled},
        {.label = dialog_text("취소"),
         .id = ui_toolkit::Id::from(id_text + "-cancel"),
         .kind = ButtonKind::Secondary,
         .role = ButtonRole::Trailing}};
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(ui, o, theme, body);
    // `enabled` is tested again here, so index 0 on a disabled button can't confirm; it falls
    // through to the next line and counts as Cancel.
    if (r.chosen == 0u && enabled) return ConfirmAnswer::Confirm;
    if (r.chosen || r.close_requested) return ConfirmAnswer::Cancel;
    return ConfirmAnswer::Open;
}

}  // namespace

// The name is inserted into the translated sentence instead of being joined to it, so that each
// language can place it where its grammar wants it.
void delete_confirm_dialog_body(Ui& ui, std::string_view host_name, std::optional<std::string_view> note) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    kestrune_ui_kit::settings::wrapped_label(
        ui,
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 을(를) 삭제할까요?",
                                     std::string(host_name)),
        {.size = 13, .color = palette.text});
    if (note) vorlinth_app_widgets::form_hint_text(ui, *note);
}

// While the store is not loaded the dialog still opens, but its confirming button is disabled and
// the answer can only be Cancel or Open.
ConfirmAnswer host_delete_modal(Ui& ui, std::string_view host_name, std::optional<std::string_view> note,
                                bool store_loaded) {
    return destructive_confirm(ui, "host-delete-confirm", "host-delete", "삭제 확인", 400, "삭제", store_loaded,
                               [&](Ui& body) { delete_confirm_dialog_body(body, host_name, note); });
}

void report_queue_clear_dialog_body(Ui& ui, std::size_t unsent) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    kestrune_ui_kit::settings::wrapped_label(
        ui,
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "보내지 않은 보고서 {0}건을 지웁니다.",
                                     std::to_string(unsent)),
        {.size = 12.5f, .color = palette.text_muted});
}

// One string serves as both the dialog id and the prefix; the "-shown" and "-cancel" endings keep
// the derived ids apart from it. Confirming is enabled even for a count of 0.
ConfirmAnswer report_queue_clear_modal(Ui& ui, std::size_t unsent) {
    return destructive_confirm(ui, "settings-error-report-clear", "settings-error-report-clear", "대기열을 비울까요?",
                               440, "비우기", true, [&](Ui& body) { report_queue_clear_dialog_body(body, unsent); });
}

void host_exchange_dialog_body(Ui& ui, const HostExchangeBody& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::TextFormat note{.size = 13, .color = palette.text_muted};
    kestrune_ui_kit::settings::wrapped_label(
        ui, dialog_text("CSV에는 접속 정보만 포함되며 비밀번호·개인 키는 제외됩니다."), note);
    // Skipping hosts of the same name matters only when reading a file in, so export leaves this
    // note out.
    if (!body.export_mode)
        kestrune_ui_kit::settings::wrapped_label(
            ui, dialog_text("이름이 같은 기존 호스트는 건너뛰며 덮어쓰지 않습니다."), note);
    if (body.chosen_file)
        kestrune_ui_kit::settings::wrapped_label(ui, *body.chosen_file, {.size = 13, .color = palette.text});
    if (body.busy) {
        const Rect row = ui.allocate({ui.available().width(), 20});
        // The circle is centred 8 from the left with radius 7, which keeps it inside the 20-high
        // row.
        ui.painter().spinner({row.min.x + 8, row.center().y}, 7, ui.time(), {.width = 2, .color = palette.accent});
        // The spinner is drawn from the current time, so it moves only if another frame follows.
        // Without this request it could stand still until some other event causes a redraw.
        ui.request_repaint();
    }
    if (body.message) vorlinth_app_widgets::form_hint_text(ui, *body.message);
    if (!body.preview) return;
    const bool was_enabled = ui.enabled();
    // The preview stays visible during work but can't be operated. The old value is part of the
    // condition so that a disabled parent is not enabled by accident, and it is put back
    // afterwards for widgets drawn later.
    ui.set_enabled(was_enabled && !body.busy);
    body.preview(ui);
    ui.set_enabled(was_enabled);
}

// The optional caption and notice come first, and the frame takes the height they leave. The frame
// holds either a message for content that isn't text or the scrollable text, not both.
void file_preview_dialog_body(Ui& ui, const FilePreviewBody& body) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // With no automatic spacing, the gaps are just the ones written out below, and the height sums
    // further down hold.
    ui.set_spacing(0);
    if (!body.caption.empty()) {
        const Rect row = ui.allocate({ui.available().width(), 28});
        ui.child(Rect::from_min_size({row.min.x, row.center().y - 8}, {row.width(), 20}), ui.make_id("preview-caption"),
                 [&](Ui& line) { icon_caption_row(line, vorlinth_app_widgets::AppIcon::File, body.caption, palette); });
        ui.describe(ui.make_id("preview-caption-text"), ui_toolkit::AccessRole::Label, std::string(body.caption), row);
    }
    // The flag only brings up the notice; the text is not cut here and is expected to arrive
    // already shortened.
    if (body.truncated) {
        const Rect line = ui.allocate({ui.available().width(), 28});
        ui.painter().rect(line, 8, palette.bg_inset, {.width = 1, .color = palette.border});
        const std::string notice = dialog_text("앞 256 KiB 만 보여 줍니다");
        auto g = ui.layout(ui_toolkit::TextJob::simple(notice, {.size = 12, .color = palette.text_muted}));
        ui.painter().text({line.min.x + 10, line.center().y - g->size.y / 2}, g);
        ui.describe(ui.make_id("preview-notice"), ui_toolkit::AccessRole::Label, notice, line);
        ui.add_space(8);
    }
    const Rect rest = ui.available();
    if (body.not_text_message) {
        // Takes all that is left but at least 120: with 80 left the frame is still 120 high and
        // reaches past the available area.
        const Rect frame = ui.allocate({rest.width(), std::max(rest.height(), 120.0f)});
        auto p = ui.painter();
        p.rect(frame, 8, ui_toolkit::Color::transparent(), {.width = 1, .color = palette.border});
        const ui_toolkit::Vec2 mid = frame.center();
        // The icon covers 36 to 6 above the centre and the message starts 4 below it, so there is
        // a gap of 10 between them.
        kestrune_ui_kit::paint_icon(ui.ctx(), p, Rect::from_min_size({mid.x - 15, mid.y - 36}, {30, 30}),
                                    kestrune_ui_kit::Icon::KindArchive, palette.text_muted);
        auto g = ui.layout(
            ui_toolkit::TextJob::simple(*body.not_text_message, {.size = 12.5f, .color = palette.text_muted}));
        const Rect text = Rect::from_min_size({mid.x - g->size.x / 2, mid.y + 4}, g->size);
        p.text(text.min, g);
        ui.describe(ui.make_id("preview-message"), ui_toolkit::AccessRole::Label, *body.not_text_message, text);
        return;
    }
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        std::string(body.text), {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text});
    // Long lines keep their full width, and the scroll area below gets that width as its content
    // size, so they are reached by scrolling sideways.
    job.wrap = false;
    job.line_height = 18;
    auto galley = ui.layout(job);
    // With 300 left, h is 278 and the frame 298. The inner area then has the full 278 between
    // margins of 10 above and below. In a very low window h stops at 60.
    const float h = std::max(rest.height() - 22, 60.0f);
    const Rect frame = ui.allocate({rest.width(), h + 20});
    ui.painter().rect(frame, 8, ui_toolkit::Color::transparent(), {.width = 1, .color = palette.border});
    const Rect inner = Rect::from_min_size({frame.min.x + 12, frame.min.y + 10}, {frame.width() - 24, h});
    // The content size is kept at 64 or more in both directions, so an empty file still gives the
    // scroll area a usable extent.
    ui.scroll_area(ui_toolkit::Id::from("sftp-quick-preview-content"), inner,
                   {std::max(galley->size.x, 64.0f), std::max(galley->size.y, 64.0f)}, 18, [&](Ui& content) {
                       const Rect r = content.allocate(galley->size);
                       content.painter().text(r.min, galley);
                   });
}

}  // namespace vorlinth_desktop::dialogs
