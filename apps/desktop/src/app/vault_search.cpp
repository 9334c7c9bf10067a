// The hosts list kept with the search: a search that holds the one the
// hosts were found with narrows them (the header's, as it is typed, on a
// thread of its own), one that returns to a text a narrowing started from
// puts back what that narrowing set aside, and any other reads the lists
// again.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/vault_lists.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_cards.hpp"
#include "vorlinth_desktop/hosts/hosts_listing.hpp"
#include "vorlinth_vault_service/host_search.hpp"

namespace vorlinth_desktop {
namespace {

// The list before the narrowing kept for it to be put back: whole where
// the kept hosts were copied (`found`), else with the hosts it no longer
// shows set aside, each with its place, and the kept ones closed up in the
// list's own room (the hosts put back later fill it again).
void set_aside_hosts(VaultView& view, std::span<const std::uint8_t> kept, std::optional<std::vector<vorlinth_vault_service::Host>> found,
                     const std::string& needle) {
    NarrowedHosts step{.needle = *view.hosts_needle, .set_aside = {}, .before = {}};
    if (found) {
        step.before = std::exchange(view.hosts, std::move(*found));
    } else {
        const auto keeping = static_cast<std::size_t>(std::ranges::count(kept, std::uint8_t{1}));
        step.set_aside.reserve(view.hosts.size() - keeping);
        std::size_t at = 0;
        for (std::size_t i = 0; i < view.hosts.size(); ++i) {
            if (!kept[i]) {
                step.set_aside.emplace_back(i, std::move(view.hosts[i]));
                continue;
            }
            if (at != i) view.hosts[at] = std::move(view.hosts[i]);
            ++at;
        }
        view.hosts.erase(view.hosts.begin() + static_cast<std::ptrdiff_t>(at), view.hosts.end());
    }
    view.narrowed.push_back(std::move(step));
    view.hosts_needle = needle;
}

// The list of the latest narrowing's start again: the list before where
// it was kept whole (the copies dropped), else the hosts set aside merged
// back from the end, each moved once.
void put_back_hosts(VaultView& view) {
    NarrowedHosts step = std::move(view.narrowed.back());
    view.narrowed.pop_back();
    auto& hosts = view.hosts;
    view.hosts_needle = std::move(step.needle);
    if (!step.before.empty()) {
        hosts = std::move(step.before);
        return;
    }
    std::size_t kept = hosts.size();
    hosts.resize(kept + step.set_aside.size());
    // Once the last one set aside is back, the kept hosts before it are
    // in their places already.
    for (std::size_t at = hosts.size(); at-- > 0 && !step.set_aside.empty();) {
        if (step.set_aside.back().first == at) {
            hosts[at] = std::move(step.set_aside.back().second);
            step.set_aside.pop_back();
        } else {
            hosts[at] = std::move(hosts[--kept]);
        }
    }
}

// Whether the lists in hand may be narrowed: they were read whole from the
// data file, which is as it was then.
bool lists_as_read(const std::optional<FileStamp>& read, const std::optional<std::filesystem::path>& file,
                   const VaultView& view) {
    return view.hosts_needle && read && read->modified && file && read_file_stamp(*file) == *read;
}

enum class SearchStart : std::uint8_t { Reload, Narrow, Done };

// The list a search of `needle` narrows, from the lists in hand: the one
// shown when the needle holds the one it was found with, else the latest a
// narrowing started from that it holds, put back (erasing a key, or typing
// another in its place). Reload where none is held; Done where the list
// put back is the needle's own.
SearchStart search_start(const std::string& needle, VaultView& view) {
    if (!vorlinth_vault_service::host_search_narrows(needle, *view.hosts_needle)) {
        const auto back_to = std::find_if(view.narrowed.rbegin(), view.narrowed.rend(), [&](const NarrowedHosts& step) {
            return vorlinth_vault_service::host_search_narrows(needle, step.needle);
        });
        if (back_to == view.narrowed.rend()) return SearchStart::Reload;
        for (auto steps = std::distance(view.narrowed.rbegin(), back_to) + 1; steps > 0; --steps)
            put_back_hosts(view);
    }
    return needle == *view.hosts_needle ? SearchStart::Done : SearchStart::Narrow;
}

// The session logs, which the search filters too, searched again: they are
// few beside the hosts.
bool search_logs_again(const vorlinth_vault_service::VaultService& store, VaultView& view) {
    auto logs = store.search_session_logs(search_filter(view.search));
    if (!logs) return false;
    view.session_logs = std::move(*logs);
    view.listed_search = view.search;
    return true;
}

// The lists for a change of the search alone, from the lists in hand (see
// `search_start`), matched here: nothing is read, matched against the
// whole inventory or sorted again. False where the whole reload must run:
// another search that widens, a changed file, a host whose broken group
// chain the whole reload reports.
bool narrow_vault_search(const vorlinth_vault_service::VaultService& store, const std::optional<FileStamp>& read,
                         const std::optional<std::filesystem::path>& file, VaultView& view) {
    if (!lists_as_read(read, file, view)) return false;
    const auto needle = vorlinth_vault_service::host_search_needle(search_filter(view.search));
    if (!needle) return false;
    const SearchStart start = search_start(*needle, view);
    if (start == SearchStart::Reload) return false;
    if (start == SearchStart::Narrow) {
        auto kept = vorlinth_vault_service::host_search_marks(view.groups, view.hosts, *needle);
        if (!kept) return false;
        auto found = fewer_kept_copies(view.hosts, *kept);
        set_aside_hosts(view, *kept, std::move(found), *needle);
    }
    return search_logs_again(store, view);
}

// Whether a narrowing's result is for the lists in hand: their revision,
// the narrowings behind them and the needle they were found with.
bool on_its_lists(const HostNarrowing& result, const VaultView& view) {
    return result.revision == view.revision && result.depth == view.narrowed.size() && view.hosts_needle &&
           *view.hosts_needle == result.from;
}

}  // namespace

void DesktopApp::vault_search_narrowed() {
    ++vault_view.revision;
    ++vault_view.narrowed_searches;
    if (auto recovery = store->take_recovery_notice()) periphery.data_recovery = std::move(*recovery);
    after_lists_read(*this, true);
}

void DesktopApp::refresh_vault_search() {
    host_narrowing_.cancel();
    if (!store || !narrow_vault_search(*store, file_stamp, watched_file, vault_view)) {
        refresh_vault_view();
        return;
    }
    vault_search_narrowed();
}

bool DesktopApp::vault_search_settled() const {
    return !store || (!host_narrowing_.busy() && vault_view.listed_search == vault_view.search);
}

// A narrowing's result, taken in while the lists are those it started on
// and the search still holds its needle; false where the lists had to be
// read again instead.
bool DesktopApp::take_host_narrowing(HostNarrowing result) {
    VaultView& view = vault_view;
    const auto needle = vorlinth_vault_service::host_search_needle(search_filter(view.search));
    if (!on_its_lists(result, view) || !needle || !vorlinth_vault_service::host_search_narrows(*needle, result.needle))
        return true;
    if (result.failed || !lists_as_read(file_stamp, watched_file, view)) {
        refresh_vault_view();
        return false;
    }
    set_aside_hosts(view, result.kept, std::move(result.found), result.needle);
    // A result on the way to the text typed since is shown, and narrowed
    // again from.
    if (result.needle == *needle && !search_logs_again(*store, view)) {
        refresh_vault_view();
        return false;
    }
    vault_search_narrowed();
    return true;
}

void DesktopApp::keep_vault_search(ui_toolkit::Ui& ui) {
    if (!store) return;
    VaultView& view = vault_view;
    // A result seen for the first time: the cards it will show first have
    // their texts laid out in this frame, which still shows the list
    // before, and it is taken in the next.
    if (host_narrowing_.first_look()) {
        if (const HostNarrowing* next = host_narrowing_.peek(); next && !next->failed && on_its_lists(*next, view))
            lay_out_host_cards_ahead(ui, *this, hosts_listing(*this).order,
                                     [&](std::size_t at) { return at < next->kept.size() && next->kept[at] != 0; });
        ui.request_repaint();
        return;
    }
    if (auto ended = host_narrowing_.take(); ended && !take_host_narrowing(std::move(*ended))) return;
    const auto needle = vorlinth_vault_service::host_search_needle(search_filter(view.search));
    if (host_narrowing_.busy()) {
        // A job the search still holds is let end; one it left behind
        // would only be dropped.
        if (needle && vorlinth_vault_service::host_search_narrows(*needle, host_narrowing_.needle())) return;
        host_narrowing_.cancel();
    }
    if (view.listed_search == view.search) return;
    if (!needle || !lists_as_read(file_stamp, watched_file, view)) {
        refresh_vault_view();
        return;
    }
    const std::size_t depth = view.narrowed.size();
    const SearchStart start = search_start(*needle, view);
    if (start == SearchStart::Reload) {
        refresh_vault_view();
        return;
    }
    if (start == SearchStart::Done) {
        if (!search_logs_again(*store, view)) {
            refresh_vault_view();
            return;
        }
        vault_search_narrowed();
        return;
    }
    // Hosts put back for the narrowing are shown meanwhile.
    if (view.narrowed.size() != depth) vault_search_narrowed();
    host_narrowing_.start(view.groups, view.hosts,
                          {.needle = *needle,
                           .from = *view.hosts_needle,
                           .revision = view.revision,
                           .depth = view.narrowed.size(),
                           .kept = {},
                           .found = std::nullopt,
                           .failed = false},
                          [signal = ui.ctx().repaint_handle()] {
                              if (auto alive = signal.lock()) alive->request();
                          });
}

}  // namespace vorlinth_desktop
