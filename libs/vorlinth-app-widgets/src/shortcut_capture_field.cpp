#include <algorithm>

#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/shortcut_capture.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_app_widgets {
namespace {

constexpr float kCaptureBoxWidth = 150;
constexpr float kCaptureRowHeight = 32;

struct CapturePress {
    ui_toolkit::Key key = ui_toolkit::Key::Unknown;
    ui_toolkit::Modifiers modifiers{};
};

// The press a key-carrying event stands for: the clipboard chords come as
// events of their own. A modifier pressed alone has no key and is none.
std::optional<CapturePress> capture_press_of(const ui_toolkit::Event& event) {
    if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event)) {
        if (key->pressed && key->key != ui_toolkit::Key::Unknown) return CapturePress{key->key, key->modifiers};
    } else if (const auto* copy = std::get_if<ui_toolkit::CopyEvent>(&event)) {
        if (copy->key != ui_toolkit::Key::Unknown) return CapturePress{copy->key, copy->modifiers};
    } else if (const auto* cut = std::get_if<ui_toolkit::CutEvent>(&event)) {
        if (cut->key != ui_toolkit::Key::Unknown) return CapturePress{cut->key, cut->modifiers};
    } else if (const auto* paste = std::get_if<ui_toolkit::PasteEvent>(&event)) {
        if (paste->key != ui_toolkit::Key::Unknown) return CapturePress{paste->key, paste->modifiers};
    }
    return std::nullopt;
}

bool capture_swallows(const ui_toolkit::Event& event) {
    return std::holds_alternative<ui_toolkit::KeyEvent>(event) ||
           std::holds_alternative<ui_toolkit::TextEvent>(event) ||
           std::holds_alternative<ui_toolkit::ImeCommit>(event) ||
           std::holds_alternative<ui_toolkit::ImePreedit>(event) ||
           std::holds_alternative<ui_toolkit::CopyEvent>(event) ||
           std::holds_alternative<ui_toolkit::CutEvent>(event) || std::holds_alternative<ui_toolkit::PasteEvent>(event);
}

std::string capture_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

void finish_capture(const ShortcutCapture& capture, const CapturePress& press) {
    capture.capturing = false;
    if (press.key == ui_toolkit::Key::Escape) return;
    const std::string chord = shortcut_chord_text(press.key, press.modifiers).value_or(std::string());
    if (const auto refused = shortcut_error(chord, capture.bound)) {
        capture.error = capture_text(*refused);
        return;
    }
    capture.shortcut = chord;
    capture.error.reset();
}

// The chord (or what stands for it) in a framed box; while capturing the
// frame takes the accent colour.
void capture_box(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, const ShortcutCapture& capture) {
    const bool empty = capture.shortcut.empty();
    std::string shown =
        capture.capturing ? capture_text("키를 누르세요…") : (empty ? capture_text("없음") : capture.shortcut);
    const ui_toolkit::Rect box = ui.allocate({kCaptureBoxWidth, kCaptureRowHeight});
    auto painter = ui.painter();
    const ui_toolkit::Color stroke = capture.capturing ? theme.accent : theme.border;
    painter.rect(box, 6, theme.inset, {capture.capturing ? 1.5F : 1.0F, stroke, ui_toolkit::StrokeKind::Inside});
    ui_toolkit::TextFormat font = capture.capturing || empty
                                      ? ui_toolkit::TextFormat{.size = 13}
                                      : ui_toolkit::TextFormat{.family = ui_toolkit::monospace_family, .size = 13};
    font.color = capture.capturing ? theme.accent : (empty ? theme.text_subtle : theme.text);
    if (!ui.enabled()) font.color = theme.text_subtle;
    auto job = ui_toolkit::TextJob::simple(shown, font);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = kCaptureBoxWidth - 20;
    auto galley = ui.layout(job);
    painter.text({box.min.x + 10, box.center().y - galley->size.y / 2}, galley);
    ui.describe(ui.make_id("shortcut-capture-box"), ui_toolkit::AccessRole::Label, std::move(shown), box);
}

}  // namespace

bool take_shortcut_capture_key(ui_toolkit::Ui& ui, const ShortcutCapture& capture) {
    if (!capture.capturing) return false;
    std::optional<CapturePress> taken;
    ui.input().walk([&](const ui_toolkit::Event& event) {
        if (!taken) taken = capture_press_of(event);
        return capture_swallows(event) ? ui_toolkit::EventUse::Consume : ui_toolkit::EventUse::Keep;
    });
    if (!taken) return false;
    finish_capture(capture, *taken);
    ui.request_repaint();
    return true;
}

void shortcut_capture_field(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                            const ShortcutCapture& capture) {
    if (ui.enabled()) take_shortcut_capture_key(ui, capture);
    const ui_toolkit::Rect used =
        ui.child(ui.available(), ui.make_id("shortcut-capture-field"), [&](ui_toolkit::Ui& column) {
            column.set_spacing(4);
            const ui_toolkit::Rect row =
                column.child(ui_toolkit::Rect::from_min_size(column.available().min,
                                                             {column.available().width(), kCaptureRowHeight}),
                             column.make_id("row"), [&](ui_toolkit::Ui& line) {
                                 line.set_horizontal(true);
                                 line.set_spacing(6);
                                 capture_box(line, theme, capture);
                                 if (!capture.shortcut.empty() && !capture.capturing &&
                                     kestrune_ui_kit::button(line, theme, kestrune_ui_kit::ButtonKind::Ghost, {},
                                                             capture_text("지우기"), line.enabled(), kCaptureRowHeight)
                                         .clicked)
                                     capture.shortcut.clear();
                                 if (kestrune_ui_kit::button(line, theme, kestrune_ui_kit::ButtonKind::Secondary, {},
                                                             capture_text("변경"), line.enabled() && !capture.capturing,
                                                             kCaptureRowHeight)
                                         .clicked) {
                                     capture.capturing = true;
                                     capture.error.reset();
                                 }
                             });
            column.allocate({row.width(), kCaptureRowHeight});
            if (capture.error) {
                ui_toolkit::TextFormat font{.size = 12};
                font.color = theme.danger;
                auto galley = column.layout(ui_toolkit::TextJob::simple(*capture.error, font));
                const ui_toolkit::Rect at = column.allocate(galley->size);
                column.painter().text(at.min, galley);
            }
        });
    ui.allocate(used.size());
}

}  // namespace vorlinth_app_widgets
