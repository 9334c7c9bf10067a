#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/hosts/host_action.hpp"
#include "vorlinth_desktop/hosts/host_catalog.hpp"
#include "vorlinth_desktop/hosts/hosts_frame.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// What the hosts screen's cards and rows share: the two-line text block,
// the system badge on the icon tile, the session status badge, the edit and
// delete strip, the drop indicator, the drag's payload and the scan that
// turns a press and release of one frame into a drop.
namespace vorlinth_desktop {

class DesktopApp;
using vorlinth_sessions::SessionState;

// Where a card's two text lines start, right of its left edge.
inline constexpr float kCardTextInset = 54;

// The two lines of a card, vertically centred in `band` and cut with "…"
// at `right_limit`: the title in text colour, the subtitle in the colours
// of its own sections (muted text where they give none).
void paint_card_text_block(ui_toolkit::Ui& ui, ui_toolkit::Rect band, float right_limit, std::string title,
                           ui_toolkit::TextFormat title_font, ui_toolkit::TextJob subtitle);
// Those two lines laid out (kept in the text cache) as the block paints
// them, for a card shown in a frame to come.
struct CardTextLines {
    std::shared_ptr<const ui_toolkit::Galley> title, subtitle;
    bool has_title = false, has_subtitle = false;
};
CardTextLines lay_out_card_text_block(ui_toolkit::Ui& ui, ui_toolkit::Rect band, float right_limit, std::string title,
                                      ui_toolkit::TextFormat title_font, ui_toolkit::TextJob subtitle);

// The system badge on a tile's lower right corner: its side (62 % of the
// tile's width, 11 to 16 points) and centre (0.18 of the side in from the
// corner).
struct OsBadgePlace {
    ui_toolkit::Vec2 centre{};
    float side = 0;
};
OsBadgePlace os_badge_place(ui_toolkit::Rect tile);
// The badge cut out of the tile by a disc of the backing colour, then the
// system's logo; nothing without a system.
void paint_os_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect tile,
                    std::optional<vorlinth_app_widgets::OsLogo> kind, ui_toolkit::Color backing);

// The system the preferences remember for the host: its label must be one
// of the thirteen names exactly ("ubuntu", not "Ubuntu" or "ubuntu ").
std::optional<vorlinth_app_widgets::OsLogo> host_os_kind(const DesktopApp& app, const Uuid& host);

// A host's sessions in one word: how many there are, and connected when any
// is, else connecting when any is, else failed when any failed, else closed
// (also with none).
struct HostSessionSummary {
    std::size_t count = 0;
    SessionState status = SessionState::Closed;
    friend bool operator==(const HostSessionSummary&, const HostSessionSummary&) = default;
};
HostSessionSummary summarize_session_states(std::span<const SessionState> states);
// Over the sessions of that host; local and serial sessions have none.
HostSessionSummary host_session_summary(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                        const Uuid& host);

// "연결됨 · 세션 2개"; with no session "연결 없음" whatever the status. The
// dot takes the session state's colour of the tab strip.
std::string host_status_label(std::size_t count, SessionState status);
// The dot and the label in `rect`, the label also its hover text.
void host_status_badge(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, std::size_t count, SessionState status);

// The edit and delete strip in a card's top right corner: 60 to 4 points
// in from the right edge, from 2 under the top, as high as the card less 4
// but at most 28; its buttons as high as the strip less 2, at most 26.
ui_toolkit::Rect host_action_strip_rect(ui_toolkit::Rect card);
float host_action_button_side(ui_toolkit::Rect strip);
// The strip when visible: Delete or Edit for a click on its button.
std::optional<HostAction> host_action_strip(ui_toolkit::Ui& ui, ui_toolkit::Rect card, const Uuid& host,
                                            bool visible);

// Which edge of a drop target the insertion bar takes: top or bottom
// (rows), left or right (cards).
enum class DropBar : std::uint8_t { Horizontal, Vertical };
// The bar's two ends: the edge nearer the pointer, by the target's middle.
std::pair<ui_toolkit::Vec2, ui_toolkit::Vec2> drop_bar_line(ui_toolkit::Rect target, ui_toolkit::Vec2 pointer,
                                                            DropBar bar);
// The target's accent outline and the bar, while the pointer is known.
void paint_drop_indicator(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, DropBar bar);
// Whether a row or card shows the indicator: a host is dragged (and still
// shown), it is another host of the same group, and the pointer is on it.
bool host_drop_target_shown(const HostOrderEntry& target, const std::optional<HostOrderEntry>& dragged,
                            std::optional<ui_toolkit::Vec2> pointer, ui_toolkit::Rect rect);
void paint_host_drop_target(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const HostOrderEntry& target,
                            const std::optional<HostOrderEntry>& dragged, DropBar bar);

// Stores the dragged card's payload (kept when one for the item is stored
// already), shows the grabbing hand and asks for the next frame. The grab
// offset is the pointer's place in the card, within the card.
void begin_catalog_drag(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const Uuid& item, std::string label,
                        vorlinth_app_widgets::AppIcon icon);

// A press on a card and its release further than `tolerance` away within
// one frame's events, which the cards' own drags (held across frames) never
// see: the pressed card (not by its edit strip) and the release point.
// Escape, the pointer leaving and the window losing focus end the scan with
// nothing; the last completed gesture counts.
std::optional<CatalogDrop> find_card_drag_release(std::span<const ui_toolkit::Event> events,
                                                  std::span<const std::pair<Uuid, ui_toolkit::Rect>> cards,
                                                  ui_toolkit::Rect clip, float tolerance);

}  // namespace vorlinth_desktop
