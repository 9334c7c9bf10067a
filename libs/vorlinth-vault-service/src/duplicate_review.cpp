/*
 * Looks for stored hosts that a planned host would duplicate, comparing stored hosts by the port
 * and user name they have after group inheritance. Addresses are first reduced to a key, so that
 * different spellings of one address compare equal. ComparedSettings works out the effective
 * values for one pass over the hosts, and its results point into the loaded data set, which must
 * stay alive and unchanged meanwhile. The review for one planned host gives a sorted candidate
 * list, while the batch look-up builds a map of targets and answers each planned host from it. In
 * both, the first host of the vault that fails to resolve ends the whole call with its error.
 */
#include "duplicate_review.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <ranges>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// The canonical text of an IPv4 or IPv6 address, or none for anything else.
// glibc writes an IPv4-compatible IPv6 address as "::1.2.3.4" rather than
// "::102:304"; either form is canonical for one address, and the key only
// ever serves equality.
std::optional<std::string> canonical_ip(const std::string& text) {
    // Sixteen bytes hold an IPv6 address, so the shorter IPv4 form fits the same buffer.
    std::array<unsigned char, 16> bytes{};
    // glibc takes IPv4 only as four decimal parts without leading zeros, so
    // what it takes is already the text it would write back.
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) {
        return text;
    }
    std::array<char, INET6_ADDRSTRLEN> out{};
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1 &&
        inet_ntop(AF_INET6, bytes.data(), out.data(), out.size()) != nullptr) {
        return std::string(out.data());
    }
    return std::nullopt;
}

// What the review compares of a stored host: its effective port and user
// name. A host failing to resolve fails the review exactly as a full
// resolution would (the group chain, then the tags, then the environment),
// but what the hosts share is worked out once: the chain of each group, the
// check of each group's tags and environment, and the check of each tag name.
class ComparedSettings {
public:
    // Keeps a reference, and the maps below are keyed by pointers and string views into the same
    // data, so an instance must not outlive it.
    explicit ComparedSettings(const AppData& data) : data_(data) {}

    // The user name points at the host's or a group's own string in the data set; copy it to keep
    // it longer than that data.
    struct Settings {
        std::uint16_t port;
        const std::string* username;
    };

    // The checks run in a fixed order because the first failure is the one reported. Port and user
    // name start as the host's own and are replaced only when the matching inherit flag is on and
    // some group sets a value.
    VaultResult<Settings> of(const Host& host) {
        const Chain& chain = *VL_TRY(chain_of(host));
        VL_TRY_VOID(check_tags(host.tags));
        if (host.inherit_tags) {
            for (const Group* group : chain)
                VL_TRY_VOID(remembered(group_tags_, group, [&] { return check_tags(group->tags); }));
        }
        VL_TRY_VOID(check_environment(host, chain));
        Settings settings{host.port, &host.username};
        // Read from the end, the last group in the chain that sets a port wins. With inheritance
        // on, a host port of 22 and chain ports of 2200, none, 2222, the result is 2222; if no
        // group sets one, 22 stays.
        for (const Group* group : std::views::reverse(chain)) {
            if (host.inherit_port && group->port) {
                settings.port = *group->port;
                break;
            }
        }
        for (const Group* group : std::views::reverse(chain)) {
            if (host.inherit_username && group->username) {
                settings.username = &*group->username;
                break;
            }
        }
        return settings;
    }

private:
    using Chain = std::vector<const Group*>;

    // Runs `make` only for a key not seen before and keeps failures as well as values. An
    // unordered_map leaves its elements in place when it grows, so the returned reference stays
    // valid after later insertions.
    template <typename Value, typename Key, typename Make>
    static const VaultResult<Value>& remembered(std::unordered_map<Key, VaultResult<Value>>& memo, const Key& key,
                                                Make make) {
        auto found = memo.find(key);
        if (found == memo.end()) found = memo.emplace(key, make()).first;
        return found->second;
    }

