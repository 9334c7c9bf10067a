// The session tab strip: one row of tabs, group chips and space chips, the
// drags along it and its menus. It changes little itself: what the user
// asks for leaves as the frame's one request.
#include "vorlinth_desktop/sessions/tab_strip.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_bar.hpp"
#include "vorlinth_desktop/sessions/tab_bar_controls.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_menus.hpp"
#include "vorlinth_desktop/workspace/drag_previews.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/remote_os.hpp"
#include "vorlinth_sessions/session_lookup.hpp"
#include "vorlinth_workspace/tab_drop_order.hpp"

namespace vorlinth_desktop {

// The first of these that is present wins: the session's own title, the host's name, the host's
// address, the local terminal's title. The index is not checked, so the caller must pass a valid
// position in the registry.
std::string session_title(const DesktopApp& app, std::size_t index) {
    const auto language = vorlinth_i18n::current_language();
    const auto& session = app.session_registry.sessions[index];
    if (!session.title.empty()) return session.title;
    if (session.host_id) {
        for (const auto& host : app.vault_view.hosts) {
            if (host.id == *session.host_id) return host.name.empty() ? host.address : host.name;
        }
    }
    return std::string(vorlinth_i18n::translate(language, "로컬 터미널"));
}

// Gives no logo in two cases: the session has no host, or nothing has been stored for its host
// yet.
std::optional<vorlinth_app_widgets::OsLogo> session_os_logo(const DesktopApp& app, std::size_t index) {
    const auto& host = app.session_registry.sessions[index].host_id;
    if (!host) return std::nullopt;
    // The sessions' own findings are stored there as they come.
    const auto& stored = app.session_registry.terminal.host_os;
    if (const auto label = stored.find(*host); label != stored.end())
        return vorlinth_app_widgets::os_logo_from_key(label->second);
    return std::nullopt;
}

// The local system goes through the same text keys as the hosts, so one key lookup serves both.
std::optional<vorlinth_app_widgets::OsLogo> local_os_logo() {
    return vorlinth_app_widgets::os_logo_from_key(
        vorlinth_sessions::remote_os_text(vorlinth_sessions::local_system_os()));
}

bool same_tab(const DesktopTab& a, const DesktopTab& b) {
    // Once the alternatives are known to match, the std::get calls below cannot throw.
    if (a.value.index() != b.value.index()) return false;
    if (const auto* s = std::get_if<DesktopTab::Session>(&a.value))
        return s->index == std::get<DesktopTab::Session>(b.value).index;
    if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&a.value))
        return m->host == std::get<DesktopTab::HostMonitor>(b.value).host;
    // The remaining kinds carry nothing that is compared here. Two Workspace tabs are therefore
    // always the same tab, whichever space they stand for; strip_selected tells them apart.
    return true;
}

// Builds the list afresh from the application's state, in a fixed order of kinds, and then lets
// gather_tab_groups bring the groups together. A Session entry holds a position in the registry,
// so the list is stale as soon as sessions are added, removed or moved.
std::vector<DesktopTab> visible_tabs(const DesktopApp& app) {
    std::vector<DesktopTab> tabs{DesktopTab{}};
    // With spaces their chips stand for the workspace.
    if (app.desktop.spaces.empty() && (app.current_tab.is<DesktopTab::Workspace>() ||
                                       std::ranges::any_of(app.workspace.slots, [&](const std::optional<Uuid>& slot) {
                                           // A slot can hold the id of a session that is no longer
                                           // registered. Such a slot does not count, so it cannot
                                           // keep the workspace tab visible by itself.
                                           return slot && vorlinth_sessions::find_session(app.session_registry.sessions,
                                                                                          *slot) != nullptr;
                                       })))
        tabs.push_back({DesktopTab::Workspace{}});
    if (app.sftp_tab_visible) tabs.push_back({DesktopTab::Sftp{}});
    for (const auto& host : app.monitoring.monitor_tabs)
        tabs.push_back({DesktopTab::HostMonitor{host}});
    if (app.serial_open) tabs.push_back({DesktopTab::Serial{}});
    for (std::size_t i = 0; i < app.session_registry.sessions.size(); ++i)
        tabs.push_back({DesktopTab::Session{i}});
    if (app.new_tab_open) tabs.push_back({DesktopTab::NewTab{}});
    return gather_tab_groups(tabs, app.desktop, app.session_registry.sessions);
}

// Scrolls by the least that brings the tab into view. With offset 100 and a view of 300, a tab at
// 50 to 150 gives 50, one at 380 to 460 gives 160, and one at 150 to 250 leaves 100. The left edge
// is tested first.
float reveal_offset(float offset, float tab_left, float tab_right, float view) {
    if (tab_left < offset) return std::max(tab_left, 0.0f);
    if (tab_right > offset + view) return tab_right - view;
    return offset;
}

