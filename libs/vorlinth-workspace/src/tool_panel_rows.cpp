// The tool panel's rows, sections and keyboard cursor as plain data.
#include "vorlinth_workspace/tool_panel_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_workspace {
namespace {

using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_desktop_prefs::workspace::SceneKind;

// Folds only the text, so the query has to arrive in lower case already, as tool_panel_query
// leaves it: "SSH" passed as typed would not be found in "ssh-gate".
bool contains_folded(std::string_view text, std::string_view query) {
    return vorlinth_domain::unicode_lower(text).find(query) != std::string::npos;
}

// Sessions in a window of their own count too, although session_matches_query keeps them out of
// the list of open sessions.
bool host_has_session(std::span<const OpenSessionEntry> sessions, const Uuid& host) {
    return std::ranges::any_of(sessions, [&](const OpenSessionEntry& s) { return s.host == host; });
}

// Names the first visible area for which `shows` holds, or gives an empty detail. The scan ends at
// the smaller of areas.visible and the slot count, so content kept in a hidden area is not
// reported. The callers' predicates index panes and scenes with the same slot number, so those
// lists have to be at least as long as slots.
template <class Shows>
std::string first_area_detail(const AreaContents& areas, Shows shows) {
    const std::size_t count = std::min(areas.visible, areas.slots.size());
    for (std::size_t slot = 0; slot < count; ++slot)
        if (shows(slot)) return area_detail(slot);
    return {};
}

// No host and a host whose system is not recorded both end in the default icon, so callers need no
// check of their own.
RowIcon system_icon(const HostSystems& systems, const std::optional<Uuid>& host) {
    if (!host) return {};
    const auto found = systems.find(*host);
    if (found == systems.end()) return {};
    return {RowIcon::Kind::System, found->second};
}

// Takes the first 15 entries of SCENE_KINDS, so the order of that list decides the group: a kind
// inserted near its front would push another one out of here.
constexpr std::array<SceneKind, 15> kHackerScenes = [] {
    std::array<SceneKind, 15> kinds{};
    std::copy_n(vorlinth_desktop_prefs::workspace::SCENE_KINDS.begin(), kinds.size(), kinds.begin());
    return kinds;
}();
// Relies on 23 enumerators with consecutive values starting at MathStar; entry 2, for example, is
// the value of MathStar plus 2. A kind inserted inside that run would shift the last one out of
// the group.
constexpr std::array<SceneKind, 23> kMathScenes = [] {
    std::array<SceneKind, 23> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = static_cast<SceneKind>(static_cast<std::size_t>(SceneKind::MathStar) + i);
    return kinds;
}();
constexpr std::array<SceneKind, 5> kSpaceScenes{SceneKind::SpaceBlackHole, SceneKind::SpaceSolar,
                                                SceneKind::SpaceRosette, SceneKind::SpaceAlignment,
                                                SceneKind::SpaceMyth};
// The entries refer to the static arrays above, so the span that scene_groups hands out stays
// valid. The titles stay untranslated here: they are translated for the label and used as they
// stand in the row key.
constexpr std::array<SceneGroupEntry, 3> kSceneGroups{{{"해커", kHackerScenes}, {"수학", kMathScenes},
                                                       {"우주", kSpaceScenes}}};

constexpr std::array<Arrangement, 12> kPanelArrangements{
    Arrangement::Single,   Arrangement::Columns,   Arrangement::Rows,       Arrangement::MainSide,
    Arrangement::Grid,     Arrangement::Columns3,  Arrangement::Columns4,   Arrangement::CenterWide,
    Arrangement::MainSide3, Arrangement::Grid23,   Arrangement::Grid24,     Arrangement::Grid33};

// The key's type alone marks a heading. Counting and cursor movement both rely on this test to
// pass over headings.
bool is_subheading(const ToolPanelRow& row) { return std::holds_alternative<row_key::SceneGroup>(row.key); }

void append(std::vector<ToolPanelRow>& to, std::vector<ToolPanelRow> rows) {
    std::ranges::move(rows, std::back_inserter(to));
}

// Leaves the detail and the dot empty; callers that know an area fill in the detail afterwards.
ToolPanelRow plain_row(std::string label, RowKey key, RowIcon icon = {}) {
    return {.label = std::move(label), .detail = {}, .dot = std::nullopt, .key = std::move(key), .icon = icon};
}

}  // namespace

