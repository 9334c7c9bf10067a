// The drawer works on a copy of the selected host taken at the start of the
// frame: its buttons may reload the in-memory lists while it draws.
#include "vorlinth_desktop/hosts/host_drawer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/widgets/empty_state.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/host_auth_section.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/hosts/host_editor_save.hpp"
#include "vorlinth_desktop/hosts/host_tags.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_domain::HostAuthentication;
using vorlinth_sessions::SessionState;

// Header and foot have fixed heights and the body gets what is left between them, as host_drawer
// works out.
constexpr float kHeaderHeight = 52;
constexpr float kTile = 28;
// The space above the connect button, the button's height and the space below it, 55 in total.
// drawer_foot repeats the 9 and the 34 as literals, so a change here has to be made there as well.
constexpr float kFootHeight = 9 + 34 + 12;
constexpr float kBodyBlockGap = 20;

// A block of the body: drawn in a child as tall as it likes, then taken
// from the body's column at the height it used.
void body_block(ui_toolkit::Ui& ui, std::string_view id, const std::function<void(ui_toolkit::Ui&)>& body) {
    // The child's bottom is put a million points down so that the block is not limited by the
    // height left in the column. The rect it hands back tells how much it really used.
    const Rect area = ui.available();
    const Rect used = ui.child({area.min, {area.max.x, area.min.y + 1e6f}}, ui.make_id(id), body);
    // This moves the column on past the block, so the next one starts below it. A block from 100
    // down to 196 takes 96 points; one that drew nothing takes 0 rather than a negative height.
    ui.allocate({area.width(), std::max(used.max.y - area.min.y, 0.0f)});
}

// Paints the host's tile here and leaves the title and the two buttons to host_detail_header.
// Those buttons can clear the selection or reload the lists before this returns, so the host
// passed in has to be a copy and not an element of the lists.
void drawer_header(ui_toolkit::Ui& ui, DesktopApp& app, const vorlinth_domain::Host& host,
                   const kestrune_ui_kit::Palette& palette, Rect row) {
    auto painter = ui.painter();
    // The hairline takes the last point of the row, and the content rect stops one point above it
    // so that nothing is centred over the line.
    vorlinth_app_widgets::paint_hairline(painter, true, {{row.min.x, row.max.y - 1}, row.max}, palette.border);
    const Rect content{{row.min.x + 14, row.min.y}, {row.max.x - 8, row.max.y - 1}};
    // With a 52 point header the content is 51 high, so the tile starts 11.5 below the top. Such
    // half points are why the tile and its glyph are snapped to pixels.
    const Rect tile = Rect::from_min_size({content.min.x, content.center().y - kTile / 2}, {kTile, kTile});
    kestrune_ui_kit::fill_snapped_rect(painter, tile, 6,
                                       vorlinth_app_widgets::host_colour(host.appearance.color));
    const Rect glyph = Rect::from_min_size(tile.center() - Vec2{8, 8}, {16, 16});
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter, kestrune_ui_kit::snap_rect(glyph, ui.pixels_per_point()),
                                         vorlinth_app_widgets::host_glyph(host.appearance.icon), palette.on_accent);
    const Rect rest{{tile.max.x + 10, content.min.y}, content.max};
    // host_detail_header takes its row from this child's rect and places its buttons from the
    // right edge of it, so narrowing the rest moves them.
    ui.child(rest, ui.make_id("drawer-header"), [&](ui_toolkit::Ui& inner) {
        host_detail_header(inner, {.app = app,
                                   .host = host.id,
                                   .favorite = host.favorite,
                                   .name = host.name,
                                   .palette = palette});
    });
}

void drawer_foot(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::Palette& palette, Rect foot) {
    // The hairline is measured back from this button's top: with the button 9 below the foot's
    // top, the line runs from 0.5 to 1.5 below it.
    const Rect button{{foot.min.x + 14, foot.min.y + 9}, {foot.max.x - 14, foot.min.y + 9 + 34}};
    auto painter = ui.painter();
    // The line runs 14 points past the content on both sides: the foot's
    // whole width.
    vorlinth_app_widgets::paint_hairline(
        painter, true, {{foot.min.x, button.min.y - 8.5f}, {foot.max.x, button.min.y - 7.5f}}, palette.separator);
    const auto r = kestrune_ui_kit::rect_button(ui, button, ui_toolkit::Id::from("drawer-foot").with("connect"),
                                                kestrune_ui_kit::primary_rect_button_colors(palette),
                                                vorlinth_i18n::translate_current("연결"), true);
    // The click only raises a flag. No session is opened while the drawer is still being drawn.
    if (r.clicked) app.open_selected_host_requested = true;
}