    VaultResult<const Chain*> chain_of(const Host& host) {
        // Static, so that the pointer handed out for a host without a group stays valid after the
        // return.
        static const Chain no_group;
        if (!host.group_id) return &no_group;
        // The chain is kept under the group id alone although the walk also takes the vault, so
        // one instance may be asked only about hosts of a single vault. Both callers skip other
        // vaults before asking.
        const auto& chain = remembered(chains_, *host.group_id,
                                       [&] { return walk_group_parents(data_, host.vault_id, host.group_id); });
        if (!chain) return std::unexpected(chain.error());
        return &*chain;
    }

    // The failure `normalize_tag_names` would give, without its result.
    VaultResult<void> check_tags(const std::vector<std::string>& names) {
        // The count comes before the names, so a list over the limit reports TooManyTags even when
        // one of its names is invalid too.
        if (names.size() > vorlinth_domain::limits::kMaxTagsPerEntity) {
            return std::unexpected(VaultError(ValidationError(ValidationError::Kind::TooManyTags)));
        }
        for (const std::string& name : names) {
            // The key is a view of the name itself, so the lists passed in must belong to the data
            // set; a temporary list would leave dangling keys.
            VL_TRY_VOID(remembered(tag_names_, std::string_view(name), [&]() -> VaultResult<void> {
                auto checked = validate_tag_name(name);
                if (!checked) return std::unexpected(VaultError(std::move(checked).error()));
                return {};
            }));
        }
        return {};
    }

    VaultResult<void> check_environment(const Host& host, const Chain& chain) {
        // With inheritance on, only the last group in the chain that has an environment is
        // checked, and the host's own is then not looked at. An empty list still counts as set;
        // only an absent one passes the search on.
        if (host.inherit_environment) {
            for (const Group* group : std::views::reverse(chain)) {
                if (!group->environment) continue;
                return remembered(group_environments_, group, [&] { return checked_environment(*group->environment); });
            }
        }
        return checked_environment(host.environment);
    }

    static VaultResult<void> checked_environment(const std::vector<EnvironmentVariable>& variables) {
        auto checked = validate_environment(variables);
        if (!checked) return std::unexpected(VaultError(std::move(checked).error()));
        return {};
    }

    const AppData& data_;
    std::unordered_map<Uuid, VaultResult<Chain>> chains_;
    std::unordered_map<const Group*, VaultResult<void>> group_tags_;
    std::unordered_map<const Group*, VaultResult<void>> group_environments_;
    std::unordered_map<std::string_view, VaultResult<void>> tag_names_;
};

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
    // Reached only for a value outside the cases above.
    return "";
}

DuplicateHostReason DuplicateHostCandidate::strength() const {
    // The smallest value counts as the strongest, so this relies on the order in which the reasons
    // are declared. The minimum of an empty range is undefined, hence the separate answer for no
    // reasons.
    return reasons.empty() ? DuplicateHostReason::SameDisplayName : std::ranges::min(reasons);
}

