/*
 * Carries out a single file request of the SFTP browser and hands back either the event to report
 * or the error. The worker enters through run_sftp_file_action, which picks the helper for the
 * request's type; the helpers send no events themselves, so the worker decides how a result is
 * shown. Previews talk to the protocol client directly, while transfers and changes go through the
 * session and the SFTP core. A transfer also has a relay task that copies its progress onto the
 * shared record, and a link that turns the worker's cancellation token into the flag the transfer
 * watches.
 */
#include <algorithm>
#include <asio/this_coro.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_worker.hpp"
#include "vorlinth_sessions/task_handle.hpp"
#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/remote_edits.hpp"
#include "vorlinth_sftp/remote_entry.hpp"

namespace vorlinth_sessions {

namespace {

using vorlinth_sftp::SftpError;
using vorlinth_sftp::SftpErrorKind;
using vorlinth_sftp::SftpRootSession;
using vorlinth_sftp::TransferKind;
using vorlinth_sftp::TransferState;
using ActionResult = std::expected<SftpEvent, SftpError>;

template <class... Arguments>
std::string action_text(std::string_view korean_template, const Arguments&... arguments) {
    // The Korean template doubles as the text to translate, so its wording and its numbered
    // placeholders must stay in step with the translations. The language is read at call time, so
    // a message follows the language in use when the action ends.
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), korean_template, arguments...);
}

// The last name resolved for a change inside the root, never the root itself.
asio::awaitable<std::expected<std::string, SftpError>> resolve_action_path(const SftpRootSession& session,
                                                                           std::string path) {
    auto resolved = co_await session.resolve_destination(std::move(path));
    if (!resolved) co_return resolved;
    // The check comes after resolving, so a dotted path that leads back to the root is judged by
    // where it ends and not by how it was typed.
    if (auto not_root = vorlinth_sftp::ensure_not_session_root(session, *resolved); !not_root)
        co_return std::unexpected(not_root.error());
    co_return resolved;
}

// Reads at most one byte beyond the limit, so that a longer file shows.
asio::awaitable<std::expected<std::string, SftpError>> read_preview_bytes(
    const SftpRootSession& session, const vorlinth_sftp::protocol::RemoteHandle& file, std::size_t reserve) {
    auto& client = session.client();
    std::string data;
    data.reserve(reserve);
    // The comparison is inclusive on purpose: at exactly the limit one more round runs, asking for
    // a single byte, which tells a file that just fits from a longer one.
    while (data.size() <= kSftpPreviewLimit) {
        // Were the limit 10 and the client's read length 4, a long file would be asked for 4, 4
        // and 3 bytes, and the loop would end holding 11.
        const auto want = static_cast<std::uint32_t>(
            std::min<std::size_t>(kSftpPreviewLimit + 1 - data.size(), client.max_read_length()));
        // The offset is what has been gathered so far, so a reply shorter than asked for is simply
        // continued from there.
        auto chunk = co_await client.read(file, data.size(), want);
        if (!chunk)
            co_return std::unexpected(
                SftpError::from_io(vorlinth_ssh::IoError::custom(std::errc::io_error, chunk.error().message())));
        // A reply without a value marks the end of the file; it is not an error.
        if (!*chunk) break;
        data += **chunk;
    }
    co_return data;
}

asio::awaitable<ActionResult> preview_file(const SftpRootSession& session, std::string path) {
    auto real = co_await session.resolve_existing(std::move(path));
    if (!real) co_return std::unexpected(real.error());
    auto& client = session.client();
    auto attributes = co_await client.lstat(*real);
    if (!attributes)
        co_return std::unexpected(vorlinth_sftp::sftp_protocol_error(std::move(attributes.error()), *real));
    // Checked before opening, so a folder or a special file is turned down with SourceNotFile and
    // no handle is ever taken for it.
    if (vorlinth_sftp::kind_of(attributes->permissions) != vorlinth_sftp::RemoteEntryKind::File)
        co_return std::unexpected(SftpError::of(SftpErrorKind::SourceNotFile, *real));
    auto file = co_await client.open(*real, vorlinth_sftp::protocol::OPEN_READ);
    if (!file) co_return std::unexpected(vorlinth_sftp::sftp_protocol_error(std::move(file.error()), *real));
    // The size is the server's claim, so it is capped before it decides how much memory is set
    // aside. Without a size the buffer just grows as data arrives.
    const std::size_t reserve =
        attributes->size ? static_cast<std::size_t>(std::min<std::uint64_t>(*attributes->size, kSftpPreviewLimit)) : 0;
    // The result is looked at only after the handle is closed, so a failed read does not leave it
    // open on the server.
    auto data = co_await read_preview_bytes(session, *file, reserve);
    (void)co_await client.close(std::move(*file));
    if (!data) co_return std::unexpected(data.error());
    // Must be worked out before the resize below, which removes the extra byte that proves the
    // file is longer. A file of exactly the limit is not truncated; a missing size counts as 0 and
    // leaves the answer to the bytes read.
    const bool truncated = data->size() > kSftpPreviewLimit || attributes->size.value_or(0) > kSftpPreviewLimit;
    if (data->size() > kSftpPreviewLimit) data->resize(kSftpPreviewLimit);
    co_return sftp_events::Preview{std::move(*real), std::move(*data), truncated};
}

