#include "kestrune_ui_kit/notices/notice_window.hpp"

#include <cmath>

#include "kestrune_ui_kit/widgets/widgets.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"

namespace kestrune_ui_kit {
namespace {

const ui_toolkit::Id result_id = ui_toolkit::Id::from("kestrune_ui_kit::notice_window::result");

}  // namespace

const NoticeCardResult& notice_window_content(ui_toolkit::Ui& ui, std::string_view window_title,
                                              const KitColors& colors, ui_toolkit::Vec2 card_size, std::uint8_t kind,
                                              const NoticeCard& card, bool clear_on_close) {
    apply_capture_mode_once(ui);
    set_tool_window_style(ui, window_title);
    const ui_toolkit::Rect screen = ui.screen_rect();
    auto painter = ui.painter();
    painter.rect(screen, 0, colors.slots[0]);
    const ui_toolkit::Rect card_rect = ui_toolkit::Rect::from_min_size(screen.min, card_size);
    const Color outline = kind <= 1 ? colors.slots[3] : mix(colors.slots[3], colors.slots[13], 0.55f);
    painter.rect(card_rect, 8, Color::transparent(), {1.0f, outline, ui_toolkit::StrokeKind::Inside});
    NoticeCardResult result = card(ui, screen.min, colors);
    auto pointer = ui.input().pointer();
    result.pointer_inside = pointer && card_rect.contains(*pointer);
    if (clear_on_close && ui.viewport().close_requested) result.text.reset();
    ui.memory().insert(result_id, std::move(result));
    return *ui.memory().get<NoticeCardResult>(result_id);
}

std::optional<NoticeCardResult> last_notice_result(ui_toolkit::Context& ctx) {
    auto* r = ctx.memory().get<NoticeCardResult>(result_id);
    return r ? std::optional(*r) : std::nullopt;
}

}  // namespace kestrune_ui_kit