ui_toolkit::Rect tab_drag_preview(ui_toolkit::Ui& ui, const TabItem& item, ui_toolkit::Vec2 pointer,
                                  ui_toolkit::Vec2 grab, ui_toolkit::Rect tab_rect) {
    // The grab is measured from the tab's top left corner, so the preview stays under the pointer
    // at the spot where it was picked up: pointer (200, 20) with grab (30, 10) puts its corner at
    // (170, 10).
    const ui_toolkit::Rect preview = ui_toolkit::Rect::from_min_size(pointer - grab, tab_rect.size());
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    // The area is not interactable, so it does not stand between the pointer and what lies beneath
    // it, and it is not constrained, so it can follow the pointer past the edges.
    ui.area({.id = ui_toolkit::Id::from("session-tab-drag-preview"),
             .order = ui_toolkit::Order::Tooltip,
             .fixed_pos = preview.min,
             .size = preview.size(),
             .interactable = false,
             .constrain = false},
            [&](ui_toolkit::Ui& inner) {
                inner.set_opacity(0.65f);
                (void)vorlinth_app_widgets::paint_session_tab(inner, theme, item.face, true);
            });
    return preview;
}

namespace {

// One thing the row draws: a group's chip or a tab.
struct StripElement {
    bool chip = false;
    // An index into the frame's items. For a chip it is the group's first item.
    std::size_t item = 0;
    // Set for every chip, but for a tab only when its group has a chip in this frame.
    std::optional<Uuid> group{};
    float width = 0;
    // Measured from the start of the row, before the scroll offset and the strip's place on screen
    // are applied.
    float left = 0;
};

// What a group's chip shows.
struct StripChip {
    std::string name{};
    std::string count{};
    bool collapsed = false;
    // True when at least one session in the group is closed or failed.
    bool disconnected = false;
    std::uint8_t color = 0;
    std::size_t tabs = 0;
    std::string hover{};
};

constexpr float kStripChipHeight = 22;
constexpr float kStripNewTabSide = 26;

ui_toolkit::TextFormat strip_chip_format(bool bold, ui_toolkit::Color color) {
    ui_toolkit::TextFormat format;
    format.size = 11;
    format.weight = bold ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular;
    format.color = color;
    return format;
}

// Measured with the same layout call that later produces the painted text, so the reserved width
// matches it.
float strip_text_width(ui_toolkit::Ui& ui, const std::string& text, const ui_toolkit::TextFormat& format) {
    return ui.layout(ui_toolkit::TextJob::simple(text, format))->size.x;
}

// Has to agree with the offsets used in tab_strip when the chip is painted. The 16 is 8 points of
// padding on each side, the 5 is the gap before the count, and the 12 makes room for the dot. A
// collapsed, disconnected chip with a name 40 wide and a count 7 wide comes to 40 + 16 + 7 + 5 +
// 12 = 80.
float strip_chip_width(ui_toolkit::Ui& ui, const StripChip& chip) {
    float w = strip_text_width(ui, chip.name, strip_chip_format(true, {})) + 16;
    if (chip.collapsed) {
        w += strip_text_width(ui, chip.count, strip_chip_format(false, {})) + 5;
        if (chip.disconnected) w += 12;
    }
    return w;
}

// The key a tab's widget keeps while it moves along the strip.
std::string strip_widget_key(const TabItem& item, const DesktopApp& app) {
    // Space chips all carry the same kind of tab, so only the space's id tells them apart.
    if (item.space_id) return item.space_id->hyphenated();
    if (const auto* session = std::get_if<DesktopTab::Session>(&item.tab.value)) {
        // A session's index changes when tabs are reordered, but its id does not. Keyed by index,
        // a tab would swap widget state with its neighbour after a move.
        if (session->index < app.session_registry.sessions.size())
            return app.session_registry.sessions[session->index].session_id.hyphenated();
    }
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&item.tab.value))
        return "HostMonitor(" + monitor->host.hyphenated() + ")";
    // Indexed by the variant's alternative, so the order and number of names must follow
    // DesktopTab's alternatives. The Session name is reached only when the index lies past the
    // registry.
    static constexpr std::array<std::string_view, 7> names{"Vaults", "Workspace", "HostMonitor", "Sftp",
                                                           "Serial", "Session",   "NewTab"};
    return std::string(names[item.tab.value.index()]);
}

bool strip_selected(const DesktopApp& app, const TabItem& item) {
    if (!same_tab(item.tab, app.current_tab)) return false;
    // Both sides are optional, so a plain workspace tab without a space counts as selected when no
    // space is selected.
    if (item.tab.is<DesktopTab::Workspace>()) return item.space_id == app.selected_space;
    return true;
}

// The close button's square: 18 points, centred 15 points left of the
// right edge on the tab's centre line. The hover text keeps out of it.
bool strip_on_close(const ui_toolkit::Rect& tab, std::optional<ui_toolkit::Vec2> pointer) {
    if (!pointer) return false;
    // For a tab whose right edge is at 200 the centre is at 185, and x from 176 to 194 counts as
    // on the button.
    const ui_toolkit::Vec2 centre{tab.max.x - 15, tab.center().y};
    return std::abs(pointer->x - centre.x) <= 9 && std::abs(pointer->y - centre.y) <= 9;
}