// The key is for comparing only, not for connecting. "[2001:DB8::1]" and "2001:db8:0:0:0:0:0:1"
// both become "2001:db8::1", and " Example.COM. " becomes "example.com".
std::string duplicate_address_key(std::string_view address) {
    std::string_view text = trim_ws(address);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    // inet_pton needs a NUL-terminated string, which a view cut out of a longer text is not.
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

// The planned host's port and user name are compared as given, without group inheritance, so the
// caller must pass the effective ones.
VaultResult<std::vector<DuplicateHostCandidate>> find_duplicate_hosts(const AppData& data, const Host& planned,
                                                                      const std::optional<Uuid>& leave_out) {
    const std::string planned_key = duplicate_address_key(planned.address);
    std::vector<DuplicateHostCandidate> candidates;
    ComparedSettings compared(data);
    for (const Host& host : data.hosts) {
        // A left-out host is skipped before it is resolved, so its own broken settings cannot fail
        // the review.
        if (host.vault_id != planned.vault_id || (leave_out && host.id == *leave_out)) {
            continue;
        }
        const auto settings = VL_TRY(compared.of(host));
        std::vector<DuplicateHostReason> reasons;
        // The port is compared first, which spares building the address key for hosts on another
        // port.
        if (settings.port == planned.port && duplicate_address_key(host.address) == planned_key) {
            // A matching address and port gives exactly one of these two reasons; user names must
            // match exactly, including case. The name check below is independent, so a candidate
            // can carry two reasons.
            reasons.push_back(*settings.username == planned.username ? DuplicateHostReason::SameSshTarget
                                                                     : DuplicateHostReason::SameAddressAndPort);
        }
        if (ascii_iequal(host.name, planned.name)) {
            reasons.push_back(DuplicateHostReason::SameDisplayName);
        }
        if (!reasons.empty()) {
            candidates.push_back(
                {host.name, host.address, *settings.username, std::move(reasons), host.id, settings.port});
        }
    }
    // Sorted by strength, then the lower-cased name as bytes, then the id.
    using Key = std::tuple<DuplicateHostReason, std::string, Uuid>;
    // Sorting on prepared keys lower-cases each name once instead of at every comparison.
    std::vector<std::pair<Key, DuplicateHostCandidate>> keyed;
    keyed.reserve(candidates.size());
    for (DuplicateHostCandidate& candidate : candidates) {
        // The key has to be built before the candidate is moved from on the next line.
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

VaultResult<std::vector<std::optional<DuplicateHostCandidate>>> VaultService::find_same_ssh_targets(
    const Uuid& vault_id, std::span<const Host> planned) const {
    // Holds the data set for the whole call, as `compared` and its results point into it.
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    // One pass over the stored hosts, then one look-up per planned host: an
    // import may plan thousands.
    const auto target_key = [](std::string_view address, std::uint16_t port, std::string_view username) {
        // The separators keep the parts apart: without them, address "host1" with port 22 and
        // address "host" with port 122 would both start with "host122".
        std::string key = duplicate_address_key(address);
        key.push_back('\0');
        key += std::to_string(port);
        key.push_back('\0');
        key += username;
        return key;
    };
    std::unordered_map<std::string, DuplicateHostCandidate> stored;
    ComparedSettings compared(data);
    for (const Host& host : data.hosts) {
        if (host.vault_id != vault_id) continue;
        const auto settings = VL_TRY(compared.of(host));
        // try_emplace leaves an existing entry alone, so the earliest stored host keeps the
        // target. Only the target reason is listed, even if the names match as well.
        stored.try_emplace(target_key(host.address, settings.port, *settings.username),
                           DuplicateHostCandidate{host.name,
                                                  host.address,
                                                  *settings.username,
                                                  {DuplicateHostReason::SameSshTarget},
                                                  host.id,
                                                  settings.port});
    }
    std::vector<std::optional<DuplicateHostCandidate>> found;
    found.reserve(planned.size());
    // Adds one entry per planned host in input order, so results pair up by index. Planned hosts
    // are not compared with each other: two with the same target get the same stored match, or
    // both get none.
    for (const Host& host : planned) {
        const auto match = stored.find(target_key(host.address, host.port, host.username));
        found.push_back(match == stored.end() ? std::nullopt : std::optional(match->second));
    }
    return found;
}

VaultResult<std::vector<DuplicateHostCandidate>> VaultService::review_duplicate_hosts(
    const Uuid& vault_id, std::string name, std::string address, std::uint16_t port, std::string username,
    std::optional<Uuid> leave_out) const {
    // Building the host first checks its fields, so invalid input returns its error before the
    // data file is read. No group is given, so port and user name count as the effective ones.
    auto planned = Host::create(vault_id, std::move(name), std::move(address), port, std::move(username));
    if (!planned) {
        return std::unexpected(VaultError(std::move(planned).error()));
    }
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    VL_TRY_VOID(service_support::require_vault(data, vault_id));
    return find_duplicate_hosts(data, *planned, leave_out);
}

}  // namespace vorlinth_vault_service
