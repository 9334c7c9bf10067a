#include <algorithm>

#include "form_text.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/file_name_check.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/warning_notice_line.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop::forms {
namespace {

using kestrune_ui_kit::ButtonKind;
using kestrune_ui_kit::dialog::ButtonRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;

struct SftpHeadIcon {
    vorlinth_app_widgets::AppIcon icon = vorlinth_app_widgets::AppIcon::Trash;
    bool danger = false;
};

SftpHeadIcon sftp_head_icon(SftpDialog dialog) {
    switch (dialog) {
        case SftpDialog::Delete:
            return {vorlinth_app_widgets::AppIcon::Trash, true};
        case SftpDialog::Rename:
            return {vorlinth_app_widgets::AppIcon::Rename, false};
        case SftpDialog::NewFolder:
            return {vorlinth_app_widgets::AppIcon::FolderPlus, false};
    }
    return {};
}

// The head: the dialog's icon (the delete one in the danger colour), the
// title, and the close button unless an action is in flight.
bool sftp_head(Ui& ui, Rect head, const SftpDialogState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const float cy = head.min.y + 21.5f;
    const SftpHeadIcon icon = sftp_head_icon(state.dialog);
    auto p = ui.painter();
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), p, Rect::from_min_size({head.min.x + 16, cy - 9}, {18, 18}),
                                         icon.icon, icon.danger ? palette.danger : palette.text);
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(
        state.title, {.size = 14, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(head.width() - 16 - 26 - 44, 1.0f);
    auto title = ui.layout(job);
    p.text({head.min.x + 42, cy - title->size.y / 2}, title);
    ui.describe(ui.make_id("sftp-title"), ui_toolkit::AccessRole::Label, state.title,
                Rect::from_min_size({head.min.x + 42, cy - title->size.y / 2}, title->size));
    const float px = 1 / std::max(ui.pixels_per_point(), 1e-6f);
    p.line({head.min.x, head.max.y - px / 2}, {head.max.x, head.max.y - px / 2},
           {.width = px, .color = palette.separator});
    if (state.busy) return false;
    const auto r = kestrune_ui_kit::icon_button(
        ui, Rect::from_min_size({head.max.x - 36, cy - 14}, {28, 28}), kestrune_ui_kit::dialog::close_id(ui.id()),
        theme, kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Close), ui_text("닫기 (Esc)"), true);
    return r.clicked || (r.hovered && vorlinth_app_widgets::primary_released(ui));
}

// The typed name passes the rule of its pane (the stricter one locally).
bool sftp_name_acceptable(const SftpDialogState& s) {
    return s.name && !vorlinth_app_widgets::validate_file_name(*s.name, !s.remote);
}

}  // namespace

std::string_view sftp_dialog_id(SftpDialog dialog) {
    switch (dialog) {
        case SftpDialog::Delete:
            return "sftp-delete";
        case SftpDialog::Rename:
            return "sftp-rename";
        case SftpDialog::NewFolder:
            return "sftp-new-folder";
    }
    return "sftp-delete";
}

std::vector<DialogButton> sftp_dialog_buttons(const SftpDialogState& s) {
    const bool idle = !s.busy;
    switch (s.dialog) {
        case SftpDialog::Delete:
            return {{.label = ui_text("삭제"), .kind = ButtonKind::Danger, .role = ButtonRole::Submit, .enabled = idle},
                    {.label = ui_text("취소"),
                     .id = ui_toolkit::Id::from("sftp-delete-cancel"),
                     .kind = ButtonKind::Secondary,
                     .role = ButtonRole::Trailing,
                     .enabled = idle}};
        case SftpDialog::Rename:
            return {{.label = ui_text("이름 바꾸기"),
                     .kind = ButtonKind::Primary,
                     .role = ButtonRole::Submit,
                     .enabled = idle && sftp_name_acceptable(s) && vorlinth_domain::trim_ws(*s.name) != s.current_name},
                    {.label = ui_text("취소"),
                     .kind = ButtonKind::Secondary,
                     .role = ButtonRole::Trailing,
                     .enabled = idle}};
        case SftpDialog::NewFolder: {
            return {{.label = ui_text("만들기"),
                     .kind = ButtonKind::Primary,
                     .role = ButtonRole::Submit,
                     .enabled = idle && sftp_name_acceptable(s)},
                    {.label = ui_text("취소"),
                     .kind = ButtonKind::Secondary,
                     .role = ButtonRole::Trailing,
                     .enabled = idle}};
        }
    }
    return {};
}

kestrune_ui_kit::dialog::DialogOptions sftp_dialog_options(Ui&, const SftpDialogState& s) {
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from(sftp_dialog_id(s.dialog));
    o.head = {.title = s.title};
    if (!s.busy) o.head.close_label = ui_text("닫기 (Esc)");
    o.custom_head = [s](Ui& h, Rect rect) { return sftp_head(h, rect, s); };
    o.buttons = sftp_dialog_buttons(s);
    o.width = 440;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    // Delete never takes Enter; the others only while nothing is in flight.
    o.enter = s.dialog != SftpDialog::Delete && !s.busy;
    // While busy, Escape does nothing either.
    o.keys = !s.busy;
    return o;
}

void item_caption_label(Ui& ui, std::string_view text, bool monospace) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat format{.size = 12, .color = palette.text_muted};
    if (monospace) format.family = ui_toolkit::monospace_family;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(text), format);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id("sftp-item-caption"), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// The tinted box around the library's warning line.
