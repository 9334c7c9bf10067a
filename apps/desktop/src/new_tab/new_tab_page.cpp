/*
 * Runs the new-tab page, from the search text to the opened tab or host. In each frame
 * new_tab_page draws the search field, collects the matches for its text, paints them in a scroll
 * area and applies the click or Enter last. NewTabHostResults keeps its work between frames: the
 * host order is rebuilt when its source data changes, and the search is rerun when the query
 * changes. Its lists hold pointers into the vault view's hosts, so get must be called again after
 * those hosts may have changed.
 */
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kNewTabSearchHeight = 34;

}  // namespace

float new_tab_column_width(float available_width) {
    // Leaves 20 points of margin in all and stops growing at 760: 600 gives 580, and 1000 gives
    // 760. The lower bound keeps the width positive in a tiny window.
    return std::clamp(available_width - 20, 1.0f, 760.0f);
}

std::vector<Uuid> new_tab_host_order(std::span<const Uuid> leading, std::span<const vorlinth_domain::SessionLog> logs,
                                     std::span<const vorlinth_domain::Host> hosts) {
    std::vector<Uuid> order;
    std::unordered_set<Uuid> seen;
    // The first mention of an id fixes its place and later ones are ignored. With leading [B],
    // logs for C then B, and hosts A, B, C, the order is B, C, A.
    const auto add = [&](const Uuid& id) {
        if (seen.insert(id).second) order.push_back(id);
    };
    for (const Uuid& id : leading)
        add(id);
    std::vector<const vorlinth_domain::SessionLog*> newest;
    newest.reserve(logs.size());
    for (const auto& log : logs)
        newest.push_back(&log);
    // Newest first; the stable sort keeps the logs' own order where start times are equal, so the
    // list does not reshuffle between rebuilds.
    std::stable_sort(newest.begin(), newest.end(),
                     [](const auto* a, const auto* b) { return a->started_at_ms > b->started_at_ms; });
    for (const auto* log : newest)
        add(log->host_id);
    for (const auto& host : hosts)
        add(host.id);
    return order;
}

// The result is a view of this object's own vectors, so it holds only until a later call rebuilds
// them.
NewTabHostList NewTabHostResults::get(const DesktopApp& app, const std::string& query) {
    const auto& view = app.vault_view;
    // Identifies the data that ordered_ was built from. The array addresses count as well as the
    // revision, because ordered_ points straight into the hosts and is stale once that array has
    // moved.
    Source source{.revision = view.revision,
                  .hosts = view.hosts.data(),
                  .host_count = view.hosts.size(),
                  .logs = view.session_logs.data(),
                  .log_count = view.session_logs.size(),
                  .recent = app.session_registry.recent_hosts};
    if (source_ != source) order(app, std::move(source));
    // query_ and its matches are left alone here, so clearing the field and typing the same text
    // again needs no new search.
    if (query.empty()) return NewTabHostList(std::span(ordered_).first(recent_count_));
    if (query_ != query) search(query);
    return NewTabHostList(matches_);
}

void NewTabHostResults::order(const DesktopApp& app, Source source) {
    const auto& view = app.vault_view;
    std::unordered_map<Uuid, const vorlinth_domain::Host*> by_id;
    by_id.reserve(view.hosts.size());
    for (const auto& host : view.hosts)
        by_id.emplace(host.id, &host);
    ordered_.clear();
    for (const Uuid& id : new_tab_host_order(source.recent, view.session_logs, view.hosts)) {
        const auto host = by_id.find(id);
        // The recent list and the logs can name hosts that are not in the vault view; those are
        // dropped here.
        if (host != by_id.end()) ordered_.push_back(host->second);
    }
    ordered_.shrink_to_fit();
    // The recent hosts lead the order, each once.
    const std::unordered_set<Uuid> recent(source.recent.begin(), source.recent.end());
    // Counted from the finished order, not taken from the recent list's length, since missing or
    // repeated ids shorten it. Recent [A, X, B] with X not in the vault gives 2.
    recent_count_ = 0;
    while (recent_count_ < ordered_.size() && recent.contains(ordered_[recent_count_]->id))
        ++recent_count_;
    // Built only once ordered_ is final: a place number means the same host in the index, in
    // places_ and in ordered_.
    index_ = NewTabSearchIndex(ordered_);
    source_ = std::move(source);
    // places_ still refers to the old order, so forgetting the query makes the next search scan
    // the whole list.
    query_.reset();
}

void NewTabHostResults::search(const std::string& query) {
    std::vector<std::size_t> places;
    // A text that contains the new query also contains any part of it, so when the new query
    // includes the old one only the old matches are tested again. Going from "web" to "web1"
    // narrows; going back to "we" scans all hosts.
    if (query_ && new_tab_query_narrows(*query_, query)) {
        for (const std::size_t place : places_)
            if (index_.matches(place, query)) places.push_back(place);
    } else {
        for (std::size_t place = 0; place < ordered_.size(); ++place)
            if (index_.matches(place, query)) places.push_back(place);
    }
    places_ = std::move(places);
    matches_.clear();
    for (const std::size_t place : places_)
        matches_.push_back(ordered_[place]);
    query_ = query;
}

