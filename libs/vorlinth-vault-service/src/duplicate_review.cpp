#include "duplicate_review.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

#include "service_support.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// The canonical text of an IPv4 or IPv6 address, or none for anything else.
// glibc writes an IPv4-compatible IPv6 address as "::1.2.3.4" rather than
// "::102:304"; either form is canonical for one address, and the key only
// ever serves equality.
std::optional<std::string> canonical_ip(const std::string& text) {
    std::array<unsigned char, 16> bytes{};
    std::array<char, INET6_ADDRSTRLEN> out{};
    for (const int family : {AF_INET, AF_INET6}) {
        if (inet_pton(family, text.c_str(), bytes.data()) == 1 &&
            inet_ntop(family, bytes.data(), out.data(), out.size()) != nullptr) {
            return std::string(out.data());
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view duplicate_host_reason_text(DuplicateHostReason reason) {
    switch (reason) {
        case DuplicateHostReason::SameSshTarget:
            return "same SSH target";
        case DuplicateHostReason::SameAddressAndPort:
            return "same address and port";
        case DuplicateHostReason::SameDisplayName:
            return "same display name";
    }
    return "";
}

DuplicateHostReason DuplicateHostCandidate::strength() const {
    return reasons.empty() ? DuplicateHostReason::SameDisplayName : std::ranges::min(reasons);
}

std::string duplicate_address_key(std::string_view address) {
    std::string_view text = trim_ws(address);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    const std::string bare(text);
    // inet_pton would stop at an embedded NUL; such a text is no address.
    if (bare.find('\0') == std::string::npos) {
        if (auto ip = canonical_ip(bare)) {
            return std::move(*ip);
        }
    }
    while (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);
    }
    return unicode_lower(text);
}

VaultResult<std::vector<DuplicateHostCandidate>> find_duplicate_hosts(const AppData& data, const Host& planned,
                                                                      const std::optional<Uuid>& leave_out) {
    const std::string planned_key = duplicate_address_key(planned.address);
    std::vector<DuplicateHostCandidate> candidates;
    for (const Host& stored : data.hosts) {
        if (stored.vault_id != planned.vault_id || (leave_out && stored.id == *leave_out)) {
            continue;
        }
        Host host = VL_TRY(resolve_effective_host(data, stored));
        std::vector<DuplicateHostReason> reasons;
        if (host.port == planned.port && duplicate_address_key(host.address) == planned_key) {
            reasons.push_back(host.username == planned.username ? DuplicateHostReason::SameSshTarget
                                                                : DuplicateHostReason::SameAddressAndPort);
        }
        if (ascii_iequal(host.name, planned.name)) {
            reasons.push_back(DuplicateHostReason::SameDisplayName);
        }
        if (!reasons.empty()) {
            candidates.push_back({std::move(host.name), std::move(host.address), std::move(host.username),
                                  std::move(reasons), host.id, host.port});
        }
    }
    // Sorted by strength, then the lower-cased name as bytes, then the id.
    using Key = std::tuple<DuplicateHostReason, std::string, Uuid>;
    std::vector<std::pair<Key, DuplicateHostCandidate>> keyed;
    keyed.reserve(candidates.size());
    for (DuplicateHostCandidate& candidate : candidates) {
        Key key{candidate.strength(), unicode_lower(candidate.name), candidate.host_id};
        keyed.emplace_back(std::move(key), std::move(candidate));
    }
    std::ranges::sort(keyed, {}, &std::pair<Key, DuplicateHostCandidate>::first);
    candidates.clear();
    for (auto& entry : keyed) {
        candidates.push_back(std::move(entry.second));
    }
    return candidates;
}

VaultResult<std::vector<DuplicateHostCandidate>> VaultService::review_duplicate_hosts(
    const Uuid& vault_id, std::string name, std::string address, std::uint16_t port, std::string username,
    std::optional<Uuid> leave_out) const {
    auto planned = Host::create(vault_id, std::move(name), std::move(address), port, std::move(username));
    if (!planned) {
        return std::unexpected(VaultError(std::move(planned).error()));
    }
    const AppData data = VL_TRY(service_support::load(handle_));
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    return find_duplicate_hosts(data, *planned, leave_out);
}

}  // namespace vorlinth_vault_service
