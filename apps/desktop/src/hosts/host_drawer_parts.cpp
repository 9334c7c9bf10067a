// The drawer's header, value rows and open sessions. The buttons act at
// once: each touches only the app state or the vault, never the drawer's
// own inputs, which are built again next frame.
#include "vorlinth_desktop/hosts/host_drawer_parts.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_desktop/sessions/session_row_actions.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/session_lookup.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Both header buttons are squares of this side, and host_detail_header centres them in its row.
constexpr float kHeaderButton = 28;
constexpr float kHeaderGap = 4;
constexpr float kValueColumnGap = 16;
constexpr float kValueRowGap = 6;
constexpr float kValueRowHeight = 24;
// The fixed height of a session row. open_session_row centres its dot and title on the slot cut to
// this height.
constexpr float kSessionRowHeight = 28;
constexpr float kSessionRowGap = 8;

// Returns a string of its own, which the label pairs below can hold on to.
std::string text_of(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The favorite passed in is the state that was drawn, and its opposite is what gets stored.
// Without a data file the click does nothing.
void toggle_drawer_favorite(DesktopApp& app, const vorlinth_domain::Uuid& host, bool favorite) {
    if (!app.store) return;
    // On failure the reason goes to the status line and the lists are not reloaded, so the star
    // stays as it was.
    if (auto set = app.store->set_host_favorite(host.hyphenated(), !favorite); !set) {
        app.set_status(vorlinth_i18n::user_error_text(set.error()), true);
        return;
    }
    app.refresh_vault_view();
}

}  // namespace

// Lays the row out from the right: close button, star, then the title in what is left. Clicks are
// only noted while drawing and acted on once the whole row is done.
void host_detail_header(ui_toolkit::Ui& ui, const HostHeaderContext& context) {
    const Rect row = ui.max_rect();
    const float top = row.center().y - kHeaderButton / 2;
    const Rect close = Rect::from_min_size({row.max.x - kHeaderButton, top}, {kHeaderButton, kHeaderButton});
    // In a row ending at 300 the close button covers 272 to 300, the star 240 to 268, and the
    // title stops at 236.
    const Rect star = Rect::from_min_size({close.min.x - kHeaderGap - kHeaderButton, top}, {kHeaderButton, kHeaderButton});
    bool close_clicked = false;
    bool star_clicked = false;
    ui.child(close, ui.make_id("drawer-close"), [&](ui_toolkit::Ui& inner) {
        close_clicked = vorlinth_app_widgets::app_icon_button(inner, vorlinth_app_widgets::AppIcon::Close,
                                                              text_of("상세 닫기"), true, kHeaderButton, false)
                            .clicked;
    });
    ui.child(star, ui.make_id("drawer-favorite"), [&](ui_toolkit::Ui& inner) {
        star_clicked = vorlinth_app_widgets::app_icon_button(inner, vorlinth_app_widgets::AppIcon::Star,
                                                             text_of("즐겨찾기"), true, kHeaderButton, context.favorite)
                           .clicked;
    });
    // In a row too narrow for the buttons the title's right edge is held at the left edge, so its
    // width is zero and not negative.
    const Rect title{row.min, {std::max(row.min.x, star.min.x - kHeaderGap), row.max.y}};
    ui.child(title, ui.make_id("drawer-title"),
             [&](ui_toolkit::Ui& inner) { host_detail_title(inner, context.name, context.palette); });
    ui.mark_used(row);
    // Clearing the selection does not cut this frame short, since the drawer goes on with its own
    // copies. It is gone from the next frame, when host_drawer finds no selected host.
    if (close_clicked) {
        context.app.selected_host.reset();
        context.app.aux_overlay_open = false;
    }
    if (star_clicked) toggle_drawer_favorite(context.app, context.host, context.favorite);
}

