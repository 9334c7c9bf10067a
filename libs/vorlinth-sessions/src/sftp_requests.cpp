#include "vorlinth_sessions/sftp_requests.hpp"

#include <algorithm>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions {

namespace {

bool is_transfer_request(const SftpRequest& request) {
    return std::holds_alternative<sftp_requests::Upload>(request) ||
           std::holds_alternative<sftp_requests::Download>(request);
}

std::string transfer_display_name(const SftpRequest& request) {
    if (const auto* upload = std::get_if<sftp_requests::Upload>(&request)) return upload->local.string();
    if (const auto* download = std::get_if<sftp_requests::Download>(&request)) return download->remote;
    return {};
}

bool is_unfinished(const SftpTransfer& transfer) {
    const auto status = transfer.snapshot().status;
    return std::holds_alternative<transfer_status::Queued>(status) ||
           std::holds_alternative<transfer_status::Running>(status);
}

// Makes room for one more record: the oldest finished one goes. False when
// every record is still queued or running.
bool evict_for_new_transfer(std::vector<SharedTransfer>& transfers) {
    while (transfers.size() >= kSftpTransferListLimit) {
        auto finished = std::ranges::find_if(
            transfers, [](const SharedTransfer& transfer) { return is_finished(transfer->snapshot().status); });
        if (finished == transfers.end()) return false;
        transfers.erase(finished);
    }
    return true;
}

}  // namespace

bool is_finished(const TransferStatus& status) {
    return std::holds_alternative<transfer_status::Done>(status) ||
           std::holds_alternative<transfer_status::Failed>(status) ||
           std::holds_alternative<transfer_status::Cancelled>(status);
}

std::shared_ptr<SftpTransfer> SftpTransfer::create(SftpRequest request, const vorlinth_ssh::CancellationToken& session,
                                                   vorlinth_domain::Uuid id) {
    auto name = transfer_display_name(request);
    return std::shared_ptr<SftpTransfer>(new SftpTransfer(id, std::move(name), std::move(request), session.child()));
}

TransferSnapshot SftpTransfer::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::uint64_t SftpTransfer::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

void SftpTransfer::set_status(TransferStatus status) {
    std::lock_guard lock(mutex_);
    state_.status = std::move(status);
    ++version_;
}

void SftpTransfer::set_progress(vorlinth_sftp::TransferState progress) {
    std::lock_guard lock(mutex_);
    state_.progress = std::move(progress);
    ++version_;
}

void emit_sftp_event(const SftpEventSender& events, GuiContext* gui, SftpEvent event) {
    (void)events.try_send(std::move(event));
    if (gui) gui->request_repaint();
}

std::pair<SftpSessionHandle, SftpWorkerEnds> make_sftp_session() {
    auto [request_sender, request_receiver] = bounded_queue<QueuedSftpRequest>(kSftpRequestQueueCapacity);
    auto [browse_sender, browse_receiver] = latest_value_channel(BrowseTarget{});
    vorlinth_ssh::CancellationToken cancel;
    return {SftpSessionHandle{std::move(request_sender), std::move(browse_sender), cancel, {}},
            SftpWorkerEnds{std::move(request_receiver), std::move(browse_receiver), cancel}};
}

std::string sftp_closed_text() {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "SFTP 세션이 닫혔습니다"));
}

std::string sftp_queue_full_text() {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(),
                                                "SFTP 대기열이 가득 찼습니다. 잠시 후 다시 시도하세요."));
}

std::expected<void, std::string> send_sftp_request(SftpSessionHandle& handle, SftpRequest request) {
    if (handle.cancel.is_cancelled()) return std::unexpected(sftp_closed_text());
    if (auto* list = std::get_if<sftp_requests::List>(&request)) {
        if (!handle.browse.has_receiver()) return std::unexpected(sftp_closed_text());
        handle.browse.modify([&](BrowseTarget& target) {
            ++target.seq;
            target.path = std::move(list->path);
        });
        return {};
    }
    return enqueue_sftp_request(handle, std::move(request));
}

std::expected<void, std::string> enqueue_sftp_request(SftpSessionHandle& handle, SftpRequest request,
                                                      std::optional<vorlinth_domain::Uuid> retry_id) {
    auto slot = handle.requests.try_reserve(1);
    if (!slot)
        return std::unexpected(slot.error() == ReserveRefusal::Closed ? sftp_closed_text() : sftp_queue_full_text());
    SharedTransfer transfer;
    if (is_transfer_request(request)) {
        const auto id = retry_id.value_or(vorlinth_domain::Uuid::new_v4());
        std::erase_if(handle.transfers, [&](const SharedTransfer& old) { return old->id() == id; });
        // An unfilled slot goes back to the queue when `slot` goes.
        if (!evict_for_new_transfer(handle.transfers)) return std::unexpected(sftp_queue_full_text());
        transfer = SftpTransfer::create(request, handle.cancel, id);
        handle.transfers.push_back(transfer);
    }
    slot->send(QueuedSftpRequest{std::move(request), std::move(transfer)});
    return {};
}

std::expected<void, std::string> retry_sftp_transfer(SftpSessionHandle& handle, const vorlinth_domain::Uuid& id) {
    if (handle.cancel.is_cancelled()) return std::unexpected(sftp_closed_text());
    auto found =
        std::ranges::find_if(handle.transfers, [&](const SharedTransfer& record) { return record->id() == id; });
    if (found == handle.transfers.end()) return {};
    const auto status = (*found)->snapshot().status;
    if (!std::holds_alternative<transfer_status::Failed>(status) &&
        !std::holds_alternative<transfer_status::Cancelled>(status))
        return {};
    return enqueue_sftp_request(handle, (*found)->request(), id);
}

std::expected<void, std::string> refresh_sftp_listing(SftpSessionHandle& handle) {
    return relist_remote_directory(handle);
}

std::expected<void, std::string> relist_remote_directory(SftpSessionHandle& handle) {
    // The path is copied out before the request takes the channel's lock again.
    auto path = handle.browse.current().path;
    return send_sftp_request(handle, sftp_requests::List{std::move(path)});
}

std::vector<SharedTransfer> sftp_transfers(const SftpSessionHandle& handle) {
    auto copy = handle.transfers;
    if (handle.requests.is_closed()) {
        for (const auto& transfer : copy)
            if (is_unfinished(*transfer)) transfer->set_status(transfer_status::Cancelled{});
    }
    return copy;
}

std::optional<vorlinth_sftp::TransferState> running_transfer_progress(const SftpSessionHandle& handle) {
    if (handle.cancel.is_cancelled() || handle.requests.is_closed()) return std::nullopt;
    for (const auto& transfer : handle.transfers) {
        auto snapshot = transfer->snapshot();
        if (std::holds_alternative<transfer_status::Running>(snapshot.status) && snapshot.progress)
            return std::move(snapshot.progress);
    }
    return std::nullopt;
}

}  // namespace vorlinth_sessions