void warning_callout(Ui& ui, std::string_view text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Color danger = palette.danger;
    constexpr float side = 10;
    constexpr float top = 8;
    const Rect avail = ui.available();
    auto p = ui.painter();
    const std::size_t slot = p.reserve();
    const Rect used = ui.child({{avail.min.x + side, avail.min.y + top}, {avail.max.x - side, avail.max.y}},
                               ui.make_id("sftp-warning"),
                               [&](Ui& box) { vorlinth_app_widgets::warning_notice_line(box, palette, text); });
    const Rect frame{avail.min, {avail.max.x, used.max.y + top}};
    p.replace(slot, ui_toolkit::RectShape{.rect = frame,
                                          .radius = 8,
                                          .fill = danger.faded(0.1f),
                                          .stroke = {.width = 1, .color = danger.faded(0.6f)}});
    ui.allocate(frame.size());
}

std::size_t sftp_rename_stem_end(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

void sftp_rename_selected(ui_toolkit::Context& ctx, const ui_toolkit::Response& field, std::string_view item_key,
                          std::string_view text) {
    const ui_toolkit::Id memory = ui_toolkit::Id::from("sftp-rename-selected");
    if (const auto* selected = ctx.memory().get<std::string>(memory); selected && *selected == item_key) return;
    if (!field.has_focus || !ui_toolkit::text_edit_cursor(ctx, field.id)) return;
    // Byte offsets, which the editor keeps on character boundaries: a dot
    // is one byte, so the stem ends on one.
    ui_toolkit::set_text_edit_cursor(ctx, field.id, {0, sftp_rename_stem_end(text)});
    ctx.memory().insert(memory, std::string(item_key));
}

void sftp_dialog_body(Ui& ui, const SftpDialogState& s) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const bool was_enabled = ui.enabled();
    // While the remote action runs, nothing of the body takes input: the
    // name cannot change under it.
    ui.set_enabled(was_enabled && !s.busy);
    switch (s.dialog) {
        case SftpDialog::Delete:
            item_caption_label(ui, s.item, true);
            vorlinth_app_widgets::form_gap(ui, 10);
            warning_callout(ui, ui_text(s.remote ? "원격 항목은 되돌릴 수 없습니다."
                                                  : "로컬 파일은 휴지통을 거치지 않고 바로 지워집니다."));
            break;
        case SftpDialog::Rename:
        case SftpDialog::NewFolder: {
            const bool rename = s.dialog == SftpDialog::Rename;
            item_caption_label(ui, s.item, rename);
            vorlinth_app_widgets::form_gap(ui, 12);
            if (!s.name) break;
            const auto layout =
                vorlinth_app_widgets::fixed_stacked_layout(rename ? "sftp-rename-form" : "sftp-new-folder-form");
            // An empty folder name is not marked: the create button waits
            // instead. An empty new name is wrong at once.
            const auto check = [&]() -> std::optional<std::string_view> {
                if (!rename && s.name->empty()) return std::nullopt;
                return vorlinth_app_widgets::validate_file_name(*s.name, !s.remote);
            };
            const auto row = vorlinth_app_widgets::form_row(ui, layout, ui_text(rename ? "이름" : "폴더 이름"), {},
                                                            {.kind = vorlinth_app_widgets::ControlKind::Plain,
                                                             .text = s.name,
                                                             .autofocus = true,
                                                             .error = check().has_value()});
            if (rename) sftp_rename_selected(ui.ctx(), row.field.response, s.item, *s.name);
            // Checked again with this frame's typing.
            if (const auto problem = check()) vorlinth_app_widgets::form_hint_text(ui, ui_text(*problem));
            break;
        }
    }
    ui.set_enabled(was_enabled);
    if (!s.message) return;
    if (!s.busy) {
        vorlinth_app_widgets::form_hint_text(ui, *s.message);
        return;
    }
    vorlinth_app_widgets::form_gap(ui, 8);
    const Rect row = ui.allocate({ui.available().width(), 20});
    auto p = ui.painter();
    p.spinner({row.min.x + 8, row.center().y}, 7, ui.time(), {.width = 2, .color = palette.accent});
    auto g = ui.layout(ui_toolkit::TextJob::simple(*s.message, {.size = 13, .color = palette.text}));
    p.text({row.min.x + 24, row.center().y - g->size.y / 2}, g);
    ui.describe(ui.make_id("sftp-status"), ui_toolkit::AccessRole::Label, *s.message, row);
    ui.request_repaint();
}

kestrune_ui_kit::dialog::DialogResponse sftp_file_modal(Ui& ui, const SftpDialogState& state) {
    const auto options = sftp_dialog_options(ui, state);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (state.dialog == SftpDialog::Delete &&
        kestrune_ui_kit::focus::was_shown(ui, ui_toolkit::Id::from("sftp-delete-shown")))
        kestrune_ui_kit::focus::request_pending_focus(ui, ui_toolkit::Id::from("sftp-delete-cancel"));
    auto r = kestrune_ui_kit::dialog::open(ui, options, theme, [&](Ui& body) { sftp_dialog_body(body, state); });
    // An action in flight cannot be dismissed.
    if (state.busy) r.close_requested = false;
    return r;
}

}  // namespace vorlinth_desktop::forms
