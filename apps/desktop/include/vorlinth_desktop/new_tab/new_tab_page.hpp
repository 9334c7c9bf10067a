#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_desktop/new_tab/new_tab_search.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// The new-tab page: one search over the open tabs and the saved hosts;
// Enter opens the first result.
namespace vorlinth_desktop {

class DesktopApp;
using vorlinth_domain::Uuid;

// The search column's width: the page's width less 20, 1 to 760 points.
float new_tab_column_width(float available_width);

// The hosts in the page's order: the leading ids, then the hosts of the
// session logs newest first, then every host in stored order; each id once,
// at its first place.
std::vector<Uuid> new_tab_host_order(std::span<const Uuid> leading, std::span<const vorlinth_domain::SessionLog> logs,
                                     std::span<const vorlinth_domain::Host> hosts);

// Hosts listed by the page: the app's own records in the page's order, not
// copies of them (the list may hold the whole inventory). Read like a span
// of hosts.
class NewTabHostList {
public:
    class iterator {
    public:
        using value_type = vorlinth_domain::Host;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(const vorlinth_domain::Host* const* at) : at_(at) {}
        const vorlinth_domain::Host& operator*() const { return **at_; }
        const vorlinth_domain::Host* operator->() const { return *at_; }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) { return iterator(at_++); }
        friend bool operator==(iterator, iterator) = default;

    private:
        const vorlinth_domain::Host* const* at_ = nullptr;
    };

    NewTabHostList() = default;
    explicit NewTabHostList(std::span<const vorlinth_domain::Host* const> hosts) : hosts_(hosts) {}

    std::size_t size() const { return hosts_.size(); }
    bool empty() const { return hosts_.empty(); }
    const vorlinth_domain::Host& operator[](std::size_t i) const { return *hosts_[i]; }
    const vorlinth_domain::Host& front() const { return *hosts_.front(); }
    // Where the list lies: the same while the list was not taken again.
    const vorlinth_domain::Host* const* data() const { return hosts_.data(); }
    NewTabHostList subspan(std::size_t offset, std::size_t count) const {
        return NewTabHostList(hosts_.subspan(offset, count));
    }
    iterator begin() const { return iterator(hosts_.data()); }
    iterator end() const { return iterator(hosts_.data() + hosts_.size()); }

private:
    std::span<const vorlinth_domain::Host* const> hosts_{};
};

struct NewTabSessionMatch {
    std::size_t index = 0;
    std::string title{};
    std::string subtitle{};
    vorlinth_sessions::SessionState state = vorlinth_sessions::SessionState::Connecting;
};

// What the page lists this frame.
struct NewTabMatches {
    // Trimmed and lower-cased.
    std::string query{};
    // None while the query is empty.
    std::vector<NewTabSessionMatch> sessions{};
    // The matching hosts in the page's order; while the query is empty the
    // recently connected ones, newest first (kept by the app's
    // `NewTabHostResults` until its next change).
    NewTabHostList hosts{};
    // The first vault's name, "개인" without one.
    std::string vault_name{};
};
NewTabMatches new_tab_matches(DesktopApp& app);

// The matching hosts in the page's order, or for an empty query the hosts
// of the app's recent-host list that still exist, kept from frame to frame:
// the hosts are ordered and their texts lower-cased only when the lists
// they come from changed, and searched again only when the query changed;
// a query that adds to the last one searches the last matches only.
class NewTabHostResults {
public:
    NewTabHostList get(const DesktopApp& app, const std::string& query);

private:
    struct Source {
        std::uint64_t revision = 0;
        const void* hosts = nullptr;
        std::size_t host_count = 0;
        const void* logs = nullptr;
        std::size_t log_count = 0;
        std::vector<Uuid> recent{};
        friend bool operator==(const Source&, const Source&) = default;
    };
    void order(const DesktopApp& app, Source source);
    void search(const std::string& query);

    std::optional<Source> source_{};
    // Every host in the page's order, and their lower-cased texts; the
    // first `recent_count_` are the recent hosts.
    std::vector<const vorlinth_domain::Host*> ordered_{};
    std::size_t recent_count_ = 0;
    NewTabSearchIndex index_{};
    // The last non-empty query's matches: their places in `ordered_`, and
    // the hosts there.
    std::optional<std::string> query_{};
    std::vector<std::size_t> places_{};
    std::vector<const vorlinth_domain::Host*> matches_{};
};

