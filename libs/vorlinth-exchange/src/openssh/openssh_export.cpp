/*
 * Renders the hosts of a data set as OpenSSH config text. host_aliases first gives each host a
 * unique alias, because both the Host lines and the ProxyJump lists refer to hosts by it.
 * render_host_block then writes one block per host, passing free-text values through
 * quote_openssh_value. A value that cannot be quoted fails the whole export with an error that
 * names the host.
 */
#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/openssh_config.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// ssh expands "%" tokens in HostName, IdentityFile and CertificateFile; a
// literal "%" (an IPv6 zone, a file name) must reach it as "%%".
std::string escape_percent(std::string_view value) {
    std::string out;
    for (char c : value) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Percent signs are doubled first and the result is quoted as a whole, so "my 100%" becomes "my
// 100%%" inside double quotes.
ExchangeResult<std::string> quoted_token_value(std::string_view value) {
    return quote_openssh_value(escape_percent(value));
}

// Bytes other than ASCII letters, digits, '-', '.' and '_' become '-', then dashes at both ends
// are cut: "web 01!" gives "web-01". A name with nothing left falls back to the host id.
std::string alias_base(const Host& host) {
    std::string alias;
    for (char c : host.name) {
        alias += is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_' ? c : '-';
    }
    const auto first = alias.find_first_not_of('-');
    if (first == std::string::npos) return "host-" + host.id.simple();
    return alias.substr(first, alias.find_last_not_of('-') - first + 1);
}

std::unordered_map<Uuid, std::string> host_aliases(const std::vector<Host>& hosts) {
    std::unordered_map<Uuid, std::string> aliases;
    std::unordered_set<std::string> taken;
    for (const Host& host : hosts) {
        const std::string base = alias_base(host);
        std::string alias = base;
        // Aliases are compared without case but written with it. Hosts named "web", "Web" and
        // "web" become "web", "Web-2" and "web-3", so the result depends on the order of the
        // hosts.
        for (unsigned n = 2; !taken.insert(ascii_lower(alias)).second; ++n)
            alias = fmt::format("{}-{}", base, n);
        aliases.emplace(host.id, std::move(alias));
    }
    return aliases;
}

// Success with nothing written covers a host without an identity, an id missing from the data and
// an identity kind that has no file paths.
ExchangeResult<void> render_identity(const AppData& data, const Host& host, std::string& out) {
    if (!host.identity_id) return {};
    for (const Identity& identity : data.identities) {
        if (identity.id != *host.identity_id) continue;
        if (const auto* key = identity.kind.get_if<IdentityKind::PrivateKey>()) {
            out += "    IdentityFile " + VL_TRY(quoted_token_value(key->path)) + "\n";
        } else if (const auto* cert = identity.kind.get_if<IdentityKind::Certificate>()) {
            out += "    IdentityFile " + VL_TRY(quoted_token_value(cert->key_path)) + "\n";
            out += "    CertificateFile " + VL_TRY(quoted_token_value(cert->certificate_path)) + "\n";
        }
        return {};
    }
    return {};
}

}  // namespace

// Control characters are refused, since a line break in a value would start a new config line. A
// value without special characters is returned as it is; otherwise it is wrapped in double quotes
// with backslashes and quotes escaped, so C:\keys becomes "C:\\keys".
ExchangeResult<std::string> quote_openssh_value(std::string_view value) {
    bool plain = true;
    for (std::size_t i = 0; i < value.size();) {
        const Utf8Step step = next_utf8(value, i);
        if (step.valid && is_control(step.scalar)) return std::unexpected(ExchangeError::Kind::UnsafeExportValue);
        // A single quote opens a quoted part for ssh too, so it needs quoting.
        if (step.valid && (is_white_space(step.scalar) || step.scalar == '"' || step.scalar == '\'' ||
                           step.scalar == '#' || step.scalar == '\\')) {
            plain = false;
        }
        i += step.length;
    }
    if (plain) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// This uses the same host_aliases as the renderer, so the reported names match the exported file
// as long as the data is unchanged.
std::vector<RenamedAlias> renamed_openssh_aliases(const AppData& data) {
    const auto aliases = host_aliases(data.hosts);
    std::vector<RenamedAlias> renamed;
    for (const Host& host : data.hosts) {
        const std::string& alias = aliases.at(host.id);
        if (alias != host.name) renamed.push_back({host.id, host.name, alias});
    }
    return renamed;
}

namespace {

// One host's block, or `UnsafeExportValue` for a value ssh cannot read back.
ExchangeResult<std::string> render_host_block(const AppData& data, const std::unordered_map<Uuid, std::string>& aliases,
                                              const Host& host) {
    std::string out;
    out += "Host " + aliases.at(host.id) + "\n";
    out += "    HostName " + VL_TRY(quoted_token_value(host.address)) + "\n";
    // ssh cannot read back an empty User value: such a host gets no line.
    if (!host.username.empty()) out += "    User " + VL_TRY(quote_openssh_value(host.username)) + "\n";
    out += fmt::format("    Port {}\n", host.port);
    VL_TRY_VOID(render_identity(data, host, out));
    // Aliases hold no commas or spaces, so they can be joined with ',' unquoted. The order of
    // jump_host_ids is kept, because it is the order of the hops.
    std::string jumps;
    for (const Uuid& jump : host.jump_host_ids) {
        const auto alias = aliases.find(jump);
        if (alias == aliases.end()) continue;
        if (!jumps.empty()) jumps += ',';
        jumps += alias->second;
    }
    if (!jumps.empty()) out += "    ProxyJump " + jumps + "\n";
    if (host.proxy) out += "    # Upstream proxy omitted: no shell ProxyCommand is exported.\n";
    out += "\n";
    return out;
}

}  // namespace

ExchangeResult<std::string> render_openssh_config(const AppData& data) {
    const auto aliases = host_aliases(data.hosts);
    std::string out = "# VORLINTH metadata export\n# Secrets and session logs are intentionally excluded.\n\n";
    for (const Host& host : data.hosts) {
        // Blocks are joined only as each succeeds, and a failure returns no partial text.
        auto block = render_host_block(data, aliases, host);
        // The quoting refuses nothing but unsafe values.
        if (!block) return std::unexpected(ExchangeError::unsafe_export_value(export_host_label(host)));
        out += *block;
    }
    return out;
}

}  // namespace vorlinth_exchange
