/*
 * Draws the content of the crash dialog from top to bottom: the wrapped message, a framed box
 * around the log, and a checkbox for automatic sending. The height of the box is known only after
 * the log has been laid out, so the frame is computed last and put into a painter slot that lies
 * beneath the text. The checkbox works directly on the caller's auto_send.
 */
#include "kestrune_ui_kit/dialogs/crash_dialog.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/widgets.hpp"

namespace kestrune_ui_kit::crash_dialog {
namespace {

constexpr float kCrashBoxMarginX = 12;
constexpr float kCrashBoxMarginY = 8;
constexpr float kCrashGap = 10;

}  // namespace

void body(ui_toolkit::Ui& ui, const WidgetTheme& theme, const CrashDialogTexts& texts, std::string_view log,
          bool& auto_send) {
    ui.set_spacing(0);
    const auto message =
        ui.layout(wrapped_text_job(texts.message, {.size = 12.5f}, theme.text_muted, 0, ui.available().width()));
    ui.painter().text(ui.allocate(message->size).min, message);
    ui.add_space(kCrashGap);

    // The box is sized by the log inside it: its fill goes into a slot
    // reserved before the log is painted over it.
    auto painter = ui.painter();
    const std::size_t box_slot = painter.reserve();
    const ui_toolkit::Rect available = ui.available();
    // The bottom is not inset here, since the margin below is added to the height the log really
    // used.
    const ui_toolkit::Rect inner{{available.min.x + kCrashBoxMarginX, available.min.y + kCrashBoxMarginY},
                                 {available.max.x - kCrashBoxMarginX, available.max.y}};
    const ui_toolkit::Rect used =
        ui.child(inner, ui.make_id("kestrune_ui_kit::crash_dialog::box"), [&](ui_toolkit::Ui& box) {
            log_panel(box, log, {.family = ui_toolkit::monospace_family, .size = 12}, theme.text);
        });
    const ui_toolkit::Rect frame{available.min, {available.max.x, used.max.y + kCrashBoxMarginY}};
    painter.replace(
        box_slot, ui_toolkit::RectShape{
                      .rect = frame, .radius = 8, .fill = theme.inset, .stroke = {.width = 1, .color = theme.pressed}});
    // The log was placed in an explicit rectangle, so the box's space is claimed here; without it
    // the checkbox would land on top of the box.
    ui.allocate(frame.size());
    ui.add_space(kCrashGap);
    choice::checkbox(ui, theme, auto_send, texts.auto_send);
}

}  // namespace kestrune_ui_kit::crash_dialog
