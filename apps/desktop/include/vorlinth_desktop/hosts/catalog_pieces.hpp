#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/session_handle.hpp"

// What the content router draws for the host catalogue beside its cards:
// the ghost of a dragged card, the notice of a data store that cannot be
// written, and the serial console's typed input.
namespace vorlinth_desktop {

// Whether the primary button is down, from the presses and releases this
// context has seen (kept in the GUI memory; one reading per frame).
bool catalog_primary_down(ui_toolkit::Ui& ui);

// The outline of where the dragged card was and the card under the pointer,
// while a catalogue drag is in progress and the button is down.
void draw_catalog_drag_ghost(ui_toolkit::Ui& ui);

// The ghost card's title width: the card's width minus its icon and
// margins, never negative.
float catalog_ghost_title_width(float card_width);
// How far below the ghost's top its icon or title (of that height) sits:
// 14 points on a card; centred on a ghost too low for that, as a list row's,
// so that neither crosses its border.
float catalog_ghost_inset(float ghost_height, float item_height);

// The notice card's width in an area: 48 points of margin, 120 to 520.
float storage_notice_width(float area_width);

// The warning icon, the title "저장소를 쓸 수 없음" and the reason in a
// selectable box, centred in the region's area.
void storage_unwritable_notice(ui_toolkit::Ui& ui, std::string_view detail);

// Hands typed bytes to the serial session. A closed session drops them and
// gives "시리얼 세션이 닫혔습니다" (translated); a full queue gives its error.
std::expected<void, std::string> send_serial_input(
    const std::optional<vorlinth_sessions::QueueSender<vorlinth_sessions::InputChunk>>& input, std::string_view bytes);

}  // namespace vorlinth_desktop