// The selected host's place in the lists and its login: the last frame's
// while the lists are as they were then, else found (where the lists last
// had it, or by a walk) and resolved again. None when the lists do not hold
// the host.
const ResolvedSelection* resolve_selection(DesktopApp& app) {
    // Needs a selected host, which host_drawer checks first. The pointer returned leads into
    // app.resolved_selection, so it holds only until that is reset or replaced; the caller copies
    // what it needs straight away.
    const auto& view = app.vault_view;
    const auto& hosts = view.hosts;
    const Uuid& id = *app.selected_host;
    auto& kept = app.resolved_selection;
    // The bounds test comes first because the list may have become shorter since the place was
    // noted.
    const auto stands_at = [&](std::size_t place) { return place < hosts.size() && hosts[place].id == id; };
    const bool same_host = kept && kept->host == id;
    // The cheap path for a frame in which nothing changed: same host, same revision, and the host
    // still at its noted place. The login is then not resolved again.
    if (same_host && kept->revision == view.revision && stands_at(kept->place)) return &*kept;
    // The old place is tried even after a reload, since a host often stays where it was. Only if
    // another host stands there, or the selection changed, is host_places asked.
    const std::optional<std::size_t> place =
        same_host && stands_at(kept->place) ? kept->place : app.vault_view.host_places.find(hosts, id);
    // The kept entry is dropped along with the host, so a login resolved for it cannot be shown
    // later.
    if (!place) {
        kept.reset();
        return nullptr;
    }
    // A login resolved at this revision stays: the lists changed their order
    // alone, or the save that put the host in place resolved it already.
    if (!same_host || kept->revision != view.revision)
        kept = ResolvedSelection{.host = id,
                                 .revision = view.revision,
                                 .place = *place,
                                 .login = drawer_effective_login(app.store ? &*app.store : nullptr, hosts[*place])};
    // Needed when the login was kept but the host moved: at the same revision, a host that went
    // from place 3 to place 5 keeps its login and only gets the new place.
    kept->place = *place;
    return &*kept;
}

// Called by host_drawer once the drawing is over. The group is written together with the tags, so
// the host's present group is passed along to leave it unchanged.
void store_proposed_tags(DesktopApp& app, const vorlinth_domain::Host& host, const std::vector<std::string>& tags) {
    // Without a data file there is nowhere to keep them: next frame shows
    // the host's tags as they were.
    if (!app.store) return;
    // A value here is the text of a failure. It goes to the status line and the lists are not
    // reloaded, so the next frame still shows the old tags.
    if (auto failed = apply_host_group_and_tags(*app.store, host, host.group_id, tags)) {
        app.set_status(std::move(*failed), true);
        return;
    }
    // The drawer reads its tags from the in-memory lists, so without this reload the saved change
    // would not show.
    app.refresh_vault_view();
}

}  // namespace

// Turns the login into the text and icon of the drawer's login row. The kind is chosen at compile
// time, one branch for each alternative of the variant.
LoginLine host_login_line(const HostAuthentication& login, std::span<const vorlinth_domain::Identity> identities) {
    const auto text = [](std::string_view korean) { return vorlinth_i18n::translate_current(korean); };
    return std::visit(
        [&](const auto& kind) -> LoginLine {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, HostAuthentication::Password>) {
                return {text("비밀번호"), vorlinth_app_widgets::AppIcon::Lock};
            } else if constexpr (std::is_same_v<K, HostAuthentication::AskPassword>) {
                return {text("비밀번호 묻기"), vorlinth_app_widgets::AppIcon::Lock};
            } else if constexpr (std::is_same_v<K, HostAuthentication::KeyboardInteractive>) {
                return {text("키보드 인터랙티브"), vorlinth_app_widgets::AppIcon::Keyboard};
            } else if constexpr (std::is_same_v<K, HostAuthentication::Agent>) {
                return {text("SSH 에이전트"), vorlinth_app_widgets::AppIcon::Fingerprint};
            } else if constexpr (std::is_same_v<K, HostAuthentication::SecurityKey>) {
                return {text("보안 키 (FIDO2)"), vorlinth_app_widgets::AppIcon::Fingerprint};
            } else {
                // Whatever kind is not named above lands here and must have an identity_id, or
                // this does not compile. A new kind without a key needs its own branch; one that
                // has the field would be shown as a key without any warning.
                const auto found = std::ranges::find(identities, kind.identity_id, &vorlinth_domain::Identity::id);
                // An identity missing from the list gives the deleted-key text in place of a name.
                // For one named "work" the line reads "키 · work".
                const std::string name = found == identities.end() ? text("(삭제된 키)") : found->name;
                return {vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "키 · {0}", name),
                        vorlinth_app_widgets::AppIcon::Key};
            }
        },
        login.value);
}

// The login the store resolves for the host, which may differ from the one written in the host
// itself. resolve_selection keeps the result so that this is not run on each frame.
HostAuthentication drawer_effective_login(const vorlinth_vault_service::VaultService* store,
                                          const vorlinth_domain::Host& host) {
    if (store) {
        // A failed lookup is not reported. Like a missing store, it falls back to the host's own
        // setting, so the drawer still has a login to show.
        if (auto resolved = store->resolve_host(host.id.hyphenated())) return resolved->authentication;
    }
    return host.authentication;
}