// Returns the untranslated word, which the caller passes through translate. The default covers
// every state not named above it.
std::string_view strip_state_word(vorlinth_sessions::SessionState state) {
    switch (state) {
        case vorlinth_sessions::SessionState::Connecting:
            return "연결 중";
        case vorlinth_sessions::SessionState::Connected:
            return "연결됨";
        case vorlinth_sessions::SessionState::Closed:
            return "닫힘";
        default:
            return "실패";
    }
}

// One line each, and only where there is something to say: the terminal's title, the subtitle with
// the state, the workspace label and the note on incoming output. Only the subtitle line is always
// there. The caller has checked the index.
std::string strip_session_hover(const DesktopApp& app, const TabItem& item, std::size_t index) {
    const auto language = vorlinth_i18n::current_language();
    const auto& session = app.session_registry.sessions[index];
    std::string text;
    if (const std::string& title = session.screen.title(); !title.empty()) text = title + "\n";
    text += session.subtitle + " \u00b7 " + std::string(vorlinth_i18n::translate(language, strip_state_word(session.status)));
    if (item.workspace_label) text += "\n" + *item.workspace_label;
    if (item.face.pulsing) text += "\n" + std::string(vorlinth_i18n::translate(language, "터미널 출력 수신 중"));
    return text;
}

// The accent line that shows where a dragged tab, space or group lands.
void strip_drop_line(ui_toolkit::Ui& ui, float x, const ui_toolkit::Rect& over, const kestrune_ui_kit::Palette& palette) {
    ui.painter().rect({{x - 1, over.min.y}, {x + 1, over.max.y}}, 0, palette.accent);
}

// Where the pointer grabbed the tab, kept from the press for the preview.
ui_toolkit::Vec2 strip_grab(ui_toolkit::Ui& ui, const ui_toolkit::Response& r) {
    const ui_toolkit::Id key = r.id.with("grab");
    if (r.press_started) ui.memory().insert(key, r.press_pos - r.rect.min);
    return ui.memory().get_or<ui_toolkit::Vec2>(key, r.rect.size() * 0.5f);
}

// The start of a tab drag remembers the page and space to go back to.
void strip_begin_drag(DesktopApp& app) {
    auto& drag = app.tab_bar.drag;
    // A drag already under way keeps what it remembered. It may have switched pages over a space
    // chip since, and recording that page would lose the one the drag started from.
    if (drag.active()) return;
    drag.remembered_tab = app.current_tab;
    drag.remembered_space = app.selected_space;
}

// What the drawing loop collects for the drag handling after it. A drop target can depend on tabs
// that stand further right, so nothing can be decided until the whole row has its rectangles. It
// starts empty in each frame.
struct StripFrame {
    std::vector<std::pair<Uuid, ui_toolkit::Rect>> space_chips{};
    std::vector<std::pair<std::size_t, ui_toolkit::Rect>> session_tabs{};
    std::vector<std::pair<Uuid, ui_toolkit::Rect>> group_spans{};
    // Positions in app.desktop.spaces that also serve as indexes into space_chips, so the chips
    // have to be drawn in the order of the spaces.
    std::optional<std::size_t> dragged_space{}, dropped_space{};
    std::optional<std::size_t> dragged_session{}, dropped_session{};
    std::optional<Uuid> dragged_group{}, dropped_group{};
};

// Widens the group's span to cover the rectangle, or starts a span with it. A chip at 10 to 60
// followed by a tab at 62 to 160 gives one span from 10 to 160, so the gaps between them belong to
// the group too.
void strip_grow_span(StripFrame& frame, const Uuid& group, const ui_toolkit::Rect& rect) {
    for (auto& [id, span] : frame.group_spans) {
        if (id == group) {
            span = span.union_with(rect);
            return;
        }
    }
    frame.group_spans.push_back({group, rect});
}

// The group chip's menu choice, carried out at once.
void strip_group_choice(DesktopApp& app, const Uuid& group, GroupMenuRequest choice) {
    switch (choice) {
        case GroupMenuRequest::NewTabInGroup: {
            // The number of sessions at this moment is kept with the group, and it is read before
            // the new-tab page is opened.
            app.tab_bar.pending_group_tab = PendingGroupTab{group, app.session_registry.sessions.size()};
            open_new_tab_page(app);
            // Older entries for the new-tab page go first, so that the page belongs to one group
            // only.
            std::erase_if(app.desktop.control_groups, [](const auto& entry) {
                return entry.screen.kind == workspace_records::Screen::Kind::NewTab;
            });
            app.desktop.control_groups.push_back({.screen = {workspace_records::Screen::Kind::NewTab, {}}, .group = group});
            // The group is opened up, because the strip skips the tabs of a collapsed group and
            // the new tab would not be seen.
            for (auto& g : app.desktop.groups)
                if (g.id == group) g.collapsed = false;
            break;
        }
        case GroupMenuRequest::ToggleCollapsed:
            toggle_group_collapsed(app, group);
            break;
        case GroupMenuRequest::Ungroup:
            remove_tab_group(app, group);
            break;
        case GroupMenuRequest::Close:
            close_tab_group(app, group);
            break;
    }
}

}  // namespace

