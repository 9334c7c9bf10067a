#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_sessions/latest_value.hpp"
#include "vorlinth_sessions/queue.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sftp/remote_entry.hpp"
#include "vorlinth_sftp/transfer_types.hpp"
#include "vorlinth_ssh/cancellation.hpp"

// What passes between the SFTP browser and its background worker: the
// requests, the events, the shared records of queued transfers and the
// browser's handle. Every operation on the handle runs on the GUI thread and
// never waits: a request is taken at once or refused at once with a text.
namespace vorlinth_sessions {

// Requests that may wait behind a running transfer.
inline constexpr std::size_t kSftpRequestQueueCapacity = 64;
// Transfer records a session keeps, finished ones evicted oldest first.
inline constexpr std::size_t kSftpTransferListLimit = 128;

namespace sftp_requests {

struct CreateFolder {
    std::string path;
};
struct Rename {
    std::string from;
    std::string to;
};
struct Delete {
    std::string path;
};

// A change asked for by the browser's dialogs and drag-and-drop moves.
using FileMutation = std::variant<CreateFolder, Rename, Delete>;

struct Mutation {
    vorlinth_domain::Uuid id;
    FileMutation mutation;
};
struct List {
    std::string path;
};
struct Preview {
    std::string path;
};
struct Upload {
    vorlinth_sftp::ConflictPolicy conflict = vorlinth_sftp::ConflictPolicy::FailIfExists;
    std::filesystem::path local;
    std::string remote;
};
struct Download {
    vorlinth_sftp::ConflictPolicy conflict = vorlinth_sftp::ConflictPolicy::FailIfExists;
    std::string remote;
    std::filesystem::path local;
};

}  // namespace sftp_requests

// Bytes a preview shows, of a remote file and of a local one alike; one more
// is read to tell a longer file.
inline constexpr std::size_t kSftpPreviewLimit = 262144;

// The browser sends Mutation, List, Preview, Upload and Download; the worker
// turns a Mutation into the change it names. The index of each case is fixed.
using SftpRequest =
    std::variant<sftp_requests::Mutation, sftp_requests::List, sftp_requests::Preview, sftp_requests::Upload,
                 sftp_requests::Download, sftp_requests::CreateFolder, sftp_requests::Rename, sftp_requests::Delete>;

// The folder the listing task lists next; `seq` rises with every List.
struct BrowseTarget {
    std::uint64_t seq = 0;
    std::string path = ".";
};

namespace transfer_status {
struct Queued {};
struct Running {};
struct Done {};
struct Failed {
    std::string message;
};
struct Cancelled {};
}  // namespace transfer_status

using TransferStatus = std::variant<transfer_status::Queued, transfer_status::Running, transfer_status::Done,
                                    transfer_status::Failed, transfer_status::Cancelled>;

bool is_finished(const TransferStatus& status);

struct TransferSnapshot {
    std::optional<vorlinth_sftp::TransferState> progress;
    TransferStatus status = transfer_status::Queued{};
};

// One queued upload or download, shared by the handle's list, the queue
// entry and the worker. Its status is written by the worker and the
// handle's operations, its progress by the transfer's relay; the panel reads
// copies.
class SftpTransfer {
public:
    // A Queued record without progress whose token is a child of `session`.
    static std::shared_ptr<SftpTransfer> create(SftpRequest request, const vorlinth_ssh::CancellationToken& session,
                                                vorlinth_domain::Uuid id);

    const vorlinth_domain::Uuid& id() const { return id_; }
    // The local path of an upload, the remote path of a download.
    const std::string& name() const { return name_; }
    const SftpRequest& request() const { return request_; }
    const vorlinth_ssh::CancellationToken& cancel() const { return cancel_; }

    TransferSnapshot snapshot() const;
    // Changes every time the status or the progress does.
    std::uint64_t version() const;
    void set_status(TransferStatus status);
    void set_progress(vorlinth_sftp::TransferState progress);

private:
    SftpTransfer(vorlinth_domain::Uuid id, std::string name, SftpRequest request,
                 vorlinth_ssh::CancellationToken cancel)
        : id_(id), name_(std::move(name)), request_(std::move(request)), cancel_(std::move(cancel)) {}

