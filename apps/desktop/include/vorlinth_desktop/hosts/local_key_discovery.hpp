#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_sessions/oneshot.hpp"

// The user's own SSH keys for the key pickers: a short job looks for the
// usual key file names in the ".ssh" folder of the home folder and hands the
// list to the GUI thread, which polls for it in the frames that show a
// picker. Nothing of a key file is read or changed.
namespace vorlinth_desktop {

// The job's one message: the paths found, or the error that ended the search.
using LocalKeyCandidates = std::expected<std::vector<std::filesystem::path>, vorlinth_domain::IoError>;

// The job's label; the system keeps the first 15 bytes ("ssh-key-candida").
inline constexpr std::string_view kLocalKeyDiscoveryThread = "ssh-key-candidates";
// How often a frame looks again while the job runs.
inline constexpr double kLocalKeyPollSeconds = 0.1;

// The one discovery state of the app, shared by every key picker.
struct LocalKeyDiscovery {
    // The running job's channel until its result is taken.
    std::optional<vorlinth_sessions::OneShotReceiver<LocalKeyCandidates>> pending{};
    // The last successful search's paths, in the names' order.
    std::vector<std::filesystem::path> candidates{};
    // The last failure's text (the system's words, not translated).
    std::optional<std::string> error{};
    // A search was started once; never cleared.
    bool started = false;
};

// The ".ssh" folder of HOME, else of the home folder in the user's
// password-database entry; none when neither is known.
std::optional<std::filesystem::path> local_ssh_folder();

// Starts a search unless one is pending.
void start_local_key_discovery(LocalKeyDiscovery& discovery);
// The picker's per-frame call: starts the first search, then takes the
// result once it came, asking for another frame while it has not.
void poll_local_key_candidates(LocalKeyDiscovery& discovery, ui_toolkit::Ui& ui);
// The job's body: one result sent (dropped when no one waits any more).
void run_local_key_discovery(vorlinth_sessions::OneShotSender<LocalKeyCandidates> sender,
                             std::optional<std::filesystem::path> folder);
// The key file names of `folder` that are regular files (links are not),
// in order: "id_ed25519", "id_ecdsa", "id_rsa", "id_ed25519_sk",
// "id_ecdsa_sk"; an error other than a missing name ends the search.
LocalKeyCandidates local_key_candidates(const std::filesystem::path& folder);

}  // namespace vorlinth_desktop
