#include "sftp_worker_race.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_sessions/sftp_worker.hpp"

namespace vorlinth_sessions {

namespace {

// A folder's entries under the folder's full name: "." (where a session
// starts) and any relative or dotted path the user typed come back as the
// folder the server resolves them to, the home folder for ".".
struct BrowsedFolder {
    std::string path;
    std::vector<vorlinth_sftp::RemoteEntry> entries;
};
using ListingResult = std::expected<BrowsedFolder, vorlinth_sftp::SftpError>;

asio::awaitable<ListingResult> list_browse_folder(vorlinth_sftp::SftpRootSession session, std::string path) {
    auto folder = co_await session.canonicalize(std::move(path));
    if (!folder) co_return std::unexpected(std::move(folder.error()));
    auto entries = co_await session.list_directory(*folder, true);
    if (!entries) co_return std::unexpected(std::move(entries.error()));
    co_return BrowsedFolder{std::move(*folder), std::move(*entries)};
}

}  // namespace

asio::awaitable<void> run_sftp_listing_task(vorlinth_sftp::SftpRootSession session, SftpEventSender events,
                                            std::shared_ptr<GuiContext> gui, LatestValueReceiver<BrowseTarget> browse,
                                            vorlinth_ssh::CancellationToken cancel) {
    auto target = browse.take();
    while (true) {
        auto listed = co_await detail::race_sftp_cancellation(list_browse_folder(session, target.path), cancel);
        if (!listed) break;
        // A folder asked for meanwhile makes this listing stale: the next
        // round lists that one instead.
        if (browse.current().seq == target.seq) {
            if (*listed)
                emit_sftp_event(
                    events, gui.get(),
                    sftp_events::Listing{std::move((*listed)->path), std::move((*listed)->entries), target.seq});
            else
                emit_sftp_event(
                    events, gui.get(),
                    sftp_events::ListingFailed{vorlinth_i18n::user_error_text(listed->error()), target.seq});
        }
        auto next = co_await browse.changed(cancel);
        if (!next || cancel.is_cancelled()) break;
        target = std::move(*next);
    }
    (void)co_await session.close();
}

}  // namespace vorlinth_sessions
