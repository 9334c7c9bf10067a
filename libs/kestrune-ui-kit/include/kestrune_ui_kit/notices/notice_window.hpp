#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace kestrune_ui_kit {

// What a notice card reports for its frame.
struct NoticeCardResult {
    std::vector<std::string> actions{};  // chosen this frame
    std::optional<std::string> text{};
    bool hovered = false;
    bool pointer_inside = false;  // the pointer is inside the card's rectangle
};

// Draws one notice card at a position (the notices feed's card painter).
using NoticeCard = std::function<NoticeCardResult(ui_toolkit::Ui& ui, ui_toolkit::Vec2 pos, const KitColors& colors)>;

// The content of the small window that shows one notice card: the window
// made a tool window that takes no activation, the surface filled, the card
// outlined (in the border colour, mixed 55 % towards danger for notices of
// kinds other than 0 and 1) and drawn. The result is kept for the caller
// (`last_notice_result`); its text is cleared when the window is asked to
// close while `clear_on_close` is set.
const NoticeCardResult& notice_window_content(ui_toolkit::Ui& ui, std::string_view window_title,
                                              const KitColors& colors, ui_toolkit::Vec2 card_size, std::uint8_t kind,
                                              const NoticeCard& card, bool clear_on_close);
std::optional<NoticeCardResult> last_notice_result(ui_toolkit::Context& ctx);

}  // namespace kestrune_ui_kit
