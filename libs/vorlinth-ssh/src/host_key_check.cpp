#include "vorlinth_ssh/host_key_check.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "atomic_file.hpp"
#include "known_hosts_entries.hpp"
#include "vorlinth_ssh/file_lock.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"
#include "vorlinth_ssh/observation_history.hpp"

namespace vorlinth_ssh {
namespace {

// A failure of the known_hosts file that ends the check: its own text, and
// when the file was not trusted, what let someone else change it, for the
// text the person reads.
SshError rejected_by(const KnownHostsError& failure) {
    SshError error = SshError::host_key_rejected(failure.message());
    if (failure.kind == KnownHostsError::Kind::Untrusted) error.known_hosts_untrusted = failure.trust;
    return error;
}

SshError challenge_for(const HostKeyCheckContext& context, const PublicKey& key) {
    auto recorded = list_known_host_keys(context.known_hosts_path, context.host, context.port);
    if (!recorded) return rejected_by(recorded.error());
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

// The file's lines without the host's old records, and the new record last.
std::string with_replaced_record(std::string_view content, const HostKeyChallenge& challenge, std::string_view name) {
    std::string text = challenge.replaces.empty() ? std::string(content) : detail::without_host_entries(content, name);
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    text += std::string(name) + " " + challenge.key.to_openssh() + "\n";
    return text;
}

// AcceptNew's one write: under the other processes' lock the file is read
// again, so a key that another program recorded meanwhile is not added twice
// and one that it changed meanwhile is not passed.
std::expected<HostKeyAcceptance, SshError> append_new_key(const HostKeyCheckContext& context, const PublicKey& key) {
    auto advisory = lock_known_hosts_file(context.known_hosts_path);
    if (!advisory) return std::unexpected(reject_host_key(advisory.error().message()));
    auto again = check_known_host(context.known_hosts_path, context.host, context.port, key);
    if (!again) return std::unexpected(rejected_by(again.error()));
    if (again->status == KnownHostMatch::Status::Found) return HostKeyAcceptance::Known;
    if (again->status != KnownHostMatch::Status::NotFound || again->other_algorithms_recorded)
        return std::unexpected(SshError::host_key_rejected("known_hosts changed while the key was being checked"));
    auto appended = append_known_host(context.known_hosts_path, context.host, context.port, key);
    if (!appended) return std::unexpected(rejected_by(appended.error()));
    return HostKeyAcceptance::AcceptedNew;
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
    if (!match) return std::unexpected(rejected_by(match.error()));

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
        auto accepted = append_new_key(context, key);
        if (!accepted) return accepted;
        record_host_key_observation(context.known_hosts_path, context.host, context.port, key);
        return *accepted;
    }
    return std::unexpected(SshError::unknown_host_key(fingerprint));
}

std::expected<void, SshError> confirm_host_key(const HostKeyChallenge& challenge) {
    auto lock = file_lock_for_path(challenge.known_hosts);
    std::lock_guard guard(*lock);
    auto advisory = lock_known_hosts_file(challenge.known_hosts);
    if (!advisory) return std::unexpected(reject_host_key(advisory.error().message()));
    // One reading of the file decides whether the key is on record, which
    // keys it replaces and what the rewritten file keeps.
    auto content = detail::read_known_hosts_for_lookup(challenge.known_hosts);
    if (!content) return std::unexpected(rejected_by(content.error()));
    const std::string name = known_hosts_lookup_name(challenge.host, challenge.port);
    auto match = detail::match_known_host(*content, challenge.known_hosts, name, challenge.key);
    if (!match) return std::unexpected(rejected_by(match.error()));
    if (match->status == KnownHostMatch::Status::Found) return {};
    if (match->status == KnownHostMatch::Status::Revoked) {
        return std::unexpected(SshError::host_key_rejected(
            fmt::format("the key is revoked on line {} of {}", match->line, challenge.known_hosts.string())));
    }
    auto recorded = detail::recorded_host_keys(*content, challenge.known_hosts, name);
    if (!recorded) return std::unexpected(rejected_by(recorded.error()));
    bool same = recorded->size() == challenge.replaces.size();
    for (std::size_t i = 0; same && i < recorded->size(); ++i) {
        same = (*recorded)[i].key.fingerprint() == challenge.replaces[i];
    }
    if (!same)
        return std::unexpected(SshError::host_key_rejected("known_hosts changed while the key was being confirmed"));

    // Kept lines and the new record go into one new file that replaces the
    // old one in a single rename: a failure at any step leaves the old file
    // whole, with the host's old key still on record.
    auto written = rewrite_known_hosts(challenge.known_hosts, with_replaced_record(*content, challenge, name));
    if (!written) return std::unexpected(SshError::host_key_rejected(written.error().message()));
    return {};
}

}  // namespace vorlinth_ssh
