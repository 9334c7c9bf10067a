#include "run/listing_runners.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/display_names.hpp"
#include "run/hosts_json.hpp"
#include "run/json_output.hpp"
#include "vorlinth_sftp/printable_text.hpp"

namespace vorlinth_cli {

namespace {

using nlohmann::json;
using vorlinth_sftp::escape_controls;

// By the alternatives of IdentityKind, in order.
constexpr std::array<std::string_view, 6> kIdentityKindLabels = {"password", "private-key",   "certificate",
                                                                 "agent",    "windows-hello", "vault-certificate"};

template <typename T, typename Show>
std::string or_inherit(const std::optional<T>& value, Show show) {
    return value ? std::string(show(*value)) : std::string("inherit");
}

std::string escaped_list(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    shown.reserve(names.size());
    for (const auto& name : names)
        shown.push_back(escape_controls(name));
    return fmt::format("{}", fmt::join(shown, ","));
}

json optional_json(const auto& value) {
    return value ? json(*value) : json(nullptr);
}

std::string group_proxy_text(const vorlinth_domain::Group& group) {
    using vorlinth_domain::GroupProxyMode;
    switch (group.proxy_mode) {
        case GroupProxyMode::Inherit:
            return "inherit";
        case GroupProxyMode::Direct:
            return "direct";
        case GroupProxyMode::Proxy:
            break;
    }
    if (!group.proxy) return "invalid";
    return fmt::format("{}@{}:{}", display_name(kProxyKindNames, group.proxy->kind),
                       escape_controls(group.proxy->address), group.proxy->port);
}

std::string group_chain_text(const vorlinth_domain::Group& group) {
    if (!group.jump_host_ids) return "inherit";
    if (group.jump_host_ids->empty()) return "direct";
    std::vector<std::string> ids;
    for (const auto& id : *group.jump_host_ids)
        ids.push_back(id.hyphenated());
    return fmt::format("{}", fmt::join(ids, ","));
}

void print_group_line(const vorlinth_domain::Group& group) {
    const auto id_text = [](const vorlinth_domain::Uuid& id) { return id.hyphenated(); };
    fmt::print(
        "{}\t{}\tparent={}\tuser={}\tport={}\ttags={}\tidentity={}\tchain={}\tproxy={}\tprotocol={}\tenvironment={}"
        "\ttheme={}\n",
        group.id.hyphenated(), escape_controls(group.name),
        group.parent_id ? group.parent_id->hyphenated() : std::string("-"),
        or_inherit(group.username, [](const std::string& name) { return escape_controls(name); }),
        or_inherit(group.port, [](std::uint16_t port) { return std::to_string(port); }), escaped_list(group.tags),
        or_inherit(group.identity_id, id_text), group_chain_text(group), group_proxy_text(group),
        or_inherit(group.default_protocol, [](auto protocol) { return display_name(kProtocolNames, protocol); }),
        or_inherit(group.environment,
                   [](const auto& variables) { return fmt::format("{} variable(s)", variables.size()); }),
        or_inherit(group.terminal_theme, [](auto theme) { return display_name(kThemeNames, theme); }));
}

std::string identity_detail(const vorlinth_domain::Identity& identity) {
    if (identity.key) {
        return fmt::format("\t{}\t{}", escape_controls(identity.key->algorithm),
                           escape_controls(identity.key->fingerprint));
    }
    if (!identity.kind.is<vorlinth_domain::IdentityKind::Agent>()) return "";
    return fmt::format(
        "\t{}\t{}",
        display_name(kAgentBackendNames, identity.agent_backend.value_or(vorlinth_domain::SshAgentBackend::Auto)),
        identity.agent_identity_fingerprint ? escape_controls(*identity.agent_identity_fingerprint)
                                            : std::string("(any loaded identity)"));
}

}  // namespace

CommandResult run_groups(const RunContext& context, const Groups&) {
    auto groups = context.vault.list_groups();
    if (!groups) return std::unexpected(CommandError(groups.error()));
    if (context.json) {
        auto list = json::array();
        for (const auto& group : *groups) {
            list.push_back({{"id", group.id.hyphenated()},
                            {"name", group.name},
                            {"parent_id", group.parent_id ? json(group.parent_id->hyphenated()) : json(nullptr)},
                            {"username", optional_json(group.username)},
                            {"port", optional_json(group.port)},
                            {"tags", group.tags}});
        }
        print_json(json_envelope("groups", std::move(list)));
        return {};
    }
    for (const auto& group : *groups)
        print_group_line(group);
    return {};
}

CommandResult run_tags(const RunContext& context, const Tags&) {
    auto tags = context.vault.list_tags();
    if (!tags) return std::unexpected(CommandError(tags.error()));
    if (context.json) {
        auto list = json::array();
        for (const auto& tag : *tags)
            list.push_back({{"id", tag.id.hyphenated()}, {"name", tag.name}});
        print_json(json_envelope("tags", std::move(list)));
        return {};
    }
    for (const auto& tag : *tags)
        fmt::print("{}\t{}\n", tag.id.hyphenated(), escape_controls(tag.name));
    return {};
}

CommandResult run_hosts(const RunContext& context, const Hosts& command) {
    HostsJson document;
    // One read of the data file for the whole listing; in text the lines
    // already printed stay when a host fails, JSON prints all or nothing.
    auto listed = context.vault.list_found_hosts(
        command.search, [&](const vorlinth_domain::Host& host, const vorlinth_domain::Host& effective) {
            if (context.json) {
                document.add(host, effective);
                return;
            }
            fmt::print("{}\t{}\t{}\t{}@{}:{}\n", host.id.hyphenated(), escape_controls(host.name),
                       host.favorite ? "favorite" : "-", escape_controls(effective.username),
                       escape_controls(effective.address), effective.port);
        });
    if (!listed) return std::unexpected(CommandError(listed.error()));
    if (context.json) document.print();
    return {};
}

CommandResult run_recents(const RunContext& context, const Recents&) {
    auto recents = context.vault.list_recent_hosts();
    if (!recents) return std::unexpected(CommandError(recents.error()));
    if (recents->empty() && !context.json) {
        fmt::print("No successful recent connections\n");
        return {};
    }
    auto list = json::array();
    for (const auto& recent : *recents) {
        auto host = context.vault.find_host_by_reference(recent.host_id.hyphenated());
        if (!host) {
            // A host removed since its connection is left out silently.
            const auto* storage = host.error().storage();
            if (storage && storage->kind() == vorlinth_storage::StorageError::Kind::NotFound) continue;
            return std::unexpected(CommandError(host.error()));
        }
        const auto protocol = display_name(kProtocolNames, recent.protocol);
        if (context.json) {
            list.push_back({{"host_id", recent.host_id.hyphenated()},
                            {"last_connected_at_ms", recent.last_connected_at_ms},
                            {"name", host->name},
                            {"protocol", protocol}});
            continue;
        }
        fmt::print("{}\t{}\t{}\t{}@{}:{}\n", recent.last_connected_at_ms, protocol, escape_controls(host->name),
                   escape_controls(host->username), escape_controls(host->address), host->port);
    }
    if (context.json) print_json(json_envelope("recents", std::move(list)));
    return {};
}

CommandResult run_identities(const RunContext& context, const Identities&) {
    auto identities = context.vault.list_identities();
    if (!identities) return std::unexpected(CommandError(identities.error()));
    for (const auto& identity : *identities) {
        fmt::print("{}\t{}\t{}\t{}{}\n", identity.id.hyphenated(), escape_controls(identity.name),
                   kIdentityKindLabels.at(identity.kind.value.index()),
                   identity.username ? escape_controls(*identity.username) : std::string("(host username)"),
                   identity_detail(identity));
    }
    return {};
}

}  // namespace vorlinth_cli