// Draws two lines, the host's name and a fainter caption, each cut to a single row so that a long
// name cannot push the caption down.
void host_detail_title(ui_toolkit::Ui& ui, std::string_view name, const kestrune_ui_kit::Palette& palette) {
    ui.set_spacing(0);
    ui.add_space(8.5f);
    const float width = ui.available().width();
    ui_toolkit::TextFormat strong{.size = 14, .color = palette.text};
    // The bold family is named only if the fonts loaded have it; otherwise the name is drawn in
    // the default family.
    if (ui.ctx().text().fonts().families.contains("bold")) strong.family = "bold";
    for (const auto& [text, format] : {std::pair{std::string(name), strong},
                                       std::pair{text_of("호스트 상세"),
                                                 ui_toolkit::TextFormat{.size = 12, .color = palette.text_faint}}}) {
        auto job = ui_toolkit::TextJob::simple(text, format);
        job.wrap = false;
        job.max_rows = 1;
        // Kept at one point or more, because the header can hand over a title rect of no width.
        job.wrap_width = std::max(width, 1.0f);
        auto galley = ui.layout(job);
        const Rect rect = ui.allocate({std::min(galley->size.x, width), galley->size.y});
        ui.painter().text(rect.min, galley);
        // The label carries the full text, so a name cut short on screen can still be read out
        // whole.
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, rect);
    }
}

void host_detail_values(ui_toolkit::Ui& ui, std::string_view address, std::string_view user, std::uint16_t port,
                        const kestrune_ui_kit::Palette& palette) {
    const std::array<std::pair<std::string, std::string>, 3> rows{
        std::pair{text_of("주소"), std::string(address)},
        std::pair{text_of("사용자 이름"), std::string(user)},
        std::pair{text_of("포트"), std::to_string(port)},
    };
    const ui_toolkit::TextFormat caption{.size = 13, .color = palette.text_muted};
    const ui_toolkit::TextFormat value{.size = 12, .color = palette.text};
    // The captions are translated and differ in width, so they are measured before any row is
    // drawn. If the widest is 64, each value starts 64 + 16 = 80 points from the left and they
    // line up.
    float caption_width = 0;
    for (const auto& row : rows)
        caption_width = std::max(caption_width, ui.layout(ui_toolkit::TextJob::simple(row.first, caption))->size.x);
    ui.set_spacing(kValueRowGap);
    const float width = ui.available().width();
    for (const auto& [label, text] : rows) {
        const Rect rect = ui.allocate({width, kValueRowHeight});
        auto painter = ui.painter();
        auto head = ui.layout(ui_toolkit::TextJob::simple(label, caption));
        painter.text({rect.min.x, rect.center().y - head->size.y / 2}, head);
        const float x = rect.min.x + caption_width + kValueColumnGap;
        auto job = ui_toolkit::TextJob::simple(text, value);
        job.wrap = false;
        job.max_rows = 1;
        // A wide caption can leave no room for the value; the width given to the layout still
        // stays at one point or more.
        job.wrap_width = std::max(rect.max.x - x, 1.0f);
        auto shown = ui.layout(job);
        painter.text({x, rect.center().y - shown->size.y / 2}, shown);
        // Each row gets two labels: the caption's covers the whole row, the value's only the text
        // as laid out.
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, label, rect);
        ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text,
                    Rect::from_min_size({x, rect.min.y}, {shown->size.x, rect.height()}));
    }
}

// Draws one slot for each row. The rows are the drawer's own copies, so a click that closes a
// session in the registry does not disturb this loop.
void open_sessions_section(ui_toolkit::Ui& ui, std::span<const OpenSessionRow> rows, DesktopApp& app,
                           const kestrune_ui_kit::Palette& palette) {
    ui.set_spacing(4);
    section_heading(ui, palette, text_of("열린 세션"));
    for (const auto& row : rows) {
        const Rect area = ui.available();
        const Rect slot{area.min, {area.max.x, area.min.y + kSessionRowHeight}};
        // The id comes from the session and not from its position, so a row keeps its widget state
        // when another session above it closes.
        ui.child(slot, ui_toolkit::Id::from("drawer-session").with(row.session.hyphenated()),
                 [&](ui_toolkit::Ui& inner) { open_session_row(inner, row, app, palette); });
        // Takes the full slot whatever the row used, which keeps the rows evenly spaced.
        ui.allocate(slot.size());
    }
}

