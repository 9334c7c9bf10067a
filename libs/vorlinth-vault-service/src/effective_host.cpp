#include <algorithm>
#include <ranges>

#include "service_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

using Chain = std::vector<const Group*>;

// The value of the nearest group (the host's own group first) for which
// `pick` gives one.
template <typename Pick>
auto nearest(const Chain& chain, Pick pick) -> decltype(pick(*chain.front())) {
    for (const Group* group : std::views::reverse(chain)) {
        if (auto value = pick(*group)) {
            return value;
        }
    }
    return std::nullopt;
}

void append_new_names(std::vector<std::string>& merged, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const bool known =
            std::ranges::any_of(merged, [&](const std::string& kept) { return ascii_iequal(kept, name); });
        if (!known) {
            merged.push_back(name);
        }
    }
}

VaultResult<std::vector<std::string>> effective_tags(const Chain& chain, const Host& host) {
    auto own = normalize_tag_names(host.tags);
    if (!own) {
        return std::unexpected(VaultError(std::move(own).error()));
    }
    if (!host.inherit_tags) {
        return std::move(*own);
    }
    // Root first, so the spelling of the highest group that carries a name wins.
    std::vector<std::string> merged;
    for (const Group* group : chain) {
        auto names = normalize_tag_names(group->tags);
        if (!names) {
            return std::unexpected(VaultError(std::move(names).error()));
        }
        append_new_names(merged, *names);
    }
    append_new_names(merged, *own);
    return merged;
}

VaultResult<Host> resolve_in_chain(const Chain& chain, const Host& host) {
    Host effective = host;

    if (host.inherit_username) {
        if (auto username = nearest(chain, [](const Group& g) { return g.username; })) {
            effective.username = std::move(*username);
        }
    }
    if (host.inherit_port) {
        if (auto port = nearest(chain, [](const Group& g) { return g.port; })) {
            effective.port = *port;
        }
    }
    effective.tags = VL_TRY(effective_tags(chain, host));
    if (host.inherit_startup) {
        if (auto startup = nearest(chain, [](const Group& g) { return g.startup; })) {
            effective.startup = std::move(startup);
        }
    }
    if (host.inherit_sftp_start_path) {
        if (auto path = nearest(chain, [](const Group& g) { return g.sftp_start_path; })) {
            effective.sftp_start_path = std::move(path);
        }
    }
    if (host.inherit_identity) {
        if (auto identity_id = nearest(chain, [](const Group& g) { return g.identity_id; })) {
            effective.identity_id = *identity_id;
            effective.authentication = HostAuthentication{HostAuthentication::StoredIdentity{*identity_id}};
        }
    }
    if (host.inherit_jump_chain) {
        // A present but empty list hides every list further up.
        if (auto jump_hosts = nearest(chain, [](const Group& g) { return g.jump_host_ids; })) {
            effective.jump_host_ids = std::move(*jump_hosts);
        }
    }
    if (host.inherit_proxy) {
        // The nearest group that decides: "direct" means no proxy, "proxy"
        // means its own (or none); "inherit" passes the decision upward.
        for (const Group* group : std::views::reverse(chain)) {
            if (group->proxy_mode == GroupProxyMode::Inherit) {
                continue;
            }
            effective.proxy = group->proxy_mode == GroupProxyMode::Proxy ? group->proxy : std::nullopt;
            break;
        }
    }
    if (host.inherit_protocol) {
        if (auto protocol = nearest(chain, [](const Group& g) { return g.default_protocol; })) {
            effective.default_protocol = *protocol;
        }
    }
    if (host.inherit_environment) {
        if (auto environment = nearest(chain, [](const Group& g) { return g.environment; })) {
            effective.environment = std::move(*environment);
        }
    }
    if (host.inherit_terminal_theme) {
        if (auto theme = nearest(chain, [](const Group& g) { return g.terminal_theme; })) {
            effective.terminal_theme = *theme;
        }
    }

    auto environment = validate_environment(effective.environment);
    if (!environment) {
        return std::unexpected(VaultError(std::move(environment).error()));
    }
    return effective;
}

}  // namespace

VaultResult<Host> resolve_effective_host(const AppData& data, const Host& host) {
    const Chain chain = VL_TRY(walk_group_parents(data, host.vault_id, host.group_id));
    return resolve_in_chain(chain, host);
}

VaultResult<Host> EffectiveHosts::of(const Host& host) {
    const auto key = std::make_pair(host.vault_id, host.group_id);
    auto found = chains_.find(key);
    if (found == chains_.end()) {
        found = chains_.emplace(key, walk_group_parents(data_, host.vault_id, host.group_id)).first;
    }
    if (!found->second) {
        return std::unexpected(found->second.error());
    }
    return resolve_in_chain(*found->second, host);
}

}  // namespace vorlinth_vault_service
