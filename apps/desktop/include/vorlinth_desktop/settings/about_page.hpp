#pragma once

#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

// The "정보" page: who the program is, which build runs, where its settings
// live, the maker's pages and the legal notices. The settings window and the
// standalone about dialog draw the same page.
namespace vorlinth_desktop {

class DesktopApp;

// The day this build was made, "%Y-%m-%d".
inline constexpr std::string_view kAboutBuildDate = "2026-11-13";
// The privacy policy's path under the maker's site.
inline constexpr std::string_view kAboutPrivacyPath = "/policies/privacy";

// "<first 7 of the commit> · <date>"; empty when the commit is shorter than
// 7 characters or all zeros (a build that names no commit) or the date is
// not a calendar date in that form.
std::string about_build_text(std::string_view commit, std::string_view date);

// The version row: the value at 12 points in the colour the page gives; the
// same text in every language, where only the label is translated.
void settings_item_version(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                           std::string_view title, std::string_view value, ui_toolkit::Color color);

// The build row: a 28-point secondary "복사" button ("복사됨" once `copied`),
// then the text in the muted colour. Whether the button was pressed; the
// row neither copies nor changes the flag.
bool settings_item_about_build(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                               std::string_view title, std::string_view description, const bool& copied,
                               std::string_view text);

// A row whose control is one 30-point square icon button with a hover text
// (also its accessible name). Whether it was pressed.
bool settings_item_about_text(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                              std::string_view title, std::string_view description, kestrune_ui_kit::Icon icon,
                              std::string_view hover_text);

// The program's logo, loaded once per UI context and kept in its temporary
// memory.
ui_toolkit::TextureId about_icon_texture(ui_toolkit::Context& ctx);

// The open-source notice document built into the program (Markdown).
std::string_view about_notices_document();

// The kit-style line view of such a document: "# " lines hidden, "## "
// headings after 4 points, "- " items without their dash, fenced lines as
// they are, empty lines skipped, other lines wrapped paragraphs.
void about_markdown_view(ui_toolkit::Ui& ui, const kestrune_ui_kit::settings::SettingsColors& colors,
                         std::string_view markdown);

// One frame of the page. Writes the notices fold of `state`, the copied
// flag, the clipboard and, when an opener fails, the status message.
void show_about_page(DesktopApp& app, ui_toolkit::Ui& ui, SettingsUiState& state);

}  // namespace vorlinth_desktop