// The dot sits at the left, the buttons at the right, and the title gets the space between. As in
// the header, clicks are handled after the drawing.
void open_session_row(ui_toolkit::Ui& ui, const OpenSessionRow& row, DesktopApp& app,
                      const kestrune_ui_kit::Palette& palette) {
    const Rect area = ui.max_rect();
    const float middle = area.center().y;
    const Rect dot = Rect::from_min_size({area.min.x, middle - 4}, {8, 8});
    const ui_toolkit::Id dot_id = ui.make_id("state-dot");
    ui.interact(dot, dot_id, ui_toolkit::Sense::hover_only());
    ui.painter().circle(dot.center(), 4, vorlinth_app_widgets::session_state_color(row.state, palette));

    const float buttons_width = session_row_actions_width(ui);
    // The buttons keep to the right edge, but in a narrow row they start no further left than the
    // gap after the dot.
    const Rect buttons{{std::max(dot.max.x + kSessionRowGap, area.max.x - buttons_width), area.min.y}, area.max};
    // The first response is the disconnect button, the second the one that opens the tab; the
    // branches at the end rely on that order.
    std::pair<ui_toolkit::Response, ui_toolkit::Response> clicked;
    ui.child(buttons, ui.make_id("actions"),
             [&](ui_toolkit::Ui& inner) { clicked = session_row_actions(inner, row.can_disconnect); });

    const float title_left = dot.max.x + kSessionRowGap;
    // In a row 300 wide with 60 points of buttons, the title runs from 16 to 232 and is 216 wide.
    const float title_width = std::max(buttons.min.x - kSessionRowGap - title_left, 0.0f);
    // With less than a point left, the title is skipped together with its tooltip and both of its
    // labels.
    if (title_width >= 1) {
        auto job = ui_toolkit::TextJob::simple(row.title, {.size = 12, .color = palette.text});
        job.wrap = false;
        job.max_rows = 1;
        job.wrap_width = title_width;
        auto galley = ui.layout(job);
        const Rect title = Rect::from_min_size({title_left, middle - galley->size.y / 2}, galley->size);
        ui.painter().text(title.min, galley);
        const ui_toolkit::Id title_id = ui.make_id("title");
        const ui_toolkit::Response hover = ui.interact(title, title_id, ui_toolkit::Sense::hover_only());
        ui.describe(title_id, ui_toolkit::AccessRole::Label, row.title, title);
        const std::string state = text_of(vorlinth_app_widgets::session_state_text(row.state));
        kestrune_ui_kit::hover_tooltip(ui, hover, kestrune_ui_kit::widget_theme(palette), state);
        // The state as a screen reader hears the hover text.
        ui.describe(title_id.with("state"), ui_toolkit::AccessRole::Label, state, title);
    }
    ui.mark_used(area);
    // At most one action runs per row and frame, with disconnecting checked first.
    if (clicked.first.clicked) {
        disconnect_session_row(app, row.session);
    } else if (clicked.second.clicked) {
        open_session_row_tab(app, row.session);
    }
}

// The index is looked up at the moment of the click, since the row holds only the id. If the
// session has gone from the registry, nothing happens.
void disconnect_session_row(DesktopApp& app, const vorlinth_domain::Uuid& session) {
    if (const auto index = vorlinth_sessions::session_index(app.session_registry.sessions, session))
        request_close_session(app, *index);
}

// Finds the session the same way as disconnect_session_row, so a click on one that is gone opens
// no page.
void open_session_row_tab(DesktopApp& app, const vorlinth_domain::Uuid& session) {
    if (const auto index = vorlinth_sessions::session_index(app.session_registry.sessions, session))
        open_session_page(app, *index);
}

}  // namespace vorlinth_desktop
