#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The boxed block of a settings page that shows one thing with a state: a
// leading mark (an icon, or a spinner while busy), a title over a subtitle,
// buttons at the right, an optional progress bar and notes that fold open.
// The page draws the border around it; this is what sits inside.
namespace kestrune_ui_kit::settings {

using CardIconPainter = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, ui_toolkit::Color)>;

struct SettingsCardNotes {
    std::string heading;
    std::function<void(ui_toolkit::Ui&)> body;
};

// One frame's content of a card.
struct SettingsCard {
    CardIconPainter icon{};
    ui_toolkit::Color icon_color{};
    // A spinner instead of the icon; the icon painter is then not called.
    bool busy = false;
    std::string title{};
    ui_toolkit::Color title_color{};
    std::string subtitle{};
    ui_toolkit::Color subtitle_color{};
    // Draws the text column in place of the title and subtitle when set.
    std::function<void(ui_toolkit::Ui&)> text{};
    // Drawn right-aligned, in a right-to-left area.
    std::function<void(ui_toolkit::Ui&)> buttons{};
    std::optional<float> progress{};
    std::optional<SettingsCardNotes> notes{};
};

// The text column never narrows below this; a narrower card overflows.
inline constexpr float kCardTextMinWidth = 120;
// The notes scroll within this height.
inline constexpr float kCardNotesMaxHeight = 120;

// "kestrune_ui_kit::settings::card_btns", under a card (or row): the width
// of its buttons as last laid out (0 when never).
void set_card_buttons_width(ui_toolkit::Context& ctx, ui_toolkit::Id card, float width);
float get_card_buttons_width(ui_toolkit::Context& ctx, ui_toolkit::Id card);
// "kestrune_ui_kit::settings::notes_open", under a card: closed when never set.
void set_card_notes_open(ui_toolkit::Context& ctx, ui_toolkit::Id card, bool open);
bool card_notes_open(ui_toolkit::Context& ctx, ui_toolkit::Id card);

// The text column's width beside buttons last drawn this wide.
float card_text_width(float available, float buttons_width);

// Header, then the progress bar, then the notes heading and, while open,
// the notes in their frame.
void settings_card_body(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id card_id,
                        const SettingsCard& card);
// The mark, the text column and the buttons in one row.
void settings_card_header(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id card_id,
                          const SettingsCard& card);
// The notes body in a vertical scroll area at most 120 high.
void settings_card_notes_scroll(ui_toolkit::Ui& ui, ui_toolkit::Id notes_id,
                                const std::function<void(ui_toolkit::Ui&)>& body);

}  // namespace kestrune_ui_kit::settings
