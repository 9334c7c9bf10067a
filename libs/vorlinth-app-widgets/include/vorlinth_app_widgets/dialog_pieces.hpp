#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The host-key confirmation's three rows: name, address, algorithm.
struct HostKeyDetails {
    std::string host_name{};
    std::string address{};
    std::string algorithm{};
    ui_toolkit::Color label_color{};
    ui_toolkit::Color value_color{};
};
void host_key_details_grid(ui_toolkit::Ui& ui, const HostKeyDetails& details);

// The warning icon and the wrapped text that the stored key differs.
void host_key_changed_warning(ui_toolkit::Ui& ui, ui_toolkit::Color text, ui_toolkit::Color icon);

// "복사": puts `text` on the clipboard on a click, or when the primary button
// is released over it. True when it copied.
bool copy_button(ui_toolkit::Ui& ui, std::string_view text);

// One line in 12-point monospace in the muted colour.
void mono_note_line(ui_toolkit::Ui& ui, std::string_view text, const kestrune_ui_kit::Palette& palette);

enum class SessionRowState : std::uint8_t { Connecting = 0, Connected = 1, Closed = 2, Failed = 3 };

// The state word: "연결 중", "연결됨", "닫힘", "실패" (untranslated: the
// catalogue keys). A value past Failed reads as Failed.
std::string_view session_state_text(SessionRowState state);
// The state dot: connecting warning, connected success, closed faint text,
// failed (and a value past it) danger.
ui_toolkit::Color session_state_color(SessionRowState state, const kestrune_ui_kit::Palette& palette);

struct SessionRowInput {
    std::size_t position = 1;  // 1-based
    std::string title{};
    std::string detail{};
    SessionRowState state = SessionRowState::Connecting;
    bool ssh = false;
    ui_toolkit::Color number_color{};
    ui_toolkit::Color title_color{};
    ui_toolkit::Color detail_color{};
    ui_toolkit::Color status_color{};
    std::array<ui_toolkit::Color, 4> dot_colors{};
};

// The row number right-aligned to two characters.
std::string session_row_number(std::size_t position);
// "SSH · 연결됨", the kind and state translated (SSH never).
std::string session_row_status(bool ssh, SessionRowState state);
void session_row(ui_toolkit::Ui& ui, const SessionRowInput& row);

}  // namespace vorlinth_app_widgets