    vorlinth_domain::Uuid id_;
    std::string name_;
    SftpRequest request_;
    vorlinth_ssh::CancellationToken cancel_;
    mutable std::mutex mutex_;
    TransferSnapshot state_;
    std::uint64_t version_ = 0;
};

using SharedTransfer = std::shared_ptr<SftpTransfer>;

// One entry of the request queue: the transfer record travels with uploads
// and downloads only.
struct QueuedSftpRequest {
    SftpRequest request;
    SharedTransfer transfer;
};

namespace sftp_events {

struct Connecting {};
using PasswordRequest = session_events::PasswordRequest;
// The same question about a server key as a terminal's.
using HostKeyPrompt = session_events::HostKeyPrompt;
// The worker ended without connecting and without a failure: the user
// declined a question (the notice says why, where it is worth saying) or
// the browser let the session go.
struct Closed {
    std::string notice{};
};
struct Connected {};
struct Listing {
    std::string path;
    std::vector<vorlinth_sftp::RemoteEntry> entries;
    std::uint64_t seq = 0;
};
struct ListingFailed {
    std::string message;
    std::uint64_t seq = 0;
};
struct Preview {
    std::string path;
    std::string data;
    bool truncated = false;
};
struct TransferSucceeded {
    std::string message;
};
struct TransferFailed {
    std::string message;
};
struct ActionDone {
    std::string message;
};
struct MutationStarted {
    vorlinth_domain::Uuid id;
};
struct MutationFinished {
    bool failed = false;
    std::string message;
    vorlinth_domain::Uuid id;
};
struct Failed {
    std::string message;
};

}  // namespace sftp_events

// What the worker tells the browser; the index of each case is fixed.
using SftpEvent =
    std::variant<sftp_events::Connecting, sftp_events::PasswordRequest, sftp_events::Closed, sftp_events::Connected,
                 sftp_events::Listing, sftp_events::ListingFailed, sftp_events::Preview, sftp_events::TransferSucceeded,
                 sftp_events::TransferFailed, sftp_events::ActionDone, sftp_events::MutationStarted,
                 sftp_events::MutationFinished, sftp_events::Failed, sftp_events::HostKeyPrompt>;

using SftpEventSender = QueueSender<SftpEvent>;
using SftpEventReceiver = QueueReceiver<SftpEvent>;

// Sends one event (dropped when the browser is gone) and asks for a repaint.
void emit_sftp_event(const SftpEventSender& events, GuiContext* gui, SftpEvent event);

// The browser's end of one running SFTP worker.
struct SftpSessionHandle {
    QueueSender<QueuedSftpRequest> requests;
    LatestValueSender<BrowseTarget> browse;
    vorlinth_ssh::CancellationToken cancel;
    // Oldest first; touched on the GUI thread only.
    std::vector<SharedTransfer> transfers;
};

// The worker's ends of the same session.
struct SftpWorkerEnds {
    QueueReceiver<QueuedSftpRequest> requests;
    LatestValueReceiver<BrowseTarget> browse;
    vorlinth_ssh::CancellationToken cancel;
};

std::pair<SftpSessionHandle, SftpWorkerEnds> make_sftp_session();

// The translated refusals.
std::string sftp_closed_text();
std::string sftp_queue_full_text();

// The browser's one way to ask for work: a List replaces the folder to list
// next, anything else is queued. The refusal text otherwise.
std::expected<void, std::string> send_sftp_request(SftpSessionHandle& handle, SftpRequest request);
// Queues a request; an upload or download gets a record (with `retry_id`,
// replacing the record of that id).
std::expected<void, std::string> enqueue_sftp_request(SftpSessionHandle& handle, SftpRequest request,
                                                      std::optional<vorlinth_domain::Uuid> retry_id = std::nullopt);
// Queues a failed or cancelled transfer again under its id; anything else
// is left alone.
std::expected<void, std::string> retry_sftp_transfer(SftpSessionHandle& handle, const vorlinth_domain::Uuid& id);
// Lists the current folder again (a new `seq`).
std::expected<void, std::string> refresh_sftp_listing(SftpSessionHandle& handle);
// The remote pane's re-list after a change on the remote side: the folder the
// most recent List asked for, listed again.
std::expected<void, std::string> relist_remote_directory(SftpSessionHandle& handle);
// The records oldest first; once the worker has ended, the unfinished ones
// are marked Cancelled.
std::vector<SharedTransfer> sftp_transfers(const SftpSessionHandle& handle);
// The progress of the oldest running transfer that published any.
std::optional<vorlinth_sftp::TransferState> running_transfer_progress(const SftpSessionHandle& handle);

}  // namespace vorlinth_sessions