// A row chosen by a click or by Enter.
struct NewTabChoice {
    std::optional<std::size_t> session{};
    std::optional<Uuid> host{};
};

// Enter's choice: the first matching tab, else the first matching host.
NewTabChoice new_tab_enter_choice(const NewTabMatches& matches);

// A tab becomes the current tab; a host becomes the selected host, the page
// closes and the host is asked to open (its tab focused, or a connection).
void apply_new_tab_choice(DesktopApp& app, const NewTabChoice& choice);

// What the list pane draws from: the page's inputs in the order it lays
// them out.
struct NewTabListInputs {
    float top_space = 0;
    float column_width = 0;
    std::span<const NewTabSessionMatch> sessions{};
    kestrune_ui_kit::Palette palette{};
    std::string_view query{};
    NewTabHostList results{};
    std::span<const vorlinth_domain::Host> all_hosts{};
    std::span<const vorlinth_domain::Group> groups{};
    std::string_view vault_name{};
};

// The rows of a list of `count` host rows from `top` that lie in `clip`:
// the first and one past the last.
struct VisibleRows {
    std::size_t first = 0;
    std::size_t end = 0;
};
VisibleRows visible_rows(float top, ui_toolkit::Rect clip, std::size_t count);

inline constexpr float kNewTabTabRowHeight = 36;
inline constexpr float kNewTabHostRowHeight = 48;

// A section's heading: 11 points in faint text, in the "bold" family when
// the program has one.
void new_tab_section_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text);

// A row of the full available width at `height`, clickable and focusable
// under `id` (a focused row is chosen by Enter or Space as by a click); while
// hovered its inner rectangle (4 points in from the sides) is filled at a
// corner radius of 6.
struct HoverRow {
    ui_toolkit::Response response{};
    ui_toolkit::Rect inner{};
};
HoverRow hover_row(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Color hover_fill, float height);

// One section of text without a width limit, cut with "…"; the caller sets
// the width, one row and no wrapping at words.
ui_toolkit::TextJob single_line_job(std::string text, ui_toolkit::TextFormat font, ui_toolkit::Color colour);

// An open tab as its row shows it.
struct NewTabTabEntry {
    std::string title{};
    std::string subtitle{};
    std::size_t index = 0;
    ui_toolkit::Color state_colour{};
};
// Rows of 36 points: the state dot, the title, the subtitle after it; a
// chosen row writes its session index.
void new_tab_tab_rows(ui_toolkit::Ui& ui, std::span<const NewTabTabEntry> entries,
                      const kestrune_ui_kit::Palette& palette, std::optional<std::size_t>& chosen);

// What a host row shows at its right end: the vault label, and " / " and
// the group's name when the host's group is in the list.
std::string new_tab_host_label(const vorlinth_domain::Host& host, std::span<const vorlinth_domain::Group> groups,
                               std::string_view vault_label);
// How wide a host row's text column may be: from 48 points into the row
// to 12 points before the label (the label 8 points in from the right
// end), never below 0.
float new_tab_host_text_width(ui_toolkit::Rect inner, float label_width);
// Rows of 48 points: the host's tile, its name over `host_summary_line`, the
// label at the right end; a chosen row writes the host's id.
void new_tab_host_rows(ui_toolkit::Ui& ui, NewTabHostList hosts, std::span<const vorlinth_domain::Group> groups,
                       std::string_view vault_label, const kestrune_ui_kit::Palette& palette,
                       std::optional<Uuid>& chosen);
void new_tab_host_rows(ui_toolkit::Ui& ui, std::span<const vorlinth_domain::Host> hosts,
                       std::span<const vorlinth_domain::Group> groups, std::string_view vault_label,
                       const kestrune_ui_kit::Palette& palette, std::optional<Uuid>& chosen);

// The section titles, the framed lists of open tabs and hosts, and the
// empty message; a clicked row lands in `choice`.
void new_tab_list_pane(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice);
void new_tab_lists(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice);

// The page as the content router draws it in the central area.
void new_tab_page(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