// States 0, 1 and 3 have colours of their own; 2 and every value above 3 share 11.
std::uint8_t session_state_colour(std::uint8_t state) {
    switch (state) {
        case 0:
            return 17;
        case 1:
            return 16;
        case 3:
            return 18;
        default:
            return 11;
    }
}

// Slots count from 0 but the shown number starts at 1, so slot 0 reads as area 1.
std::string area_detail(std::size_t slot) {
    return fmt::format("{} {}", vorlinth_i18n::translate_current("영역"), slot + 1);
}

// Gives the form that the matching functions expect. A search of nothing but whitespace becomes
// empty and so lists the same rows as no search.
std::string tool_panel_query(std::string_view search) {
    return vorlinth_domain::unicode_lower(vorlinth_domain::trim_ws(search));
}

// Counts code points, not bytes: each byte that is not a UTF-8 continuation byte (10xxxxxx) starts
// one. Cutting at such a start keeps a multi-byte character whole, which matters for the Korean
// labels.
std::string truncate_chars(std::string_view text, std::size_t max) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= max) return std::string(text);
    // The ellipsis takes the place of the last allowed character. With "abcdef" and max 4 the cut
    // is at starts[3] = 3, giving "abc" and the ellipsis, four characters in all.
    const std::size_t keep = max == 0 ? 0 : starts[max - 1];
    return std::string(text.substr(0, keep)) + "\u2026";
}

// A session in its own window is left out even when the query is empty. The others match by title
// or by target.
bool session_matches_query(std::string_view query, const OpenSessionEntry& session) {
    if (session.own_window) return false;
    return query.empty() || contains_folded(session.title, query) || contains_folded(session.target, query);
}

// A host with a session is dropped whatever the query says, so it does not appear here beside its
// open session.
bool unopened_host_matches_query(std::string_view query, std::span<const OpenSessionEntry> sessions,
                                 const vorlinth_domain::Host& host) {
    if (host_has_session(sessions, host.id)) return false;
    return query.empty() || contains_folded(host.name, query) || contains_folded(host.address, query);
}

// An empty query narrows the list to hosts with a session or a recent use. Once something is typed
// neither matters, and a search reaches every host by name or address.
bool host_row_visible(std::string_view query, std::span<const OpenSessionEntry> sessions,
                      std::span<const Uuid> recent_hosts, const vorlinth_domain::Host& host) {
    if (query.empty())
        return host_has_session(sessions, host.id) || std::ranges::find(recent_hosts, host.id) != recent_hosts.end();
    return contains_folded(host.name, query) || contains_folded(host.address, query);
}

// Searches the translated name, so what matches follows the current interface language.
bool scene_matches_query(std::string_view query, SceneKind scene) {
    return query.empty() ||
           contains_folded(vorlinth_i18n::translate_current(vorlinth_desktop_prefs::workspace::scene_display_name(scene)),
                           query);
}

// Keeps the order of `sessions`. A session shown in several areas gets the first of them as its
// detail, and a local one takes the icon of this machine instead of looking up a host.
std::vector<ToolPanelRow> open_session_rows(std::span<const OpenSessionEntry> sessions, std::string_view query,
                                            const AreaContents& areas, const HostSystems& systems,
                                            RowIcon local_system) {
    std::vector<ToolPanelRow> rows;
    for (const OpenSessionEntry& session : sessions) {
        if (!session_matches_query(query, session)) continue;
        const RowIcon icon = session.local ? local_system : system_icon(systems, session.host);
        rows.push_back({.label = session.title,
                        .detail = first_area_detail(areas, [&](std::size_t slot) { return areas.slots[slot] == session.id; }),
                        .dot = session_state_colour(session.state),
                        .key = row_key::OpenSession{session.id},
                        .icon = icon});
    }
    return rows;
}

std::vector<ToolPanelRow> new_connection_host_rows(std::span<const vorlinth_domain::Host> hosts,
                                                   std::string_view query,
                                                   std::span<const OpenSessionEntry> sessions,
                                                   const HostSystems& systems) {
    std::vector<ToolPanelRow> rows;
    for (const vorlinth_domain::Host& host : hosts)
        if (unopened_host_matches_query(query, sessions, host))
            rows.push_back(plain_row(host.name, row_key::NewHost{host.id}, system_icon(systems, host.id)));
    return rows;
}

