#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The help window (sections of key combinations and what they do, in one or
// two balanced columns, with a search field), the help menu's links, and
// the request to show the about page as a dialog of its own.
namespace kestrune_ui_kit::help {

struct HelpRow {
    // Alternatives separated by " / ", each drawn as its own key cap.
    std::string keys{};
    std::string description{};
    friend bool operator==(const HelpRow&, const HelpRow&) = default;
};

struct HelpSection {
    std::string title{};
    std::vector<HelpRow> rows{};
    friend bool operator==(const HelpSection&, const HelpSection&) = default;
};

// Built by `window`, completed by the caller, read by `show` every frame.
struct HelpWindow {
    // The column (0 or 1) of each section; none: balanced.
    std::optional<std::vector<std::uint8_t>> columns{};
    // A paragraph under the sections.
    std::optional<std::string> notes{};
    // None: the window has no search field.
    std::optional<std::string> search_hint{};
    std::string clear_tooltip{};
    std::string no_results{};
    std::string title{};
    std::string subtitle{};
    std::string close_label{};
    IconCallback head_icon{};
    IconCallback close_icon{};
    std::vector<HelpSection> sections{};
    ui_toolkit::Id id{};
    // Handed to the dialog frame unchanged; none: the frame's automatic layer.
    std::optional<ui_toolkit::Order> layer{};
    bool scrim = true;
    bool keys = true;
    bool interactive = true;
};

// The window with its defaults: the kit's id, no columns, notes or search.
HelpWindow window(std::string title, std::string subtitle, std::string close_label, IconCallback head_icon,
                  IconCallback close_icon, std::vector<HelpSection> sections);

// The dialog frame's response; `close_requested` tells the window to close.
dialog::DialogResponse show(ui_toolkit::Ui& ui, const HelpWindow& window, const WidgetTheme& theme,
                            ui_toolkit::Rect screen);

// Lengths in points.
struct HelpLayout {
    float dialog_width = 0;   // D
    float content_width = 0;  // C
    int column_count = 1;
    float column_width = 0;  // G
    std::vector<std::uint8_t> section_columns{};
    float content_height = 0;
};

// D, C, the column count and G for a screen width.
HelpLayout frame_size(float screen_width);
HelpLayout measure(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const HelpSection> sections,
                   const std::optional<std::vector<std::uint8_t>>& columns, const std::optional<std::string>& notes,
                   float screen_width);

struct Balance {
    std::vector<std::uint8_t> columns{};
    float height = 0;
};
// The assignment of sections to columns whose taller column is the
// shortest; with one column, fewer than 2 or more than 16 sections, all in
// the first.
Balance balance_columns(std::span<const float> heights, int column_count);

float section_height(ui_toolkit::Ui& ui, const WidgetTheme& theme, const HelpSection& section, float column_width);
float keys_width(ui_toolkit::Ui& ui, std::string_view keys);
// The caps end at `right`, centred on `centre_y`.
void paint_keys(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view keys, float right, float centre_y);
void paint_sections(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::span<const HelpSection> sections,
                    const HelpLayout& layout, const std::optional<std::string>& notes, ui_toolkit::Vec2 top_left);

// The rows whose description, or else whose keys, hold the trimmed query
// (both lower-cased); sections left without rows are dropped. Titles are
// not searched.
std::vector<HelpSection> filter(std::span<const HelpSection> sections, std::string_view query);

ui_toolkit::Id query_id(ui_toolkit::Id window);

// The settings window's about page as a dialog of its own.
void open_standalone_about(ui_toolkit::Context& ctx);
bool standalone_about_requested(ui_toolkit::Context& ctx);
void close_standalone_about(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit::help

namespace kestrune_ui_kit {

enum class HelpLinkKind : std::uint8_t { Homepage = 0, UserGuide = 1, Feedback = 2 };

struct HelpLinkTexts {
    std::string_view homepage;
    std::string_view user_guide;
    std::string_view no_guide;
    std::string_view feedback;
};

// The help menu's texts in a language; English for an unknown code.
HelpLinkTexts help_link_texts(std::string_view language);

// The maker's site: the maker's service host (vorlinth_domain::maker_site).
std::string maker_homepage();

std::string feedback_url(std::string_view product, std::string_view language);
std::optional<std::string> product_guide_url(std::string_view product);

// The address a help link opens, or the note to show when there is none.
struct HelpLinkNote {
    std::string text;
};
std::variant<std::string, HelpLinkNote> help_link_target(HelpLinkKind kind, std::string_view product,
                                                         std::string_view language);
// Opens the link in the user's browser; the note to show as a toast when a
// user guide was asked for and the product has none.
std::optional<std::string> open_help_link(HelpLinkKind kind, std::string_view product, std::string_view language);

}  // namespace kestrune_ui_kit
