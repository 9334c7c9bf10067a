#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/dialog_pieces.hpp"
#include "vorlinth_domain/uuid.hpp"

// The pieces of the host drawer that act on their own: the header with its
// close and favourite buttons and title block, the value rows, and the open
// sessions of the host with their two buttons.
namespace vorlinth_desktop {

class DesktopApp;

using vorlinth_app_widgets::SessionRowState;

struct OpenSessionRow {
    std::string title{};
    vorlinth_domain::Uuid session{};
    SessionRowState state = SessionRowState::Connecting;
    bool can_disconnect = false;
};

struct HostHeaderContext {
    DesktopApp& app;
    vorlinth_domain::Uuid host{};
    bool favorite = false;
    std::string_view name{};
    kestrune_ui_kit::Palette palette{};
};

// In `ui`'s region, from its right edge leftwards: "상세 닫기" (the selection
// and the drawer's overlay cleared), the favourite star (written through the
// vault, then the data reloaded; a refusal goes to the status line), and in
// the width left the title block.
void host_detail_header(ui_toolkit::Ui& ui, const HostHeaderContext& context);
// 8.5 points of space, the name at 14 points in the strong face, "호스트 상세"
// under it at 12 points in faint text.
void host_detail_title(ui_toolkit::Ui& ui, std::string_view name, const kestrune_ui_kit::Palette& palette);

// "주소", "사용자 이름", "포트" with their values: rows of a two-column grid
// whose caption column is `caption_width` wide, 16 points before the values,
// rows at least 24 points high and 6 apart.
void host_detail_values(ui_toolkit::Ui& ui, std::string_view address, std::string_view user, std::uint16_t port,
                        const kestrune_ui_kit::Palette& palette);

// "열린 세션" and one row per session; a button acts on the session of that
// id as the list holds it at the click (none: nothing).
void open_sessions_section(ui_toolkit::Ui& ui, std::span<const OpenSessionRow> rows, DesktopApp& app,
                           const kestrune_ui_kit::Palette& palette);
void open_session_row(ui_toolkit::Ui& ui, const OpenSessionRow& row, DesktopApp& app,
                      const kestrune_ui_kit::Palette& palette);

// What an open-session row's buttons do: "연결 끊기" asks or closes as the
// confirm preference says, "열기" shows the session's tab. Nothing for a
// session no longer in the list.
void disconnect_session_row(DesktopApp& app, const vorlinth_domain::Uuid& session);
void open_session_row_tab(DesktopApp& app, const vorlinth_domain::Uuid& session);

}  // namespace vorlinth_desktop
