#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <variant>

#include "kestrune_update/release.hpp"
#include "kestrune_update/update_error.hpp"

// What an update worker sends back, exactly once, and the one-message
// channel that carries it to the GUI thread.
namespace kestrune_update {

// The release newer than the running version; none when up to date.
struct CheckFinished {
    UpdateResult<std::optional<ReleaseInfo>> result;
    friend bool operator==(const CheckFinished&, const CheckFinished&) = default;
};

struct DownloadedRelease {
    ReleaseInfo release;
    // The downloaded and verified file in the updates folder.
    std::filesystem::path file;
    friend bool operator==(const DownloadedRelease&, const DownloadedRelease&) = default;
};

struct DownloadFinished {
    UpdateResult<DownloadedRelease> result;
    friend bool operator==(const DownloadFinished&, const DownloadFinished&) = default;
};

// The release whose in-process install plan ran.
struct InstallFinished {
    UpdateResult<ReleaseInfo> result;
    friend bool operator==(const InstallFinished&, const InstallFinished&) = default;
};

using WorkerMessage = std::variant<CheckFinished, DownloadFinished, InstallFinished>;

namespace detail {
struct WorkerSlot;
}

// The worker's end. Only the first message counts; when the end goes away
// without having sent, the receiver learns that the worker stopped.
class WorkerSender {
public:
    explicit WorkerSender(std::shared_ptr<detail::WorkerSlot> slot);
    WorkerSender(WorkerSender&&) noexcept;
    WorkerSender& operator=(WorkerSender&&) noexcept;
    WorkerSender(const WorkerSender&) = delete;
    WorkerSender& operator=(const WorkerSender&) = delete;
    ~WorkerSender();

    // Leaves the message for the receiver. When nobody listens any more it
    // is dropped silently.
    void send(WorkerMessage message);

private:
    void close();
    std::shared_ptr<detail::WorkerSlot> slot_;
};

// The GUI thread's end; never waits.
class WorkerReceiver {
public:
    explicit WorkerReceiver(std::shared_ptr<detail::WorkerSlot> slot);

    // The message once it has arrived; CheckFinished with Io "worker
    // stopped" once the worker's end has gone without a message, whichever
    // worker it was; none while the worker still runs.
    std::optional<WorkerMessage> try_take();

private:
    std::shared_ptr<detail::WorkerSlot> slot_;
};

struct WorkerChannel {
    WorkerSender sender;
    WorkerReceiver receiver;
};

WorkerChannel make_worker_channel();

}  // namespace kestrune_update