// The detail names an area that shows this host's monitor; a terminal area of the same host does
// not count, as the whole pane is compared.
std::vector<ToolPanelRow> monitor_host_rows(std::span<const vorlinth_domain::Host> hosts, std::string_view query,
                                            std::span<const OpenSessionEntry> sessions,
                                            std::span<const Uuid> recent_hosts, const AreaContents& areas) {
    std::vector<ToolPanelRow> rows;
    for (const vorlinth_domain::Host& host : hosts) {
        if (!host_row_visible(query, sessions, recent_hosts, host)) continue;
        ToolPanelRow row = plain_row(host.name, row_key::HostDashboard{host.id});
        row.detail = first_area_detail(areas, [&](std::size_t slot) { return areas.panes[slot] == Pane::monitor(host.id); });
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ToolPanelRow> scene_rows(std::span<const SceneKind> kinds, std::string_view query,
                                     const AreaContents& areas) {
    std::vector<ToolPanelRow> rows;
    for (const SceneKind scene : kinds) {
        if (!scene_matches_query(query, scene)) continue;
        ToolPanelRow row = plain_row(
            vorlinth_i18n::translate_current(vorlinth_desktop_prefs::workspace::scene_display_name(scene)),
            row_key::SceneChoice{scene});
        // The scene stored for a slot counts only while its pane is of the Hacker kind. Without
        // that test a slot showing something else could be named for the scene still stored there.
        row.detail = first_area_detail(areas, [&](std::size_t slot) {
            return areas.panes[slot].kind == Pane::Kind::Hacker && areas.scenes[slot] == scene;
        });
        rows.push_back(std::move(row));
    }
    return rows;
}

bool row_key_listed(const RowKey& key, std::span<const RowKey> keys) { return std::ranges::find(keys, key) != keys.end(); }

std::span<const SceneGroupEntry> scene_groups() { return kSceneGroups; }

// Builds the four sections in a fixed order from rows filtered by `query`, which must come from
// tool_panel_query. Section titles stay in Korean because open_section compares them with the
// stored title; a translated title would stop matching after a change of language.
std::vector<ToolPanelSection> tool_panel_sections(const ToolPanelSources& sources, std::string_view query) {
    // Translates a fixed row's label and gives it back only if the query allows it. The condition
    // is evaluated before the label is moved into the optional, so the search still sees the full
    // text.
    const auto offered = [&](std::string_view korean) {
        std::string label = vorlinth_i18n::translate_current(korean);
        return query.empty() || contains_folded(label, query) ? std::optional(std::move(label)) : std::nullopt;
    };
    std::vector<ToolPanelSection> all;
    all.push_back({"열린 세션",
                   open_session_rows(sources.sessions, query, sources.areas, sources.systems, sources.local_system)});

    ToolPanelSection connect{"새로 연결", {}};
    if (auto label = offered("로컬 터미널"))
        connect.rows.push_back(plain_row(std::move(*label), row_key::LocalTerminal{}, sources.local_system));
    if (auto label = offered("관리자 터미널"))
        connect.rows.push_back(
            plain_row(std::move(*label), row_key::AdminTerminal{}, {RowIcon::Kind::App, kAdminTerminalAppIcon}));
    append(connect.rows, new_connection_host_rows(sources.hosts, query, sources.sessions, sources.systems));
    all.push_back(std::move(connect));

    ToolPanelSection monitoring{"모니터링", {}};
    if (auto label = offered("전체 현황")) {
        ToolPanelRow fleet = plain_row(std::move(*label), row_key::FleetOverview{});
        fleet.detail = first_area_detail(
            sources.areas, [&](std::size_t slot) { return sources.areas.panes[slot].kind == Pane::Kind::Fleet; });
        monitoring.rows.push_back(std::move(fleet));
    }
    append(monitoring.rows,
           monitor_host_rows(sources.hosts, query, sources.sessions, sources.recent_hosts, sources.areas));
    all.push_back(std::move(monitoring));

    ToolPanelSection scenes{"연출", {}};
    // A group heading goes in only after its scenes are known, so a search does not leave a
    // heading with nothing below it. The group's own title is not searched.
    for (const SceneGroupEntry& group : kSceneGroups) {
        std::vector<ToolPanelRow> rows = scene_rows(group.kinds, query, sources.areas);
        if (rows.empty()) continue;
        scenes.rows.push_back(
            plain_row(vorlinth_i18n::translate_current(group.title), row_key::SceneGroup{std::string(group.title)}));
        append(scenes.rows, std::move(rows));
    }
    all.push_back(std::move(scenes));

    // Empty sections go last, once all are filled. Section indices therefore refer to this
    // shortened list and can shift when the query changes; the title is the stable way to remember
    // one.
    std::erase_if(all, [](const ToolPanelSection& s) { return s.rows.empty(); });
    return all;
}

// Leaves headings out, so a section with three headings and 43 scenes counts 43.
std::size_t section_row_count(const ToolPanelSection& section) {
    return static_cast<std::size_t>(std::ranges::count_if(section.rows, [](const ToolPanelRow& r) { return !is_subheading(r); }));
}

// Tells three stored states apart: nothing stored opens the first section, an empty string means
// that all are closed, and a title opens its section. A title no longer in the list, for instance
// because a search emptied that section, falls back to the first.
std::optional<std::size_t> open_section(std::span<const ToolPanelSection> sections,
                                        const std::optional<std::string>& stored) {
    if (sections.empty()) return std::nullopt;
    if (!stored) return 0;
    if (stored->empty()) return std::nullopt;
    const auto found = std::ranges::find(sections, std::string_view(*stored), &ToolPanelSection::title);
    return found == sections.end() ? 0 : static_cast<std::size_t>(found - sections.begin());
}

// Gives the keys in display order, the order in which moved_cursor steps through them.
std::vector<RowKey> navigable_rows(std::span<const ToolPanelSection> sections, std::optional<std::size_t> open,
                                   bool searching) {
    std::vector<RowKey> keys;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // A search walks the rows of all sections. Otherwise only the open one counts, and with
        // `open` empty the comparison is unequal for every i, so no row is navigable.
        if (!searching && open != i) continue;
        for (const ToolPanelRow& row : sections[i].rows)
            if (!is_subheading(row)) keys.push_back(row.key);
    }
    return keys;
}

// Stops at both ends instead of wrapping: with rows A, B, C, down from C stays on C. A cursor that
// is not in the list comes back unchanged, so the caller has to place it on a listed row first. If
// both directions are set, down wins.
RowKey moved_cursor(std::span<const RowKey> rows, const RowKey& cursor, bool down, bool up) {
    const auto found = std::ranges::find(rows, cursor);
    if (found == rows.end()) return cursor;
    if (down) return std::next(found) == rows.end() ? cursor : *std::next(found);
    if (up) return found == rows.begin() ? cursor : *std::prev(found);
    return cursor;
}

std::span<const Arrangement> tool_panel_arrangements() { return kPanelArrangements; }

// Grid labels read rows × columns, so Columns is "1 × 2" and Rows is "2 × 1". The return after the
// switch covers a value outside the listed ones.
std::string_view arrangement_label(Arrangement arrangement) {
    switch (arrangement) {
        case Arrangement::Single:
            return "1";
        case Arrangement::Columns:
            return "1 × 2";
        case Arrangement::Rows:
            return "2 × 1";
        case Arrangement::Grid:
            return "2 × 2";
        case Arrangement::MainSide:
            return "1 + 2";
        case Arrangement::Columns3:
            return "1 × 3";
        case Arrangement::Columns4:
            return "1 × 4";
        case Arrangement::CenterWide:
            return "1 : 2 : 1";
        case Arrangement::MainSide3:
            return "1 + 3";
        case Arrangement::Grid23:
            return "2 × 3";
        case Arrangement::Grid24:
            return "2 × 4";
        case Arrangement::Grid33:
            return "3 × 3";
    }
    return "1";
}

// The limits work out as 320 of width per column and 160 of height per row: Grid24 needs 4 × 320 =
// 1280 by 2 × 160 = 320, and MainSide3, two columns with three side bands, needs 640 by 480.
// Arrangements without a case have no minimum.
bool arrangement_cell_enabled(Arrangement cell, Arrangement current, float width, float height) {
    // The arrangement in use stays enabled even if the space has since become too small for it.
    if (cell == current) return true;
    switch (cell) {
        case Arrangement::Columns3:
        case Arrangement::CenterWide:
            return width >= 960 && height >= 160;
        case Arrangement::Columns4:
            return width >= 1280 && height >= 160;
        case Arrangement::MainSide3:
            return width >= 640 && height >= 480;
        case Arrangement::Grid23:
            return width >= 960 && height >= 320;
        case Arrangement::Grid24:
            return width >= 1280 && height >= 320;
        case Arrangement::Grid33:
            return width >= 960 && height >= 480;
        default:
            return true;
    }
}

}  // namespace vorlinth_workspace
