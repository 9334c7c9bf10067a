#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/terminal_session.hpp"

namespace vorlinth_desktop {

// One raw snapshot of a monitored host, as far as the shell reads it.
struct RawSnapshot {
    std::string os;
    std::optional<std::string> os_id{};
    std::optional<std::string> os_like{};
};

// A monitor entry: the host it watches and the session whose connection its
// collector borrows.
struct MonitorEntryRef {
    vorlinth_domain::Uuid host;
    vorlinth_domain::Uuid session;
};

// What the frame needs of host monitoring: its entries in map order, each
// with a latest-snapshot cell and a collector that can be stopped, and the
// metric history samples go into.
class MonitoringService {
public:
    virtual ~MonitoringService() = default;
    virtual bool sampling() const = 0;
    virtual std::vector<MonitorEntryRef> entries() const = 0;
    // The entry's newest snapshot, read under its lock; none when there is
    // none yet (or no such entry).
    virtual std::shared_ptr<const RawSnapshot> read_latest_raw_snapshot(const vorlinth_domain::Uuid& host) const = 0;
    // The latest values and, when history is on, the 24-hour history.
    virtual void record_monitor_sample(const vorlinth_domain::Uuid& host, const RawSnapshot& snapshot) = 0;
    // Signals the entry's collector to end (again: harmless). The entry stays.
    virtual void cancel_collector(const vorlinth_domain::Uuid& host) = 0;
};

// Monitoring until it is built: nothing watched, nothing recorded.
class InertMonitoring final : public MonitoringService {
public:
    bool sampling() const override { return false; }
    std::vector<MonitorEntryRef> entries() const override { return {}; }
    std::shared_ptr<const RawSnapshot> read_latest_raw_snapshot(const vorlinth_domain::Uuid&) const override {
        return nullptr;
    }
    void record_monitor_sample(const vorlinth_domain::Uuid&, const RawSnapshot&) override {}
    void cancel_collector(const vorlinth_domain::Uuid&) override {}
};

// The session's live SSH connection for a collector to borrow; none once
// the connection is gone (or before it was made, or for a local session).
std::optional<vorlinth_ssh::SshCommandHandle> clone_open_ssh_handle(const vorlinth_sessions::TerminalSessionHandle& handle);

// What keeps a collector alive: the session is connected, still has its
// worker and its SSH connection is open.
struct CollectorSession {
    vorlinth_domain::Uuid id;
    bool connected = false;
    bool has_worker = false;
    bool ssh_open = false;
};
std::vector<CollectorSession> collector_sessions(std::span<const vorlinth_sessions::TerminalSession> sessions);

// Once a frame: while sampling, each entry's newest snapshot goes into the
// history; then every collector whose session no longer keeps it is
// cancelled (its entry stays).
void pump_monitor_state(MonitoringService& monitoring, std::span<const CollectorSession> sessions);

}  // namespace vorlinth_desktop