// Lays out, draws and handles the whole row in one pass per frame. The action slot holds a single
// request, so a later write replaces an earlier one: the drag results come after the tabs' clicks,
// and the new-tab button comes last. hovered_space is set when the pointer is on a space chip and
// is never cleared here.
void tab_strip(DesktopApp& app, ui_toolkit::Ui& ui, const TabStripInput& input, TabActionSlot& action,
               std::optional<Uuid>& hovered_space) {
    const kestrune_ui_kit::Palette& palette = *input.palette;
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    const auto language = vorlinth_i18n::current_language();
    const auto& sessions = app.session_registry.sessions;
    const std::span<const TabItem> items = input.items;
    const ui_toolkit::Rect area = ui.max_rect();
    const auto pointer = ui.input().pointer();

    // First pass: each group's items where its first item stands.
    std::vector<std::optional<Uuid>> group_of;
    group_of.reserve(items.size());
    for (const auto& item : items)
        group_of.push_back(item.space_id ? std::nullopt : tab_group_of(item.tab, app.desktop, sessions));
    std::vector<std::size_t> order;
    std::unordered_set<Uuid> placed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!group_of[i]) {
            order.push_back(i);
            continue;
        }
        // An item whose group has already been placed was pulled forward by its first member and
        // is skipped. With the groups A, none, B, A the order becomes 0, 3, 1, 2.
        if (!placed.insert(*group_of[i]).second) continue;
        for (std::size_t j = i; j < items.size(); ++j)
            if (group_of[j] == group_of[i]) order.push_back(j);
    }

    // The chips: counts from the visible tabs, as the tab bar sees them.
    std::unordered_map<Uuid, StripChip> chips;
    std::unordered_map<Uuid, std::vector<Uuid>> group_sessions;
    const std::vector<DesktopTab> shown = visible_tabs(app);
    for (const auto& group : app.desktop.groups) {
        StripChip chip{.name = group.name, .collapsed = group.collapsed, .color = group.color};
        // A fresh copy for each group, since retain_tabs_in_group cuts the list down in place.
        std::vector<DesktopTab> members = shown;
        retain_tabs_in_group(members, group.id, app.desktop, sessions);
        chip.tabs = members.size();
        for (const auto& tab : members) {
            const auto* s = std::get_if<DesktopTab::Session>(&tab.value);
            if (!s || s->index >= sessions.size()) continue;
            // Taken from the visible tabs and not from what is drawn, so the sessions of a
            // collapsed group are included. Dragging a group depends on that.
            group_sessions[group.id].push_back(sessions[s->index].session_id);
            const auto state = sessions[s->index].status;
            if (state == vorlinth_sessions::SessionState::Closed || state == vorlinth_sessions::SessionState::Failed)
                chip.disconnected = true;
        }
        chip.count = std::to_string(chip.tabs);
        chip.hover = vorlinth_i18n::translate_fmt(language, "{0} 그룹, 탭 {1}개", group.name, chip.count);
        if (chip.disconnected)
            chip.hover += " \u00b7 " + std::string(vorlinth_i18n::translate(language, "끊긴 세션이 있습니다"));
        chips.emplace(group.id, std::move(chip));
    }

    // Second pass: what is drawn and where.
    std::vector<StripElement> elements;
    std::unordered_set<Uuid> chip_drawn;
    float x = 0;
    for (const std::size_t i : order) {
        // A tab can name a group that has no record in app.desktop.groups. No chip is found for it
        // then, and it is drawn like an ungrouped tab.
        const auto chip = group_of[i] ? chips.find(*group_of[i]) : chips.end();
        const bool grouped = chip != chips.end();
        // The insert succeeds only for the group's first item, so the chip is placed once, ahead
        // of its tabs.
        if (grouped && chip_drawn.insert(*group_of[i]).second) {
            const float w = strip_chip_width(ui, chip->second);
            // Four points of space before the chip and two after it: a chip 50 wide at x 0 starts
            // at 4 and the next element at 56.
            elements.push_back({.chip = true, .item = i, .group = group_of[i], .width = w, .left = x + 4});
            x += 4 + w + 2;
        }
        // Tested after the chip is placed, so a collapsed group still takes up its chip's room
        // while its tabs take none.
        if (grouped && chip->second.collapsed) continue;
        const float w = vorlinth_app_widgets::session_tab_width(ui, items[i].face);
        elements.push_back(
            {.chip = false, .item = i, .group = grouped ? group_of[i] : std::nullopt, .width = w, .left = x});
        x += w + 1;
    }
    const float new_tab_left = x + 2;
    // The new-tab button counts as part of the scrolled content, so the row can be scrolled far
    // enough to reach it. Tabs ending at x 300 put the button at 302 and make the total 328.
    const float total = new_tab_left + kStripNewTabSide;

    // The row scrolls sideways by the wheel, without a bar of its own: it
    // has no room for one.
    const ui_toolkit::Id strip = ui.make_id("session-tabs");
    const ui_toolkit::Id offset_key = strip.with("offset");
    float offset = ui.memory().get_or<float>(offset_key, 0.0f);
    // The wheel is consumed only while the pointer is over the strip; elsewhere it is left for
    // others.
    if (pointer && area.contains(*pointer)) {
        const ui_toolkit::Vec2 wheel = ui.input().consume_wheel(40, area.width());
        // Both axes are added, so an ordinary vertical wheel moves the row sideways as well.
        offset -= wheel.x + wheel.y;
    }
    if (input.scroll_to_selected) {
        // Needs the lefts and widths of the second pass. A selected tab inside a collapsed group
        // has no element, so the offset then stays as it is.
        for (const auto& e : elements) {
            if (!e.chip && strip_selected(app, items[e.item])) offset = reveal_offset(offset, e.left, e.left + e.width, area.width());
        }
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: a total of 328 in a strip 500 wide leaves only 0. The clamped value is what gets
    // stored, so scrolling past an end does not build up.
    offset = std::clamp(offset, 0.0f, std::max(total - area.width(), 0.0f));
    ui.memory().insert(offset_key, offset);

    StripFrame frame;
    bool after_tab = false;
    float previous_right = 0;
    // The lower bound keeps the divisions by ppp below from dividing by zero.
    const float ppp = std::max(ui.pixels_per_point(), 0.01f);
    for (const auto& e : elements) {
        // Converts from row coordinates to the screen. Elements scrolled out of view are handled
        // too, so their rectangles are there for the drag calculations.
        const ui_toolkit::Rect slot =
            ui_toolkit::Rect::from_min_size({area.min.x + e.left - offset, area.min.y}, {e.width, area.height()});
        const TabItem& item = items[e.item];
        if (e.chip) {
            // The lookup cannot fail, as a chip element is made only after its entry was found in
            // chips.
            StripChip& chip = chips.at(*e.group);
            const Uuid group = *e.group;
            const ui_toolkit::Rect allocated = ui_toolkit::Rect::from_min_size(
                slot.min, {e.width, std::max(area.height(), kStripChipHeight)});
            const ui_toolkit::Id chip_id = strip.with("group").with(group.hyphenated());
            const ui_toolkit::Response r =
                ui.interact(allocated, chip_id, ui_toolkit::Sense{.click = true, .drag = true, .focus = true});
            ui.describe_selectable(chip_id, ui_toolkit::AccessRole::Button, chip.hover, chip.collapsed, allocated);
            ui_toolkit::Color fill = tab_group_colour(palette, chip.color);
            // Chosen from the undimmed fill, so the text does not change colour when the pointer
            // moves over the chip.
            const ui_toolkit::Color text = group_chip_text_colour(fill);
            if (r.hovered) {
                // Each channel drops to 85 percent and is rounded: 200 becomes 170.
                auto dim = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * 0.85f)); };
                fill = {dim(fill.r), dim(fill.g), dim(fill.b), dim(fill.a)};
            }
            const ui_toolkit::Rect painted = ui_toolkit::Rect::from_min_size(
                {allocated.min.x, allocated.center().y - kStripChipHeight / 2}, {e.width, kStripChipHeight});
            auto painter = ui.painter();
            painter.rect(painted, 4, fill);
            const auto name = ui.layout(ui_toolkit::TextJob::simple(chip.name, strip_chip_format(true, text)));
            const float cy = painted.center().y;
            painter.text({painted.min.x + 8, cy - name->size.y / 2}, name);
            if (chip.collapsed) {
                const auto count = ui.layout(ui_toolkit::TextJob::simple(chip.count, strip_chip_format(false, text)));
                const float count_x = painted.min.x + 8 + name->size.x + 5;
                painter.text({count_x, cy - count->size.y / 2}, count);
                if (chip.disconnected) {
                    // Three points of gap and then the radius of 4. This is the room that
                    // strip_chip_width reserves with its 12. The larger circle in the text colour
                    // leaves a ring round the red one, so it stands out from any group colour.
                    const ui_toolkit::Vec2 dot{count_x + count->size.x + 3 + 4, cy};
                    painter.circle(dot, 4, text);
                    painter.circle(dot, 2.5f, palette.danger);
                }
            }
            kestrune_ui_kit::hover_tooltip(ui, r, theme, chip.hover);
            if (r.dragged) {
                workspace_drag_preview(ui, chip.name);
                // Only noted here; the landing place is worked out after the loop, when all the
                // spans are known.
                frame.dragged_group = group;
            }
            if (r.drag_stopped) frame.dropped_group = group;
            if (r.clicked) toggle_group_collapsed(app, group);
            // The popup hangs from the lower left corner of the chip, and only the group being
            // named reaches it.
            if (app.tab_bar.naming_group == group)
                show_group_naming_popup(ui, app, group, {allocated.min.x, allocated.max.y});
            std::optional<GroupMenuRequest> choice;
            attach_tab_menu(ui, r, [&](ui_toolkit::Ui& rows) {
                choice = group_chip_menu(rows, app, group, chip.tabs);
            });
            // Carried out once the menu has been drawn and not inside its rows, because the choice
            // can remove the group that group_chip_menu is still working with.
            if (choice) strip_group_choice(app, group, *choice);
            strip_grow_span(frame, group, allocated);
            // No separator is drawn between a chip and the tab that follows it.
            after_tab = false;
            continue;
        }

        const bool selected = strip_selected(app, item);
        vorlinth_app_widgets::TabResult result;
        // The id comes from the stable key, so a tab keeps its press and drag state when it
        // changes its place in the row.
        ui.child(slot, strip.with(strip_widget_key(item, app)), [&](ui_toolkit::Ui& cell) {
            result = vorlinth_app_widgets::paint_session_tab(cell, theme, item.face, selected);
        });
        const ui_toolkit::Response& r = result.response;
        const ui_toolkit::Rect rect = r.rect;
        // No hover text on the close button, nor on a tab being dragged.
        const bool on_close = strip_on_close(rect, pointer) || r.dragged;
        auto painter = ui.painter();
        if (e.group) {
            const auto& chip = chips.at(*e.group);
            // A strip 2 points high along the tab's bottom edge, in the group's colour, ties the
            // tab to its chip.
            painter.rect({{rect.min.x, rect.max.y - 2}, rect.max}, 0, tab_group_colour(palette, chip.color));
            strip_grow_span(frame, *e.group, rect);
        }
        if (after_tab) {
            // One physical pixel, on a pixel centre.
            const float mid = (previous_right + rect.min.x) / 2;
            // At 2 pixels per point a middle of 100.3 is pixel 200.6; floored and moved to the
            // pixel's centre it is 200.5, which is 100.25 in points. Without this the line would
            // be smeared over two pixels.
            const float snapped = (std::floor(mid * ppp) + 0.5f) / ppp;
            painter.line({snapped, rect.min.y + 6}, {snapped, rect.max.y - 6}, {1 / ppp, palette.separator});
        }

        if (item.space_id) {
            const Uuid space = *item.space_id;
            const auto position = std::ranges::find(app.desktop.spaces, space, &workspace_records::Space::id);
            // For an id that is not found, index equals the number of spaces, so it is used only
            // where known is true.
            const bool known = position != app.desktop.spaces.end();
            const std::size_t index = static_cast<std::size_t>(position - app.desktop.spaces.begin());
            if (result.activate) action = tab_action::SwitchSpace{space};
            if (result.close) action = tab_action::CloseSpace{space};
            const bool inside = pointer && rect.contains(*pointer);
            if (inside) hovered_space = space;
            frame.space_chips.push_back({space, rect});
            // Both branches call strip_grab, so the press is recorded in the frames before the
            // drag starts.
            if (known && r.dragged) {
                (void)tab_drag_preview(ui, item, *pointer, strip_grab(ui, r), rect);
                frame.dragged_space = index;
            } else {
                (void)strip_grab(ui, r);
            }
            if (known && r.drag_stopped) frame.dropped_space = index;
            if (!on_close) kestrune_ui_kit::hover_tooltip(ui, r, theme, item.face.title);
            if (known) {
                SpaceMenuRequest choice;
                attach_tab_menu(ui, r, [&](ui_toolkit::Ui& rows) { choice = space_chip_menu(rows, app, index); });
                // The exchange waits until the menu is finished, since space_chip_menu holds a
                // reference into the vector. The menu offers only the direct neighbours, so a swap
                // is the whole move.
                if (choice.move_to && *choice.move_to < app.desktop.spaces.size())
                    std::swap(app.desktop.spaces[index], app.desktop.spaces[*choice.move_to]);
                // Removes by id, which stays right even after a swap has changed the positions.
                if (choice.close) delete_space(app, space);
            }
            if (app.tab_bar.drag.active() && inside) {
                // Holding a dragged tab over a space chip opens that space, so the tab can be
                // taken on into it. The test avoids switching again in every frame the pointer
                // rests there.
                if (app.selected_space != space || !app.current_tab.is<DesktopTab::Workspace>()) switch_space(app, space);
                app.tab_bar.drag.switched_space = space;
            }
        } else {
            if (result.activate) action = tab_action::Select{item.tab};
            if (result.close) {
                // Each kind closes through its own request. The Vaults and Workspace tabs have no
                // branch here, so a close on them asks for nothing.
                if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&item.tab.value))
                    action = tab_action::CloseMonitor{m->host};
                else if (item.tab.is<DesktopTab::Sftp>())
                    action = tab_action::CloseSftp{};
                else if (item.tab.is<DesktopTab::Serial>())
                    action = tab_action::CloseSerial{};
                else if (item.tab.is<DesktopTab::NewTab>())
                    action = tab_action::CloseNewTab{};
                else if (const auto* s = std::get_if<DesktopTab::Session>(&item.tab.value))
                    action = tab_action::RequestCloseSession{s->index};
            }
            const auto* session = std::get_if<DesktopTab::Session>(&item.tab.value);
            // The items come from the caller, so the index is checked against the registry before
            // it is used.
            const bool live_session = session && session->index < sessions.size();
            if (item.tab.is<DesktopTab::Vaults>()) {
                attach_tab_menu(ui, r, [&](ui_toolkit::Ui& rows) { vault_tab_menu(rows, app); });
            } else if (control_screen(item.tab)) {
                attach_tab_menu(ui, r, [&](ui_toolkit::Ui& rows) { control_tab_menu(rows, app, item.tab); });
            } else if (live_session) {
                const auto& record = sessions[session->index];
                // Holds the ids and numbers the menu needs for its requests. A session without a
                // host gets the local trigger scope.
                const SessionTabMenuContext context{
                    .shown_in_own_window = record.detached,
                    .open_session_count = sessions.size(),
                    .session = record.session_id,
                    .index = session->index,
                    .trigger_scope = record.host_id
                                         ? vorlinth_triggers::Scope{.value = vorlinth_triggers::Scope::Host{*record.host_id}}
                                         : vorlinth_triggers::Scope{.value = vorlinth_triggers::Scope::Local{}}};
                attach_tab_menu(ui, r, [&](ui_toolkit::Ui& rows) { session_tab_menu(rows, app, context, action); });
            }
            const ui_toolkit::Vec2 grab = strip_grab(ui, r);
            // A monitor tab can be dragged into the workspace but not along the strip: nothing is
            // recorded in frame, so no drop line and no reordering follow. Once the drag is
            // cancelled, the preview stops even while the button is still held.
            if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&item.tab.value); m && r.dragged && pointer && !app.tab_bar.drag.cancelled) {
                strip_begin_drag(app);
                app.tab_bar.drag.host = m->host;
                // Exactly one of the two is set, so what receives the drag can tell a monitor from
                // a session.
                app.workspace_drag = {.session = std::nullopt, .host = m->host};
                (void)tab_drag_preview(ui, item, *pointer, grab, rect);
            }
            if (live_session) {
                if (!on_close) kestrune_ui_kit::hover_tooltip(ui, r, theme, strip_session_hover(app, item, session->index));
                // Every live session that is drawn is recorded, dragged or not, as the others are
                // the landmarks for the drop.
                frame.session_tabs.push_back({session->index, rect});
                if (r.dragged && pointer && !app.tab_bar.drag.cancelled) {
                    strip_begin_drag(app);
                    const Uuid id = sessions[session->index].session_id;
                    app.tab_bar.drag.session = id;
                    app.workspace_drag = {.session = id, .host = std::nullopt};
                    (void)tab_drag_preview(ui, item, *pointer, grab, rect);
                    // A position in the registry, not in session_tabs; the two can differ when
                    // groups are gathered or collapsed.
                    frame.dragged_session = session->index;
                }
                if (r.drag_stopped && !app.tab_bar.drag.cancelled) frame.dropped_session = session->index;
            }
        }
        after_tab = true;
        previous_right = rect.max.x;
    }

    // Spaces dragged along their chips.
    auto space_target = [&](std::size_t dragged) {
        std::size_t count = 0;
        for (const auto& [id, rect] : frame.space_chips)
            if (pointer && rect.center().x < pointer->x) ++count;
        return std::pair{count, count > dragged ? count - 1 : count};
    };
    if (frame.dragged_space && pointer && *frame.dragged_space < frame.space_chips.size()) {
        const auto [count, target] = space_target(*frame.dragged_space);
        const ui_toolkit::Rect& dragged = frame.space_chips[*frame.dragged_space].second;
        if (target != *frame.dragged_space) {
            // The line stands before the first chip right of the pointer, or behind the last one
            // when there is none.
            const float line_x = count < frame.space_chips.size() ? frame.space_chips[count].second.min.x - 2
                                                                  : frame.space_chips.back().second.max.x + 2;
            strip_drop_line(ui, line_x, dragged, palette);
        }
    }
    if (frame.dropped_space && pointer && *frame.dropped_space < frame.space_chips.size()) {
        const ui_toolkit::Rect& dropped = frame.space_chips[*frame.dropped_space].second;
        // A chip let go above or below the strip stays where it was.
        if (pointer->y >= dropped.min.y && pointer->y <= dropped.max.y) {
            const auto [count, target] = space_target(*frame.dropped_space);
            if (target != *frame.dropped_space) action = tab_action::MoveSpace{*frame.dropped_space, target};
        }
    }

    // Session tabs dragged along the strip.
    if (frame.dragged_session && pointer && !frame.session_tabs.empty()) {
        // The same call decides the drop below, so the line is shown only where letting go would
        // move the tab.
        const TabDrop drop = drop_index(frame.session_tabs, *frame.dragged_session, pointer->x);
        if (drop.moves) {
            const auto right = std::ranges::find_if(frame.session_tabs,
                                                    [&](const auto& t) { return t.second.center().x > pointer->x; });
            const float line_x =
                right != frame.session_tabs.end() ? right->second.min.x - 2 : frame.session_tabs.back().second.max.x + 2;
            strip_drop_line(ui, line_x, frame.session_tabs.front().second, palette);
        }
    }
    if (frame.dropped_session && pointer && !frame.session_tabs.empty() && *frame.dropped_session < sessions.size()) {
        // A tab let go on a space chip is meant for that space, so it neither changes its group
        // nor its place in the row.
        const bool over_space = std::ranges::any_of(frame.space_chips, [&](const auto& c) { return c.second.contains(*pointer); });
        const ui_toolkit::Rect& first = frame.session_tabs.front().second;
        if (!over_space && pointer->y >= first.min.y && pointer->y <= first.max.y) {
            std::optional<Uuid> target_group;
            // The spans include the chips, so a tab can be dropped into a collapsed group through
            // its chip. Outside every span target_group stays empty, and the tab leaves the group
            // it had.
            for (const auto& [group, span] : frame.group_spans) {
                if (pointer->x >= span.min.x && pointer->x <= span.max.x) {
                    target_group = group;
                    break;
                }
            }
            const DesktopTab dropped{DesktopTab::Session{*frame.dropped_session}};
            // The group changes at once while the new position goes out as the frame's request, so
            // a single drop can do both.
            if (tab_group_of(app, dropped) != target_group)
                set_tab_group(app, sessions[*frame.dropped_session].session_id, target_group);
            const TabDrop drop = drop_index(frame.session_tabs, *frame.dropped_session, pointer->x);
            if (drop.moves) action = tab_action::MoveSession{*frame.dropped_session, drop.target};
        }
    }

    // Groups dragged as a whole past the other groups and ungrouped tabs.
    const std::optional<Uuid> moving_group = frame.dragged_group ? frame.dragged_group : frame.dropped_group;
    if (moving_group && pointer) {
        std::vector<vorlinth_workspace::TabRowBlock> blocks;
        // Each other group is one block with all its sessions, so the moved group can never land
        // inside it. The moved group itself is left out.
        for (const auto& [group, span] : frame.group_spans)
            if (group != *moving_group) blocks.push_back({span.min.x, span.max.x, group_sessions[group]});
        // Sessions without a group, or whose group has no chip, are blocks of one. They can stand
        // between the groups, hence the sort by left edge that follows.
        for (const auto& [index, rect] : frame.session_tabs)
            if (!tab_group_of(app, DesktopTab{DesktopTab::Session{index}}) ||
                !chips.contains(*tab_group_of(app, DesktopTab{DesktopTab::Session{index}})))
                blocks.push_back({rect.min.x, rect.max.x, {sessions[index].session_id}});
        std::ranges::sort(blocks, {}, &vorlinth_workspace::TabRowBlock::start);
        const vorlinth_workspace::TabDropOrder dropped =
            vorlinth_workspace::tab_drop_order(blocks, group_sessions[*moving_group], pointer->x);
        if (frame.dragged_group && !blocks.empty() && !frame.session_tabs.empty()) {
            // The row is the index of the block the group would stand before; when it equals the
            // number of blocks, the group goes to the end.
            const float line_x = dropped.row < blocks.size() ? blocks[dropped.row].start - 2 : blocks.back().end + 2;
            strip_drop_line(ui, line_x, frame.session_tabs.front().second, palette);
        }
        if (frame.dropped_group && !blocks.empty()) action = tab_action::ReorderSessions{dropped.order};
    }

    // The "새 탭" button closes the row.
    const ui_toolkit::Rect button = ui_toolkit::Rect::from_min_size(
        {area.min.x + new_tab_left - offset, area.center().y - kStripNewTabSide / 2}, {kStripNewTabSide, kStripNewTabSide});
    ui.child(button, strip.with("new-tab"), [&](ui_toolkit::Ui& cell) {
        const ui_toolkit::Response r = vorlinth_app_widgets::app_icon_button(
            cell, vorlinth_app_widgets::AppIcon::Plus, vorlinth_i18n::translate(language, "새 탭 (Ctrl+T)"), true,
            kStripNewTabSide, false);
        if (r.clicked) action = tab_action::OpenNewTab{};
        attach_tab_menu(cell, r, [&](ui_toolkit::Ui& rows) { new_tab_menu(rows, app.desktop.spaces.size(), action); });
    });
}

