/*
 * Shows the software update and about dialogs, both built from the same options with a single
 * close button. The caller supplies the content as a callback and gets back true once the dialog
 * should close. The update content sits in a scroll area whose height comes from the previous
 * frame's measurement, kept in UI memory.
 */
#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"

#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

}  // namespace

// Leaves 180 points of the screen for the rest of the dialog but never goes below 80: a height of
// 700 gives 520, and 240 gives 80 rather than 60.
float update_dialog_scroll_height(float available_height) {
    return std::max(80.0f, available_height - 180.0f);
}

// The area has to be sized before the card is drawn, so it uses the height measured last frame.
// The first frame assumes 64 and gets an 80-point area. On a 700-point screen, a card of 900 then
// gets a 520-point view that scrolls over 900.
void update_dialog_body(Ui& ui, const std::function<void(Ui&)>& card) {
    const Rect avail = ui.available();
    const ui_toolkit::Id id = ui_toolkit::Id::from("kestrune-software-update-scroll");
    const float wanted = ui.memory().get_or<float>(id.with("content-height"), 64.0f);
    const float height = std::min(update_dialog_scroll_height(ui.screen_rect().height()), std::max(wanted, 64.0f));
    const Rect area = ui.allocate({avail.width(), std::max(height, 80.0f)});
    float content_height = 64;
    ui.scroll_area(id, area, {area.width(), std::max(wanted, 64.0f)}, 18, [&](Ui& content) {
        const float top = content.available().min.y;
        card(content);
        // The card's height is how far it moved the top of the free space, so it must advance the
        // layout for what it draws.
        content_height = content.available().min.y - top;
    });
    ui.memory().insert(id.with("content-height"), std::max(content_height, 64.0f));
}

namespace {

kestrune_ui_kit::dialog::DialogOptions close_only_dialog(std::string_view id, std::string title, float width) {
    kestrune_ui_kit::dialog::DialogOptions o;
    o.id = ui_toolkit::Id::from(id);
    o.head = {.title = std::move(title), .close_label = dialog_text("닫기 (Esc)")};
    o.width = width;
    o.style = kestrune_ui_kit::dialog::DialogStyle{};
    o.buttons = {{.label = dialog_text("닫기"),
                  .kind = kestrune_ui_kit::ButtonKind::Secondary,
                  .role = kestrune_ui_kit::dialog::ButtonRole::Trailing}};
    return o;
}

}  // namespace

bool software_update_modal(Ui& ui, const std::function<void(Ui&)>& card) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui,
        close_only_dialog("kestrune-software-update",
                          std::string(kestrune_ui_kit::software_update_title(vorlinth_i18n::current_language_code())),
                          480),
        theme,
        [&](Ui& body) { update_dialog_body(body, card); });
    // Both the close button and a close request from the dialog end it; the caller has to stop
    // showing it.
    return r.chosen.has_value() || r.close_requested;
}

bool about_modal(Ui& ui, const std::function<void(Ui&)>& page) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui, close_only_dialog("kestrune-about", dialog_text("VORLINTH 정보"), 560), theme, page);
    return r.chosen.has_value() || r.close_requested;
}

}  // namespace vorlinth_desktop::dialogs