// Republishes each newest progress value on the record, until the
// transfer's sender is gone.
asio::awaitable<void> relay_transfer_progress(vorlinth_sftp::ProgressReceiver progress, std::shared_ptr<GuiContext> gui,
                                              SharedTransfer transfer) {
    std::uint64_t seen = 0;
    while (co_await progress.changed(seen)) {
        auto [state, version] = progress.latest();
        // Remembering the version makes the next wait return for a newer value and not for the one
        // just published.
        seen = version;
        // The record is null when the request was queued without one; the repaint is still asked
        // for.
        if (transfer) transfer->set_progress(std::move(state));
        if (gui) gui->request_repaint();
    }
}

asio::awaitable<vorlinth_sftp::ProgressSender> spawn_transfer_progress(TransferKind direction, std::string source,
                                                                       std::string destination,
                                                                       std::shared_ptr<GuiContext> gui,
                                                                       SharedTransfer transfer) {
    auto [sender, receiver] =
        vorlinth_sftp::progress_channel(TransferState{direction, std::move(source), std::move(destination), 0, 0});
    spawn_task(co_await asio::this_coro::executor,
               relay_transfer_progress(std::move(receiver), std::move(gui), std::move(transfer)));
    // A structured binding is not moved implicitly on return, so the move is spelled out. The
    // relay lives as long as this sender, so whoever receives it decides when the relay ends.
    co_return std::move(sender);
}

// The record's token as the transfer's flag, for as long as the transfer runs.
struct TransferCancelLink {
    explicit TransferCancelLink(const vorlinth_ssh::CancellationToken& cancel)
        : registration(cancel.on_cancel([flag = flag] { flag.cancel(); })) {}
    // Must stay declared before the registration: members are initialised in this order, and the
    // callback copies the flag while the registration is being built.
    vorlinth_sftp::CancelFlag flag;
    vorlinth_ssh::CancellationToken::Registration registration;
};

asio::awaitable<ActionResult> upload(const SftpRootSession& session, sftp_requests::Upload request,
                                     const vorlinth_ssh::CancellationToken& cancel, std::shared_ptr<GuiContext> gui,
                                     SharedTransfer transfer) {
    TransferCancelLink link(cancel);
    // The closure is a temporary that lives until the whole co_await expression is done, so its
    // captures by reference stay valid while the transfer is suspended.
    auto summary = co_await [&]() -> SftpRootSession::Result<vorlinth_sftp::TransferSummary> {
        auto progress = co_await spawn_transfer_progress(TransferKind::Upload, request.local.string(), request.remote,
                                                         std::move(gui), std::move(transfer));
        co_return co_await session.upload_file(request.local, request.remote, request.conflict, std::move(progress),
                                               link.flag);
    }();
    // A cancelled transfer comes back here as an error too. It is passed on unchanged because the
    // worker tells Cancelled from Failed by the error's kind.
    if (!summary) co_return std::unexpected(summary.error());
    co_return sftp_events::TransferSucceeded{
        action_text("{0} 바이트를 올렸습니다: {1}", summary->bytes, summary->destination)};
}

