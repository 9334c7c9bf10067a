// Finding the user's own key files off the GUI thread.
#include "vorlinth_desktop/hosts/local_key_discovery.hpp"

#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace vorlinth_desktop {
namespace {

constexpr std::array<std::string_view, 5> kLocalKeyNames = {"id_ed25519", "id_ecdsa", "id_rsa", "id_ed25519_sk",
                                                            "id_ecdsa_sk"};

std::optional<std::filesystem::path> local_key_home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        !*found->pw_dir)
        return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> local_ssh_folder() {
    auto home = local_key_home_folder();
    if (!home) return std::nullopt;
    return *home / ".ssh";
}

LocalKeyCandidates local_key_candidates(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto name : kLocalKeyNames) {
        auto path = folder / name;
        std::error_code error;
        // The link itself is examined: a link named like a key is no key of
        // this folder, whatever it points to.
        const auto status = std::filesystem::symlink_status(path, error);
        if (error) {
            if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) continue;
            return std::unexpected(vorlinth_domain::IoError::from_code(error));
        }
        if (status.type() == std::filesystem::file_type::regular) found.push_back(std::move(path));
    }
    return found;
}

void run_local_key_discovery(vorlinth_sessions::OneShotSender<LocalKeyCandidates> sender,
                             std::optional<std::filesystem::path> folder) {
    (void)sender.send(folder ? local_key_candidates(*folder) : LocalKeyCandidates{});
}

void start_local_key_discovery(LocalKeyDiscovery& discovery) {
    if (discovery.pending) return;
    auto folder = local_ssh_folder();
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalKeyCandidates>();
    discovery.error.reset();
    discovery.started = true;
    try {
        std::thread([sender = std::move(sender), folder = std::move(folder)]() mutable {
            const std::string label(kLocalKeyDiscoveryThread.substr(0, 15));
            (void)::pthread_setname_np(::pthread_self(), label.c_str());
            run_local_key_discovery(std::move(sender), std::move(folder));
        }).detach();
    } catch (const std::system_error& failure) {
        discovery.error = vorlinth_domain::IoError::from_code(failure.code()).message();
        return;
    }
    discovery.pending.emplace(std::move(receiver));
}

void poll_local_key_candidates(LocalKeyDiscovery& discovery, ui_toolkit::Ui& ui) {
    if (!discovery.started) start_local_key_discovery(discovery);
    if (!discovery.pending) return;
    auto received = discovery.pending->try_receive();
    if (!received && received.error() == vorlinth_sessions::ReplyMissing::NotYet) {
        ui.request_repaint_after(kLocalKeyPollSeconds);
        return;
    }
    discovery.pending.reset();
    if (!received) {
        discovery.error = "SSH key discovery worker disconnected";
    } else if (!*received) {
        discovery.error = received->error().message();
    } else {
        discovery.candidates = std::move(**received);
    }
}

}  // namespace vorlinth_desktop
