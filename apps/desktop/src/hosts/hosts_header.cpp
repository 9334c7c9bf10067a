/*
 * Draws the heading block of the hosts page and the header row of one group, anew each frame. Text
 * goes through the same four steps: lay it out, allocate its size, paint it at the allocated
 * corner, and describe it to assistive technology. The group row is filled from the right, buttons
 * first, and the name and host count get what width is left. Clicks change no data here: they are
 * written into HostsPageRequests for the caller to carry out. Deleting takes two steps, and the
 * caller's `armed` flag picks which pair of buttons is drawn.
 */
#include "vorlinth_desktop/hosts/hosts_header.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "vorlinth_app_widgets/app_buttons.hpp"

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Only lays the heading out and returns the galley, so the caller can allocate its size before
// painting. The colour is part of the format and has to be set before the layout.
std::shared_ptr<const ui_toolkit::Galley> hosts_title_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    ui_toolkit::TextFormat title = hosts_strong_font(ui, 17);
    title.color = palette.text;
    return ui.layout(
        ui_toolkit::TextJob::simple(std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "호스트")), title));
}

void hosts_title_block(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const auto language = vorlinth_i18n::current_language();
    const float spacing = ui.spacing();
    // Tightens the gap between heading and subtitle to 2; the old spacing is put back at the end,
    // since the Ui belongs to the caller.
    ui.set_spacing(2);
    auto heading = hosts_title_heading(ui, palette);
    auto painter = ui.painter();
    const ui_toolkit::Rect heading_rect = ui.allocate(heading->size);
    painter.text(heading_rect.min, heading);
    ui.describe(ui.make_id("hosts-title"), ui_toolkit::AccessRole::Label,
                std::string(vorlinth_i18n::translate(language, "호스트")), heading_rect);
    // One row, cut with an ellipsis where the toolbar begins.
    auto note_job = ui_toolkit::TextJob::simple(
        std::string(vorlinth_i18n::translate(language, "저장한 호스트에 연결하거나 새 세션을 시작하세요")),
        {.size = 12, .color = palette.text_muted});
    note_job.wrap = false;
    note_job.max_rows = 1;
    // The width is read after the heading was allocated. The floor of 8 keeps the wrap width
    // positive when the block has almost no room.
    note_job.wrap_width = std::max(ui.available().width(), 8.0f);
    auto note = ui.layout(note_job);
    const ui_toolkit::Rect note_rect = ui.allocate(note->size);
    painter.text(note_rect.min, note);
    // The text comes from the job, not from the painted row, so a screen reader gets the whole
    // sentence even where the ellipsis cuts it.
    ui.describe(ui.make_id("hosts-subtitle"), ui_toolkit::AccessRole::Label, note_job.sections.front().text, note_rect);
    ui.set_spacing(spacing);
}

// Paints the name and the host count one after the other in the direction the Ui is set to;
// group_header_actions makes its block horizontal before the call. The spacing of 8 separates the
// two and is restored before returning.
void group_header_title(ui_toolkit::Ui& ui, const vorlinth_domain::Group& group, const kestrune_ui_kit::Palette& palette,
                        std::size_t host_count) {
    const float spacing = ui.spacing();
    ui.set_spacing(8);
    ui_toolkit::TextFormat name_font = hosts_strong_font(ui, 13);
    name_font.color = palette.text;
    auto painter = ui.painter();
    auto name = ui.layout(ui_toolkit::TextJob::simple(group.name, name_font));
    const ui_toolkit::Rect name_rect = ui.allocate(name->size);
    painter.text(name_rect.min, name);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, group.name, name_rect);
    std::string count_text = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "호스트 {0}개", host_count);
    auto count = ui.layout(ui_toolkit::TextJob::simple(count_text, {.size = 12, .color = palette.text_faint}));
    const ui_toolkit::Rect count_rect = ui.allocate(count->size);
    painter.text(count_rect.min, count);
    // This is the last use of count_text, so the string can be given away; moving it any earlier
    // would empty it for the layout above.
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(count_text), count_rect);
    ui.set_spacing(spacing);
}

namespace {

constexpr float kGroupHeaderButton = 28;
// Key of a one-shot flag in the UI memory: while it is true, the next Cancel button drawn takes
// the keyboard focus and clears it.
const ui_toolkit::Id kGroupArmedFocusCancel = ui_toolkit::Id::from("hosts-group-armed-focus-cancel");

}  // namespace

