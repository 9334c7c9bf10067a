#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_app_widgets/os_logo.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

// Small picks and filters that the shell's screens share.
namespace vorlinth_desktop {

using vorlinth_domain::Uuid;

// One background job lane: an unbounded in-process queue's two ends and a
// counter that every holder of the cell shares.
template <class T>
struct JobLane {
    vorlinth_sessions::QueueSender<T> sender;
    vorlinth_sessions::QueueReceiver<T> receiver;
    std::shared_ptr<std::atomic<std::uint64_t>> counter;
};

template <class T>
JobLane<T> new_job_lane() {
    auto [sender, receiver] = vorlinth_sessions::unbounded_queue<T>();
    return {std::move(sender), std::move(receiver), std::make_shared<std::atomic<std::uint64_t>>(0)};
}

// A workspace's reference to a session tab: the session's id and the tab
// group holding it, if any.
struct WorkspaceTabRef {
    Uuid id{};
    std::optional<Uuid> group{};
};

// One tab-strip item: its id and the sessions it shows.
struct TabStripItem {
    Uuid item{};
    std::vector<Uuid> sessions{};
};

// The items of the sessions no tab group holds, in the given order; a
// session without a tab reference counts as ungrouped. Positions must lie
// inside the session list.
std::vector<TabStripItem> ungrouped_tab_items(std::span<const std::pair<std::size_t, Uuid>> items,
                                              std::span<const vorlinth_sessions::TerminalSession> sessions,
                                              std::span<const WorkspaceTabRef> tabs);

std::vector<vorlinth_domain::Host> ungrouped_hosts(std::span<const vorlinth_domain::Host> hosts);

// The paths of the folder's ".json" files (the extension compared exactly),
// in listing order; entries that fail to read are skipped.
std::vector<std::filesystem::path> json_files_in_folder(std::filesystem::directory_iterator listing);

// A connected SSH session of a host whose connection monitoring can borrow:
// its id and "title · user@address:port".
struct HostSessionChoice {
    Uuid session{};
    std::string label{};
};
std::vector<HostSessionChoice> host_session_choices(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                                    const Uuid& host);

// What a monitoring snapshot says of the host's system.
struct SnapshotOsTexts {
    std::string os{};
    std::string os_id{};
    std::string os_like{};
};

// The host's OS family from its latest snapshot: "macos" and "windows" (any
// letter case) by name, else the os-release classification; none without a
// snapshot or a family.
std::optional<std::pair<Uuid, vorlinth_app_widgets::OsLogo>> host_os_family_from_snapshot(
    const Uuid& host, const std::optional<SnapshotOsTexts>& latest);

}  // namespace vorlinth_desktop
