#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"

#include <algorithm>

#include "dialog_box.hpp"
#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/choice.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"
#include "vorlinth_desktop/app/product.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kInfoRowHeight = 30;
constexpr float kInfoLabelWidth = 120;
constexpr float kInfoButtonWidth = 72;

// A label and its value on one row; with a button label, the button at the
// row's right end. Whether the button was clicked.
bool info_row(Ui& ui, std::string_view label, std::string_view value,
              std::optional<std::string_view> button = std::nullopt) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect row = ui.allocate({ui.available().width(), kInfoRowHeight});
    auto p = ui.painter();
    const std::string label_text = dialog_text(label);
    auto label_g = ui.layout(ui_toolkit::TextJob::simple(label_text, {.size = 12.5f, .color = palette.text_muted}));
    p.text({row.min.x, row.center().y - label_g->size.y / 2}, label_g);
    ui.describe(ui.make_id(label), ui_toolkit::AccessRole::Label, label_text,
                Rect::from_min_size({row.min.x, row.min.y}, {kInfoLabelWidth, row.height()}));
    const float value_right = button ? row.max.x - kInfoButtonWidth - 8 : row.max.x;
    ui_toolkit::TextJob value_job =
        ui_toolkit::TextJob::simple(std::string(value), {.size = 13, .color = palette.text});
    value_job.wrap = false;
    auto value_g = ui.layout(value_job);
    const Rect value_rect{{row.min.x + kInfoLabelWidth, row.min.y},
                          {std::max(value_right, row.min.x + kInfoLabelWidth), row.max.y}};
    auto value_painter = ui.painter();
    value_painter.set_clip(value_rect.intersect(value_painter.clip()));
    value_painter.text({value_rect.min.x, row.center().y - value_g->size.y / 2}, value_g);
    ui.describe(ui.make_id(std::string(label) + "-value"), ui_toolkit::AccessRole::Label, std::string(value),
                value_rect);
    if (!button) return false;
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const Rect button_rect{{row.max.x - kInfoButtonWidth, row.min.y + 1}, {row.max.x, row.max.y - 1}};
    return kestrune_ui_kit::button_in_rect(ui, button_rect, ui.make_id(std::string(label) + "-button"), theme,
                                           kestrune_ui_kit::ButtonKind::Secondary, dialog_text(*button), true)
        .clicked;
}

void card_heading(Ui& ui, std::string_view korean) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    wrapped_label(ui, dialog_text(korean), {.size = 15, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    ui.add_space(6);
}

std::string update_status_text(const UpdateCardState& state) {
    if (state.checking) return dialog_text("확인 중…");
    if (state.status) return *state.status;
    return dialog_text("업데이트를 확인하지 않았습니다");
}

}  // namespace

UpdateCardActions show_update_card(Ui& ui, UpdateCardState& state) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    UpdateCardActions actions;
    framed_box(ui, "update-card", {.fill = palette.bg_surface, .stroke = palette.border, .radius = 8}, [&](Ui& card) {
        card_heading(card, "업데이트");
        info_row(card, "현재 버전", state.version);
        wrapped_label(card, update_status_text(state), {.size = 12.5f, .color = palette.text_muted});
        card.add_space(8);
        card.scope(card.make_id("update-check-row"), card.available(), card.clip_rect(), [&](Ui& row) {
            actions.check_requested =
                kestrune_ui_kit::button(row, theme, kestrune_ui_kit::ButtonKind::Primary, {},
                                        dialog_text("업데이트 확인"), state.check_available && !state.checking, 32)
                    .clicked;
        });
        // The button row does not move the cursor: room for it here, taken
        // as a widget when nothing follows, so that the card's frame holds it.
        if (!state.auto_check_row) {
            (void)card.allocate({card.available().width(), 40});
            return;
        }
        card.add_space(40);
        actions.auto_check_changed =
            kestrune_ui_kit::choice::checkbox(card, theme, state.auto_check, dialog_text("자동 업데이트")).changed;
        wrapped_label(card, dialog_text("하루 한 번 새 버전을 확인합니다"), {.size = 12, .color = palette.text_faint});
    });
    return actions;
}

float update_dialog_scroll_height(float available_height) {
    return std::max(80.0f, available_height - 180.0f);
}

UpdateCardActions update_dialog_body(Ui& ui, UpdateCardState& state) {
    const Rect avail = ui.available();
    const ui_toolkit::Id id = ui_toolkit::Id::from("kestrune-software-update-scroll");
    const float wanted = ui.memory().get_or<float>(id.with("content-height"), 64.0f);
    const float height = std::min(update_dialog_scroll_height(ui.screen_rect().height()), std::max(wanted, 64.0f));
    const Rect area = ui.allocate({avail.width(), std::max(height, 80.0f)});
    UpdateCardActions actions;
    float content_height = 64;
    ui.scroll_area(id, area, {area.width(), std::max(wanted, 64.0f)}, 18, [&](Ui& content) {
        const float top = content.available().min.y;
        actions = show_update_card(content, state);
        content_height = content.available().min.y - top;
    });
    ui.memory().insert(id.with("content-height"), std::max(content_height, 64.0f));
    return actions;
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

SoftwareUpdateOutcome software_update_modal(Ui& ui, UpdateCardState& state) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    SoftwareUpdateOutcome out;
    const auto r = kestrune_ui_kit::dialog::open(
        ui, close_only_dialog("kestrune-software-update", dialog_text("업데이트 확인"), 480), theme,
        [&](Ui& body) { out.actions = update_dialog_body(body, state); });
    out.closed = r.chosen.has_value() || r.close_requested;
    return out;
}

bool about_modal(Ui& ui, const std::function<void(Ui&)>& page) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const auto r = kestrune_ui_kit::dialog::open(
        ui, close_only_dialog("kestrune-about", dialog_text("VORLINTH 정보"), 560), theme, page);
    return r.chosen.has_value() || r.close_requested;
}

}  // namespace vorlinth_desktop::dialogs