NewTabMatches new_tab_matches(DesktopApp& app) {
    NewTabMatches matches;
    matches.query = vorlinth_app_widgets::prepare_search_query(app.new_tab_query);
    const auto& sessions = app.session_registry.sessions;
    if (!matches.query.empty()) {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            const auto& s = sessions[i];
            if (!vorlinth_app_widgets::tab_matches_search(matches.query, {s.title, s.subtitle})) continue;
            matches.sessions.push_back({i, s.title, s.subtitle, s.status});
        }
    }
    matches.hosts = app.new_tab_results.get(app, matches.query);
    matches.vault_name =
        app.vault_view.vaults.empty() ? vorlinth_i18n::translate_current("개인") : app.vault_view.vaults.front().name;
    return matches;
}

// Follows the order on screen, tabs before hosts. With nothing typed there are no tab matches, so
// Enter picks the first recent host.
NewTabChoice new_tab_enter_choice(const NewTabMatches& matches) {
    if (!matches.sessions.empty()) return {.session = matches.sessions.front().index};
    if (!matches.hosts.empty()) return {.host = matches.hosts.front().id};
    return {};
}

void apply_new_tab_choice(DesktopApp& app, const NewTabChoice& choice) {
    if (choice.session) open_session_page(app, *choice.session);
    if (choice.host) {
        app.selected_host = *choice.host;
        app.new_tab_open = false;
        app.open_selected_host_requested = true;
    }
}

void new_tab_page(ui_toolkit::Ui& ui, DesktopApp& app) {
    const ui_toolkit::Rect area = ui.max_rect();
    const float column = new_tab_column_width(area.width());
    // Taken before the search field is drawn, so the field does not see the key. The modal test
    // comes first, which leaves Enter unconsumed while a dialog is open.
    const bool enter = !app.any_modal_open() && ui.consume_key({}, ui_toolkit::Key::Enter);
    const float left = area.min.x + std::max((area.width() - column) / 2, 0.0f);

    const ui_toolkit::Rect column_rect{{left, area.min.y}, {left + column, area.max.y}};
    float pane_top = area.min.y;
    ui.child(column_rect, ui.make_id("new-tab-column"), [&](ui_toolkit::Ui& col) {
        col.set_spacing(0);
        col.add_space(28);
        const auto search = vorlinth_app_widgets::search_field(
            col, app.new_tab_query, vorlinth_i18n::translate_current("호스트 · 탭 검색 — Enter 로 첫 결과 열기"),
            column, kNewTabSearchHeight);
        // The page opens to be searched: its field takes the keys from the
        // header or wherever they were.
        kestrune_ui_kit::focus::autofocus(col, search);
        col.add_space(18);
        pane_top = col.available().min.y;
    });

    // The matches are taken after the field, so this frame's typing counts.
    const NewTabMatches matches = new_tab_matches(app);
    NewTabChoice choice;
    const ui_toolkit::Rect pane{{area.min.x, pane_top}, area.max};
    const NewTabListInputs inputs{.top_space = 0,
                                  .column_width = column,
                                  .sessions = matches.sessions,
                                  .palette = kestrune_ui_kit::current_palette(ui.ctx()),
                                  .query = matches.query,
                                  .results = matches.hosts,
                                  .all_hosts = app.vault_view.hosts,
                                  .groups = app.vault_view.groups,
                                  .vault_name = matches.vault_name};
    ui.child(pane, ui.make_id("new-tab-list-pane"), [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Id scroll = ui_toolkit::Id::from("new-tab-list");
        const ui_toolkit::Id height_key = scroll.with("content-height");
        // The scroll area needs a content height before its content is laid out, so it uses the
        // last one measured, or the pane's height the first time.
        const float last = inner.memory().get_or<float>(height_key, pane.height());
        float measured = last;
        inner.scroll_area(scroll, pane, {pane.width(), last}, 16, [&](ui_toolkit::Ui& body) {
            const ui_toolkit::Rect room = body.available();
            const ui_toolkit::Rect rows{{left, room.min.y}, {left + column, room.max.y}};
            const ui_toolkit::Rect used = body.child(rows, body.make_id("new-tab-rows"), [&](ui_toolkit::Ui& list) {
                new_tab_list_pane(list, inputs, choice);
            });
            body.mark_used({{room.min.x, used.min.y}, {room.max.x, used.max.y}});
            measured = used.max.y - room.min.y;
        });
        // When the guess was off, the new height is stored and the pass is asked to be discarded
        // so that it can be redone. The half-point tolerance keeps tiny rounding differences from
        // asking for this again and again.
        if (std::abs(measured - last) > 0.5f) {
            inner.memory().insert(height_key, measured);
            inner.request_discard();
        }
    });
    ui.mark_used(area);

    if (enter) {
        const NewTabChoice first = new_tab_enter_choice(matches);
        // A click made in the same frame wins over Enter.
        if (!choice.session && !choice.host) choice = first;
    }
    // Comes last because `inputs` and `matches` look into the app's state, which opening a page
    // may change.
    apply_new_tab_choice(app, choice);
}

}  // namespace vorlinth_desktop