// Takes all the width left in the row, so it has to come after whatever stands to the left of it.
// Unarmed it offers delete and edit; armed it offers confirm and cancel under other ids.
void group_header_actions(ui_toolkit::Ui& row, const vorlinth_domain::Group& group, bool armed,
                          std::size_t host_count, const kestrune_ui_kit::Palette& palette,
                          HostsPageRequests& requests) {
    const ui_toolkit::Rect rest = row.available();
    const float cy = rest.center().y;
    float right = rest.max.x;
    const float spacing = armed ? 8 : 4;
    // The next button's place, leftwards from the last.
    const auto take = [&](float width) {
        // Each call moves `right` past the button and one gap. Unarmed, with the row ending at
        // 600, delete gets 572 to 600, edit gets 540 to 568, and `right` stops at 536, where the
        // title must end.
        const ui_toolkit::Rect r{{right - width, cy - kGroupHeaderButton / 2}, {right, cy + kGroupHeaderButton / 2}};
        right = r.min.x - spacing;
        return r;
    };
    const auto button = [&](ui_toolkit::Rect r, std::string_view id, const std::function<void(ui_toolkit::Ui&)>& body) {
        row.child(r, row.make_id(id), body);
    };
    if (!armed) {
        button(take(kGroupHeaderButton), "group-header-delete", [&](ui_toolkit::Ui& ui) {
            // The first press only asks for the group to be armed; delete_group is written by the
            // confirm button alone.
            if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Trash,
                                                      vorlinth_i18n::translate_current("그룹 삭제"), true,
                                                      kGroupHeaderButton, false)
                    .clicked)
                requests.arm_group = std::optional<Uuid>{group.id};
        });
        button(take(kGroupHeaderButton), "group-header-edit", [&](ui_toolkit::Ui& ui) {
            if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Rename,
                                                      vorlinth_i18n::translate_current("그룹 편집"), true,
                                                      kGroupHeaderButton, false)
                    .clicked)
                requests.edit_group = group.id;
        });
    } else {
        const std::string cancel = vorlinth_i18n::translate_current("취소");
        const std::string remove = vorlinth_i18n::translate_current("삭제");
        // The width must be known before the button can be placed from the right, so it is
        // measured with the same label and icon choice that the body draws.
        button(take(vorlinth_app_widgets::icon_text_button_size(row, true, remove).x), "group-header-confirm",
               [&](ui_toolkit::Ui& ui) {
                   const auto r = vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Danger,
                                                                         vorlinth_app_widgets::AppIcon::Trash, remove,
                                                                         true, kGroupHeaderButton);
                   kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette),
                                                  vorlinth_i18n::translate_current("한 번 더 누르면 삭제합니다"));
                   if (r.clicked) requests.delete_group = group.id;
               });
        button(take(vorlinth_app_widgets::icon_text_button_size(row, false, cancel).x), "group-header-cancel",
               [&](ui_toolkit::Ui& ui) {
                   const auto r = vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                                         vorlinth_app_widgets::AppIcon::None, cancel,
                                                                         true, kGroupHeaderButton);
                   if (ui.memory().get_or<bool>(kGroupArmedFocusCancel, false)) {
                       // Cleared before the focus is requested: left true, it would pull the focus
                       // back to Cancel every frame and keep the keyboard from reaching the
                       // confirm button.
                       ui.memory().insert(kGroupArmedFocusCancel, false);
                       ui.request_focus(r.id);
                   }
                   // Hands over an empty id, where the delete button handed over this group's.
                   if (r.clicked) requests.arm_group = std::optional<Uuid>{};
               });
    }
    // In a row too narrow for the buttons `right` can fall left of the row's start; the max then
    // gives the title zero width instead of a negative one.
    const ui_toolkit::Rect title{{rest.min.x, rest.min.y}, {std::max(rest.min.x, right), rest.max.y}};
    row.child(title, row.make_id("group-header-title"), [&](ui_toolkit::Ui& block) {
        block.set_horizontal(true);
        group_header_title(block, group, palette, host_count);
    });
    row.mark_used(rest);
}

}  // namespace vorlinth_desktop