asio::awaitable<ActionResult> download(const SftpRootSession& session, sftp_requests::Download request,
                                       const vorlinth_ssh::CancellationToken& cancel, std::shared_ptr<GuiContext> gui,
                                       SharedTransfer transfer) {
    TransferCancelLink link(cancel);
    auto summary = co_await [&]() -> SftpRootSession::Result<vorlinth_sftp::TransferSummary> {
        // Source and destination swap sides compared with an upload: the remote path comes first.
        // Both are copies, since the request is still needed for the download itself.
        auto progress = co_await spawn_transfer_progress(TransferKind::Download, request.remote, request.local.string(),
                                                         std::move(gui), std::move(transfer));
        co_return co_await session.download_file(request.remote, request.local, request.conflict, std::move(progress),
                                                 link.flag);
    }();
    if (!summary) co_return std::unexpected(summary.error());
    co_return sftp_events::TransferSucceeded{
        action_text("{0} 바이트를 내려받았습니다: {1}", summary->bytes, summary->destination)};
}

// The changes are the SFTP core's own, as the console makes them.
asio::awaitable<ActionResult> create_folder(const SftpRootSession& session, std::string path) {
    auto made = co_await vorlinth_sftp::create_directory(session, path);
    if (!made) co_return std::unexpected(made.error());
    // For a request that came wrapped in a Mutation, the worker takes only this message over into
    // MutationFinished.
    co_return sftp_events::ActionDone{action_text("만들었습니다: {0}", path)};
}

asio::awaitable<ActionResult> rename(const SftpRootSession& session, std::string from, std::string to) {
    auto moved = co_await vorlinth_sftp::rename_entry(session, std::move(from), to);
    if (!moved) co_return std::unexpected(moved.error());
    co_return sftp_events::ActionDone{action_text("이름을 바꿨습니다: {0}", to)};
}

// The entry itself goes, never what a link points at; a folder only when
// the server finds it empty (FolderNotEmpty when it holds entries).
asio::awaitable<ActionResult> delete_entry(const SftpRootSession& session, std::string path) {
    auto resolved = co_await resolve_action_path(session, path);
    if (!resolved) co_return std::unexpected(resolved.error());
    // lstat describes the link and not its target, so a link to a folder is removed as a link and
    // the folder stays untouched.
    auto attributes = co_await session.client().lstat(*resolved);
    if (!attributes)
        co_return std::unexpected(vorlinth_sftp::sftp_protocol_error(std::move(attributes.error()), *resolved));
    // Starts out as success, so each case has to assign it or return; otherwise a deletion that
    // never ran would be reported as done.
    std::expected<void, SftpError> removed;
    switch (vorlinth_sftp::kind_of(attributes->permissions)) {
        case vorlinth_sftp::RemoteEntryKind::Symlink:
        case vorlinth_sftp::RemoteEntryKind::File:
            removed = co_await vorlinth_sftp::remove_file(session, *resolved);
            break;
        case vorlinth_sftp::RemoteEntryKind::Directory:
            removed = co_await vorlinth_sftp::remove_directory(session, *resolved);
            break;
        case vorlinth_sftp::RemoteEntryKind::Other:
            co_return std::unexpected(SftpError::of(SftpErrorKind::UnsupportedFileKind, *resolved));
    }
    if (!removed) co_return std::unexpected(removed.error());
    co_return sftp_events::ActionDone{action_text("삭제했습니다: {0}", path)};
}

}  // namespace

// Arguments are taken by value because the worker may run this as a task of its own. They live in
// this coroutine's frame, and the helpers may borrow the session and the token by reference
// because each helper is awaited here before the frame goes away.
asio::awaitable<std::expected<SftpEvent, SftpError>> run_sftp_file_action(SftpRootSession session, SftpRequest request,
                                                                          SharedTransfer transfer,
                                                                          vorlinth_ssh::CancellationToken cancel,
                                                                          std::shared_ptr<GuiContext> gui) {
    using namespace sftp_requests;
    if (auto* preview = std::get_if<Preview>(&request)) co_return co_await preview_file(session, preview->path);
    if (auto* up = std::get_if<Upload>(&request))
        co_return co_await upload(session, std::move(*up), cancel, std::move(gui), std::move(transfer));
    if (auto* down = std::get_if<Download>(&request))
        co_return co_await download(session, std::move(*down), cancel, std::move(gui), std::move(transfer));
    if (auto* folder = std::get_if<CreateFolder>(&request)) co_return co_await create_folder(session, folder->path);
    if (auto* move = std::get_if<Rename>(&request)) co_return co_await rename(session, move->from, move->to);
    if (auto* gone = std::get_if<Delete>(&request)) co_return co_await delete_entry(session, gone->path);
    // The worker answers List itself and unwraps a Mutation before it gets here.
    co_return std::unexpected(SftpError::protocol("request not handled by file actions"));
}

}  // namespace vorlinth_sessions
