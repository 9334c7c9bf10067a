#include "vorlinth_desktop/start/history_check.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_desktop/start/self_checks.hpp"
#include "vorlinth_desktop/sessions/session_view.hpp"
#include "vorlinth_terminal_view/terminal_widget.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr std::string_view kHistoryPrompt = "checker@history.example.test:~$ ";
constexpr std::string_view kOverlayTarget = "demo@overlay.example.test:22";

std::string visible_page(const vorlinth_terminal::TerminalScreen& screen) {
    const std::uint64_t top = screen.top_visible_line();
    const auto rows = static_cast<std::uint64_t>(screen.rows());
    return screen.text_between({top, 0}, {top + rows - 1, screen.cols()}).value_or(std::string());
}

}  // namespace

std::string replace_line_breaks(std::string_view text, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += replacement;
        else
            out += c;
    }
    return out;
}

std::string synthetic_history_output() {
    std::string out = "SYNTHETIC-LOGIN-BEGIN\r\n";
    for (int i = 0; i < kHistoryCheckRecords; ++i)
        out += fmt::format("RECORD-{:03} synthetic display data only\r\n", i);
    out += "SYNTHETIC-END ";
    out += kHistoryPrompt;
    return out;
}

std::string history_check_result(vorlinth_terminal::TerminalScreen& screen, std::uint64_t outgoing_bytes) {
    const std::size_t kept = screen.scroll_offset();
    screen.set_scroll_offset(static_cast<std::size_t>(-1));
    const std::size_t max = screen.scroll_offset();
    // Pages one row short of the grid overlap, so no line falls between two.
    const std::size_t step = std::max<std::size_t>(1, screen.rows() - 1);
    std::string text;
    for (std::size_t offset = 0;; offset += step) {
        screen.set_scroll_offset(std::min(offset, max));
        text += visible_page(screen);
        text += '\n';
        if (offset >= max) break;
    }
    screen.set_scroll_offset(kept);
    int found = 0;
    for (int i = 0; i < kHistoryCheckRecords; ++i)
        found += text.find(fmt::format("RECORD-{:03} ", i)) != std::string::npos ? 1 : 0;
    return fmt::format("Records: {}/{} | LOGIN: {} | END: {} | grid: {}x{} | offset: {}/{} | outgoing bytes: {}", found,
                       kHistoryCheckRecords, text.find("SYNTHETIC-LOGIN-BEGIN") != std::string::npos,
                       text.find("SYNTHETIC-END") != std::string::npos, screen.cols(), screen.rows(), kept, max,
                       outgoing_bytes);
}

void terminal_check_strip(Ui& ui, bool& dark, bool& error_overlay) {
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (kestrune_ui_kit::choice::checkbox(ui, theme, dark, "Dark").changed)
        kestrune_ui_kit::apply_theme_style(ui, dark);
    kestrune_ui_kit::choice::checkbox(ui, theme, error_overlay, "Error overlay");
    if (vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Secondary,
                                               vorlinth_app_widgets::AppIcon::None, "Read copied text", true, 28)
            .clicked)
        ui.send(ui_toolkit::command::RequestPaste{});
}

void connection_overlay_demo(Rect terminal, Ui& ui) {
    std::string message;
    for (int i = 0; i < 16; ++i)
        message += "Synthetic connection closed — no transport exists. ";
    const vorlinth_sessions::ConnectionFailure failure{
        .user_text = message, .message = message, .detail = message, .retryable = false, .needs_decision = false};
    const OverlayInput input{.status = kOverlayTarget,
                             .reconnect_at = std::nullopt,
                             .session_id = vorlinth_domain::Uuid{},
                             .failure = &failure,
                             .log_available = false,
                             .focused = false,
                             .key_decision = false,
                             .state = vorlinth_sessions::SessionState::Failed};
    (void)connection_overlay(ui, terminal, input, OverlayClock::now());
}

void terminal_history_check_frame(Ui& ui, vorlinth_app_widgets::TerminalHistoryCheckApp& app) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.painter().rect(ui.screen_rect(), 0, palette.bg_app);
    const Rect screen = ui.screen_rect();
    ui.child(Rect{screen.min + ui_toolkit::Vec2{12, 10}, screen.max - ui_toolkit::Vec2{12, 10}},
             ui_toolkit::Id::from("history-check"), [&](Ui& body) {
                 body.set_spacing(6);
                 check_label(body, "SYNTHETIC ONLY — no transport, shell or saved user data; input bytes are discarded",
                             {.size = 14, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
                 body.child(Rect::from_min_size(body.available().min, {body.available().width(), 28}),
                            body.make_id("strip"), [&](Ui& row) {
                                row.set_horizontal(true);
                                row.set_spacing(16);
                                terminal_check_strip(row, app.dark, app.error_overlay);
                            });
                 body.allocate({body.available().width(), 28});
                 body.walk_events([&](const ui_toolkit::Event& event) {
                     const auto* paste = std::get_if<ui_toolkit::PasteEvent>(&event);
                     if (!paste) return ui_toolkit::EventUse::Keep;
                     app.last_clipboard_read = paste->text;
                     return ui_toolkit::EventUse::Consume;
                 });
                 const ui_toolkit::TextFormat mono{
                     .family = ui_toolkit::monospace_family, .size = 12, .color = palette.text_muted};
                 check_label(body, "Clipboard read: " + replace_line_breaks(app.last_clipboard_read, " | "), mono);
                 check_label(body, "Copy dispatched: " + replace_line_breaks(app.last_copied, " | "), mono);
                 check_label(body, app.status, mono);

                 const Rect available = body.available();
                 const Rect terminal =
                     Rect::from_min_size(available.min, {available.width(), std::max(available.height() - 36, 100.0f)});
                 vorlinth_terminal_view::TerminalWidgetOutput output;
                 body.child(terminal, body.make_id("terminal-cell"), [&](Ui& cell) {
                     output = vorlinth_terminal_view::TerminalWidget::show(
                         cell, ui_toolkit::Id::from("history-check-terminal"), app.screen, true,
                         {.font_family = std::nullopt,
                          .colors = builtin_terminal_colors(vorlinth_desktop_prefs::TermThemePref::System, app.dark),
                          .font_size = 12.5f});
                 });
                 app.outgoing_bytes += output.input.size() + output.link_input.size();
                 if (!app.history_written) {
                     app.screen.feed(synthetic_history_output());
                     app.history_written = true;
                 }
                 if (app.error_overlay) connection_overlay_demo(terminal, body);
                 body.allocate(terminal.size());
                 check_label(body, "Outside terminal — drag here to extend selection downward",
                             {.size = 12, .color = palette.text_faint});
             });
    if (const auto& copied = ui.copied_text()) app.last_copied = *copied;
    app.status = history_check_result(app.screen, app.outgoing_bytes);
}

}  // namespace vorlinth_desktop
