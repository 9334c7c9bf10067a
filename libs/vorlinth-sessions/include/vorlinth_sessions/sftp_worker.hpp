#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/gui_context.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_ssh/cancellation.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions {

// What one SFTP worker is started with.
struct SftpWorkerInputs {
    SftpEventSender events;
    std::shared_ptr<const vorlinth_vault_service::VaultService> vault;
    std::shared_ptr<vorlinth_secrets::SecretStore> secrets;
    std::filesystem::path known_hosts;
    std::shared_ptr<GuiContext> gui;
    // The SSH core's network runtime.
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime;
    SftpWorkerEnds ends;
    vorlinth_domain::Uuid host_id;
};

// One SFTP browser session: connects through the host's chain (asking for
// missing secrets, and about an unknown or changed host key as a terminal
// asks: HostKeyPrompt; a declined key ends with Closed and its notice), opens an action
// session and a listing session on the one connection, then serves the
// request queue one request at a time on the first while a listing task
// lists the newest browse target on the second. Ends when the session is
// cancelled or every request sender is gone; the requests still queued then
// are dropped and their records marked Cancelled.
asio::awaitable<void> run_sftp_worker(SftpWorkerInputs inputs);

// Carries out one Preview, Upload, Download, CreateFolder, Rename or Delete
// on the action session; the event to show on success. A transfer's
// progress reaches `transfer` as it goes; `cancel` stops a transfer between
// chunks.
asio::awaitable<std::expected<SftpEvent, vorlinth_sftp::SftpError>> run_sftp_file_action(
    vorlinth_sftp::SftpRootSession session, SftpRequest request, SharedTransfer transfer,
    vorlinth_ssh::CancellationToken cancel, std::shared_ptr<GuiContext> gui);

// Lists the browse target on the listing session whenever it changes (and
// once at the start), dropping a listing that a newer target overtook.
// Closes the listing session when it ends.
asio::awaitable<void> run_sftp_listing_task(vorlinth_sftp::SftpRootSession session, SftpEventSender events,
                                            std::shared_ptr<GuiContext> gui, LatestValueReceiver<BrowseTarget> browse,
                                            vorlinth_ssh::CancellationToken cancel);

}  // namespace vorlinth_sessions
