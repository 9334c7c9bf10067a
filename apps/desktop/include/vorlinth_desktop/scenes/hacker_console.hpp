#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/scenes/scene_canvas.hpp"
#include "vorlinth_desktop/scenes/scene_event_log.hpp"
#include "vorlinth_triggers/session_metrics.hpp"

// The hacker console, shown where a scene pane or the operation mode plays
// the "deck" scene: five panels of live session data (the sessions with
// their usage bars, a link map, the traffic of the first host with history,
// the event log and a status line). Its colours are its own, the green
// theme's, whatever scene theme is chosen.
namespace vorlinth_desktop {

inline constexpr ui_toolkit::Color kConsoleBackground{5, 9, 13, 255};
inline constexpr ui_toolkit::Color kConsoleFaintGreen{2, 8, 4, 8};
inline constexpr ui_toolkit::Color kConsolePanelBorder{18, 61, 41, 255};
inline constexpr ui_toolkit::Color kConsoleTitleCyan{39, 211, 255, 255};
inline constexpr ui_toolkit::Color kConsoleBrightText{230, 255, 241, 255};
inline constexpr ui_toolkit::Color kConsoleGreen{57, 255, 136, 255};
inline constexpr ui_toolkit::Color kConsoleMint{159, 255, 199, 255};
inline constexpr ui_toolkit::Color kConsoleDimGreen{31, 90, 60, 255};
inline constexpr ui_toolkit::Color kConsoleMutedNote{111, 168, 138, 255};
inline constexpr ui_toolkit::Color kConsoleTrack{14, 42, 28, 255};
inline constexpr ui_toolkit::Color kConsoleTrafficBar{46, 204, 109, 204};
inline constexpr ui_toolkit::Color kConsoleHubFill{11, 42, 27, 255};

// The console repaints about 20 times a second.
inline constexpr double kConsoleRepaintSeconds = 0.05;
// Narrower areas stack the four panels.
inline constexpr float kConsoleWideFrom = 760;
// A narrower status line leaves out the noise.
inline constexpr float kConsoleNoiseFrom = 520;

struct HackerConsoleLayout {
    ui_toolkit::Rect sessions;
    ui_toolkit::Rect link_map;
    ui_toolkit::Rect event_log;
    ui_toolkit::Rect traffic;
    ui_toolkit::Rect status;
    friend bool operator==(const HackerConsoleLayout&, const HackerConsoleLayout&) = default;
};

HackerConsoleLayout hacker_console_layout(ui_toolkit::Rect r);

// 1,048,576 bytes per second and more as MB/s with one decimal, less as
// whole KB/s.
std::string console_rate_text(double bytes_per_second);
// Six four-digit hexadecimal groups, each followed by a blank, new once a
// scene second.
std::string console_noise_text(double t);

using ConsoleRows = std::span<const vorlinth_triggers::SessionMetricsRow>;

void paint_usage_bar(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view label, double percent,
                     ui_toolkit::Color color);
void paint_sessions_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows);
void paint_link_map_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t);
void paint_event_log_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, const SceneEventLog& log);
void paint_traffic_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t);
void paint_collect_status_line(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t);

// The whole console over `r` at time t: background, the scan band and the
// five panels.
void paint_hacker_console_frame(SceneCanvas& canvas, ui_toolkit::Rect r, ConsoleRows rows, const SceneEventLog& log,
                                double t);

class DesktopApp;

// The console over the UI's whole rect from the app's sessions, which also
// feed the event log.
void paint_hacker_console(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
