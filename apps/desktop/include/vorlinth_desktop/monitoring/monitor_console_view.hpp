#pragma once

#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_monitoring/monitor_sample.hpp"

// The console mode of the host monitoring page: the host's values as plain
// text, with a table of the last ten minutes, newest first.
namespace vorlinth_desktop {

// Samples up to this old are listed in the ten-minute table.
inline constexpr std::chrono::seconds kConsoleHistoryWindow{600};

// The whole text, line by line, each line ending in a line feed.
std::string monitor_console_text(const vorlinth_monitoring::MonitorSnapshot& state,
                                 vorlinth_monitoring::MonitorClock::time_point now, vorlinth_i18n::UiLanguage language);

// The framed view: the title "콘솔 모드" with the copy button at the right,
// a separator and the text in a scroll area. Asks for a repaint a second
// ahead. `now` is the machine's clock unless given.
void monitor_console_view(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSnapshot& state,
                          std::optional<vorlinth_monitoring::MonitorClock::time_point> now = std::nullopt);

void monitor_console_body(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color title_color,
                          const std::string& text);
void monitor_console_header(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color title_color,
                            const std::string& text);
// "복사": puts exactly `text` on the clipboard.
void console_copy_button(ui_toolkit::Ui& ui, const std::string& text);

}  // namespace vorlinth_desktop