// Rows keep the order of the sessions and hold the session's id instead of its index, because
// indexes can shift before a click is handled.
std::vector<OpenSessionRow> host_open_session_rows(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                                   const vorlinth_domain::Uuid& host) {
    std::vector<OpenSessionRow> rows;
    for (const auto& session : sessions) {
        if (session.host_id != host) continue;
        // Being live is not enough to offer the disconnect button: a session marked Connecting
        // that has no connection yet gets a row, but can_disconnect is false.
        const bool live = session.status == SessionState::Connecting || session.status == SessionState::Connected;
        rows.push_back({.title = session.title,
                        .session = session.session_id,
                        .state = session_row_state(session.status),
                        .can_disconnect = live && session.connection.has_value()});
    }
    return rows;
}

// Runs once a frame: it resolves the selection, copies the host and login, draws header and foot,
// then the scrolling body, and saves changed tags at the end. It draws nothing when no host is
// selected or the lists no longer hold it.
void host_drawer(ui_toolkit::Ui& ui, DesktopApp& app) {
    if (!app.selected_host) return;
    const ResolvedSelection* selection = resolve_selection(app);
    if (!selection) return;
    // Both copies must be taken before drawer_header: its star button may reload the lists and its
    // close button clears app.selected_host. From here on neither the selection pointer nor the
    // selected id is read again.
    const vorlinth_domain::Host host = app.vault_view.hosts[selection->place];
    const HostAuthentication login = selection->login;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect area = ui.max_rect();
    const Rect header{area.min, {area.max.x, area.min.y + kHeaderHeight}};
    // In an area 600 high the body runs from 52 to 545 and the foot from there to 600. Below 107
    // the foot starts right under the header and the body has no height, instead of the two
    // overlapping.
    const Rect foot{{area.min.x, std::max(header.max.y, area.max.y - kFootHeight)}, area.max};
    const Rect body{{area.min.x, header.max.y}, {area.max.x, foot.min.y}};

    drawer_header(ui, app, host, palette, header);
    drawer_foot(ui, app, palette, foot);

    const LoginLine line = host_login_line(login, app.vault_view.identities);
    const std::vector<OpenSessionRow> sessions = host_open_session_rows(app.session_registry.sessions, host.id);
    // Stays empty unless the tag section proposes a new list. The save waits until the drawing is
    // done.
    std::optional<std::vector<std::string>> proposed_tags;

    // The content's height as the last frame measured it, as the hosts list
    // does: a change shows from the next frame, which is asked for.
    const ui_toolkit::Id scroll = ui_toolkit::Id::from("drawer-body");
    // The key does not depend on the host, so after a switch the first frame uses the previous
    // host's height and is then corrected.
    const ui_toolkit::Id height_key = scroll.with("content-height");
    // With nothing measured yet the content is taken to be as tall as the body.
    const float last = ui.memory().get_or<float>(height_key, body.height());
    float measured = last;
    ui.scroll_area(scroll, body, {body.width(), last}, 16, [&](ui_toolkit::Ui& inner) {
        const Rect top = inner.available();
        const Rect column{{top.min.x + 14, top.min.y + 14}, {top.max.x - 14, top.min.y + 1e6f}};
        const Rect used = inner.scope(inner.make_id("drawer-column"), column, inner.clip_rect(), [&](ui_toolkit::Ui& c) {
            c.set_spacing(kBodyBlockGap);
            body_block(c, "drawer-values", [&](ui_toolkit::Ui& grid) {
                host_detail_values(grid, host.address, host.username, host.port, palette);
            });
            // The number passed is the kind's position in the variant, so reordering the
            // alternatives changes what host_auth_section receives.
            body_block(c, "drawer-auth",
                       [&](ui_toolkit::Ui& section) {
                           vorlinth_app_widgets::host_auth_section(section, line.text, line.icon, palette,
                                                                   static_cast<std::uint8_t>(login.value.index()));
                       });
            body_block(c, "drawer-tags", [&](ui_toolkit::Ui& section) {
                TagSectionContext tags{.tags = host.tags,
                                       .store = app.store ? &*app.store : nullptr,
                                       .tag_input = app.tag_input,
                                       .status_message = app.status_message,
                                       .status_is_error = app.status_is_error,
                                       .proposed_tags = proposed_tags};
                host_tags_section(section, tags);
            });
            // Without open sessions the whole block is left out, so neither its heading nor an
            // extra gap appears.
            if (!sessions.empty()) {
                body_block(c, "drawer-sessions",
                           [&](ui_toolkit::Ui& section) { open_sessions_section(section, sessions, app, palette); });
            }
        });
        // Measured from the top of the content, so the 14 point inset is included: blocks 400 high
        // in total give 14 + 400 + 16 = 430.
        measured = used.max.y - top.min.y + 16;
    });
    // Differences up to half a point are ignored, so rounding cannot keep asking for one repaint
    // after another.
    if (std::abs(measured - last) > 0.5f) {
        ui.memory().insert(height_key, measured);
        ui.request_repaint();
    }
    ui.mark_used(area);
    // Must stay last: it may reload the lists. It works from the host copy, which still belongs to
    // the host drawn even if the close button was clicked in this frame.
    if (proposed_tags) store_proposed_tags(app, host, *proposed_tags);
}

}  // namespace vorlinth_desktop
