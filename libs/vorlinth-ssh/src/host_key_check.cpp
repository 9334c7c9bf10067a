#include "vorlinth_ssh/host_key_check.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>

#include "atomic_file.hpp"
#include "log.hpp"
#include "text_lines.hpp"
#include "vorlinth_ssh/file_lock.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/observation_history.hpp"

namespace vorlinth_ssh {
namespace {

SshError challenge_for(const HostKeyCheckContext& context, const PublicKey& key) {
    auto recorded = list_known_host_keys(context.known_hosts_path, context.host, context.port);
    if (!recorded) return SshError::host_key_rejected(recorded.error());
    HostKeyChallenge challenge{context.host, context.port, key, context.known_hosts_path, {}};
    for (const auto& entry : *recorded)
        challenge.replaces.push_back(entry.key.fingerprint());
    return SshError::confirmation_required(std::move(challenge));
}

std::string changed_text(const HostKeyCheckContext& context, const PublicKey& key, std::size_t line) {
    return fmt::format("the {} key of {} ({}) differs from the key recorded on line {} of {}", key.algorithm(),
                       known_hosts_lookup_name(context.host, context.port), key.fingerprint(), line,
                       context.known_hosts_path.string());
}

}  // namespace

AcceptOnceFlag new_accept_once_flag(HostKeyPolicy policy) {
    if (policy != HostKeyPolicy::AcceptNew) return nullptr;
    return std::make_shared<std::atomic<bool>>(true);
}

std::expected<HostKeyAcceptance, SshError> check_server_key(const HostKeyCheckContext& context, const PublicKey& key) {
    auto lock = file_lock_for_path(context.known_hosts_path);
    std::lock_guard guard(*lock);
    const std::string fingerprint = key.fingerprint();
    auto match = check_known_host(context.known_hosts_path, context.host, context.port, key);
    if (!match) return std::unexpected(SshError::host_key_rejected(match.error()));

    using S = KnownHostMatch::Status;
    switch (match->status) {
        case S::Found:
            record_host_key_observation(context.known_hosts_path, context.host, context.port, key);
            return HostKeyAcceptance::Known;
        case S::Revoked:
            return std::unexpected(SshError::host_key_rejected(
                fmt::format("the {} key of {} ({}) is revoked on line {} of {}", key.algorithm(),
                            known_hosts_lookup_name(context.host, context.port), fingerprint, match->line,
                            context.known_hosts_path.string())));
        case S::Changed:
            if (context.policy == HostKeyPolicy::Confirm) return std::unexpected(challenge_for(context, key));
            return std::unexpected(SshError::host_key_rejected(changed_text(context, key, match->line)));
        case S::NotFound:
            break;
    }
    if (context.policy == HostKeyPolicy::Confirm) return std::unexpected(challenge_for(context, key));
    if (match->other_algorithms_recorded) {
        // Presenting a new algorithm must not be a way around the recorded keys.
        return std::unexpected(SshError::host_key_rejected(fmt::format(
            "the {} key of {} ({}) is not on record, but {} records other keys for it", key.algorithm(),
            known_hosts_lookup_name(context.host, context.port), fingerprint, context.known_hosts_path.string())));
    }
    if (context.policy == HostKeyPolicy::AcceptNew && context.accept_new_key_once &&
        context.accept_new_key_once->exchange(false)) {
        auto appended = append_known_host(context.known_hosts_path, context.host, context.port, key);
        if (!appended) return std::unexpected(reject_host_key(appended.error()));
        record_host_key_observation(context.known_hosts_path, context.host, context.port, key);
        return HostKeyAcceptance::AcceptedNew;
    }
    return std::unexpected(SshError::unknown_host_key(fingerprint));
}

std::expected<void, SshError> confirm_host_key(const HostKeyChallenge& challenge) {
    auto lock = file_lock_for_path(challenge.known_hosts);
    std::lock_guard guard(*lock);
    auto match = check_known_host(challenge.known_hosts, challenge.host, challenge.port, challenge.key);
    if (!match) return std::unexpected(SshError::host_key_rejected(match.error()));
    if (match->status == KnownHostMatch::Status::Found) return {};
    if (match->status == KnownHostMatch::Status::Revoked) {
        return std::unexpected(SshError::host_key_rejected(
            fmt::format("the key is revoked on line {} of {}", match->line, challenge.known_hosts.string())));
    }
    auto recorded = list_known_host_keys(challenge.known_hosts, challenge.host, challenge.port);
    if (!recorded) return std::unexpected(SshError::host_key_rejected(recorded.error()));
    bool same = recorded->size() == challenge.replaces.size();
    for (std::size_t i = 0; same && i < recorded->size(); ++i) {
        same = (*recorded)[i].key.fingerprint() == challenge.replaces[i];
    }
    if (!same)
        return std::unexpected(SshError::host_key_rejected("known_hosts changed while the key was being confirmed"));

    if (!challenge.replaces.empty()) {
        std::set<std::size_t> drop;
        for (const auto& entry : *recorded)
            drop.insert(entry.line);
        std::ifstream in(challenge.known_hosts, std::ios::binary);
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in && !in.eof()) {
            return std::unexpected(SshError::host_key_rejected(IoError::from_errno(errno).message()));
        }
        const std::string content = buffer.str();
        std::string kept;
        kept.reserve(content.size());
        std::size_t number = 0;
        std::size_t pos = 0;
        while (pos < content.size()) {
            auto end = content.find('\n', pos);
            std::size_t next = end == std::string::npos ? content.size() : end + 1;
            if (!drop.contains(++number)) kept.append(content, pos, next - pos);
            pos = next;
        }
        struct stat info {};
        std::optional<mode_t> mode;
        if (::stat(challenge.known_hosts.c_str(), &info) == 0) mode = info.st_mode & 07777;
        auto written = detail::replace_file_atomically(challenge.known_hosts, kept, mode);
        if (!written) return std::unexpected(SshError::host_key_rejected(written.error().message()));
    }
    auto appended = append_known_host(challenge.known_hosts, challenge.host, challenge.port, challenge.key);
    if (!appended) return std::unexpected(reject_host_key(appended.error()));
    return {};
}

}  // namespace vorlinth_ssh