void session_tabs_area(DesktopApp& app, ui_toolkit::Ui& ui, float strip_width, const TabStripInput& input,
                       const TabRowControls& controls, TabActionSlot& action, std::optional<Uuid>& hovered_space) {
    const ui_toolkit::Rect row = ui.max_rect();
    // The strip never gets wider than the row it stands in, nor narrower than nothing.
    const float width = std::clamp(strip_width, 0.0f, row.width());
    const ui_toolkit::Rect strip = ui_toolkit::Rect::from_min_size(row.min, {width, row.height()});
    // Clipped to its own rectangle, so tabs scrolled past its edge are not painted over the
    // controls beside it.
    ui.scope(ui.make_id("session-tabs-row"), strip, strip.intersect(ui.clip_rect()), [&](ui_toolkit::Ui& inner) {
        inner.set_spacing(1);
        tab_strip(app, inner, input, action, hovered_space);
    });
    // A width of zero or less means that there are no controls to draw.
    if (controls.right_width <= 0) return;
    // Measured from the row's right edge and not from the end of the strip, so the controls keep
    // their place when the strip's width changes.
    const ui_toolkit::Rect right{{row.max.x - controls.right_width, row.min.y}, row.max};
    ui.scope(ui.make_id("tab-bar-controls"), right, right.intersect(ui.clip_rect()), [&](ui_toolkit::Ui& inner) {
        tab_bar_controls(app, inner, {.items = input.items,
                                      .overflow = controls.overflow,
                                      .broadcast_label = controls.broadcast_label,
                                      .palette = input.palette},
                         action);
    });
}

}  // namespace vorlinth_desktop
