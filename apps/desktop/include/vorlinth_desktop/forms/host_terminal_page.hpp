#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/theme_preset_picker.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop_prefs/nested_records.hpp"

namespace vorlinth_terminal_view {
class TerminalFonts;
}

// The host form's "터미널" page below the session mode: the host's own
// terminal font on this device, or the app's, and the host's theme.
namespace vorlinth_desktop::forms {

// What the page knows of the app's terminal font, and the program's fonts
// (none in a test that draws no terminal: nothing listed, nothing loaded);
// the built-in theme choices, the first one following the app.
struct HostTerminalFontInput {
    std::optional<std::string> app_family{};
    float app_size = 12.5f;
    vorlinth_terminal_view::TerminalFonts* fonts = nullptr;
    std::vector<vorlinth_app_widgets::ThemePrefChoice> theme_choices{};
};

// The override "앱 기본" unticked starts from: the app's family and its
// size within 9..22 (12.5 for a size that is no number).
vorlinth_desktop_prefs::HostTerminalFont host_font_override(const std::optional<std::string>& app_family,
                                                            float app_size);

// The size the preview and the stepper use: the override's within 9..22
// (12.5 when it is no number), or the app's as it is.
float host_preview_font_size(const NewHostForm& form, float app_size);

// The heading "글꼴" with its hairline, "앱 기본", the family and size rows
// ("host-terminal-font") while the host has its own font, the note and the
// two-line sample under "미리보기".
void host_terminal_font_section(ui_toolkit::Ui& ui, NewHostForm& form, const HostTerminalFontInput& input);

// The heading "터미널 테마" and the shared theme picker
// ("host-terminal-theme-catalog-search") on the form's theme: a built-in
// choice sets the preference and clears the catalogue theme, a preset sets
// the catalogue theme and leaves the preference.
void host_terminal_theme_section(ui_toolkit::Ui& ui, NewHostForm& form,
                                 std::span<const vorlinth_app_widgets::ThemePrefChoice> choices);

// The sample in that family (none: the monospace family), size and colour.
void terminal_font_preview(ui_toolkit::Ui& ui, const std::optional<std::string>& family, float size,
                           ui_toolkit::Color color);

// The sample's two lines.
inline constexpr std::string_view terminal_font_sample = "user@server:~$ ls -la\n0123456789  ABCabc  []{}() /\\";

}  // namespace vorlinth_desktop::forms
