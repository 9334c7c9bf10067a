#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_terminal_view {
class BlockingTasks;
class TerminalFonts;
}  // namespace vorlinth_terminal_view

namespace vorlinth_desktop {

class DesktopApp;

// What the frame's intake remembers between frames: the dark flag of the
// style it last installed, and the language the terminal font was installed
// for.
struct FrameIntakeState {
    std::optional<bool> applied_dark{};
    std::optional<vorlinth_i18n::UiLanguage> font_language{};
    // The program's terminal fonts (none in tests that draw no terminal) and
    // where their system scan runs.
    vorlinth_terminal_view::TerminalFonts* terminal_fonts = nullptr;
    std::shared_ptr<vorlinth_terminal_view::BlockingTasks> font_tasks{};
    // How often a preference change asked for the terminal font again, and
    // the family it asked for last (none: the automatic choice).
    std::uint64_t font_requests = 0;
    std::optional<std::string> requested_font{};
};

// A changed terminal-font preference: installs `family` (none: the
// automatic choice) when the program has its fonts.
void request_terminal_font(FrameIntakeState& state, ui_toolkit::Ui& ui, const std::optional<std::string>& family);

// Whether the terminal font must be installed again for `language`: never
// on the first frame (which only records it), once after each change.
bool terminal_font_outdated(FrameIntakeState& state, vorlinth_i18n::UiLanguage language);

// The intake of every frame, locked or not: a waiting terminal font, the
// keyboard-navigation mode, the theme and its style, the terminal font
// after a language change, and the density the screens read.
void run_frame_intake(DesktopApp& app, ui_toolkit::Ui& ui);

// The remembered remote operating systems, by the family codes 0 to 12
// ("windows" … "network"); none for another code.
std::optional<std::string_view> host_os_family_name(std::uint8_t code);

// Records a host's detected family: a new host takes it; a generic "linux"
// never replaces a more specific family, nor does a family replace its own
// name; anything else (an unknown stored name) is replaced. Whether the
// map changed.
bool remember_host_os(vorlinth_desktop_prefs::HostMap<std::string>& host_os, const vorlinth_domain::Uuid& host,
                      std::uint8_t family);

// The frame's remote-OS step: the family that each monitored host's latest
// snapshot names, remembered in the hosts' systems ("host_os", which the
// preferences save writes). Whether any changed.
bool remember_monitored_systems(DesktopApp& app);

// The first-page variable's start-up request: "host-term:monitoring"
// connects the first host, "local-term" (alone or with ":info", ":display"
// or ":workspace") opens a local terminal tab; anything else nothing.
void read_first_page_request(DesktopApp& app, const char* first_page);

// Runs the start-up requests once: the first host selected (connecting it
// waits for the hosts screen's open action), or a local terminal tab.
void run_startup_requests(DesktopApp& app, ui_toolkit::Ui& ui);

// The automatic reconnects, held back while a session action waits for
// the user's answer.
void run_reconnects_unless_confirming(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
