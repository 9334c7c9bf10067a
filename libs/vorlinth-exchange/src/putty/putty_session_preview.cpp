/*
 * Turns PuTTY sessions into an import preview: hosts, one group that holds them, and notes on what
 * was left out. parse_putty_session feeds the sessions in order to one PreviewBuilder, whose add
 * gets a host from build_host and then attaches the proxy and further notes. An unusable session
 * costs a note, not the import, which fails only when the group cannot be created or the host
 * limit is hit.
 */
#include <fmt/format.h>

#include <unordered_set>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

// Gives 11 for `b` or `B`, and -1 for anything that is not a hex digit.
int hex_value(char c) {
    if (is_ascii_digit(c)) return c - '0';
    const char lower = ascii_lower(c);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// Returns a copy, so callers may move from the result while the session stays intact.
template <class Map>
auto find_setting(const Map& map, std::string_view name) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(name);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

// Holds references to the vault id and default user name, so it must not outlive the call that
// made it. `taken` holds the lower-cased names seen so far.
struct PreviewBuilder {
    const Uuid& vault_id;
    const std::optional<std::string>& default_username;
    Group group;
    ImportPreview preview;
    std::unordered_set<std::string> taken;

    void note(const PuttySession& session, std::string message) {
        preview.notes.push_back({session.line, std::move(message)});
    }

    // Sets the proxy of `host` from the session's proxy settings, or notes why not.
    void add_proxy(const PuttySession& session, Host& host) {
        const std::uint32_t method = find_setting(session.numbers, "proxymethod").value_or(0);
        // A missing method counts as 0: no proxy, and nothing to note.
        if (method == 0) return;
        if (method != 2 && method != 3) {
            note(session, fmt::format("PuTTY session {} uses unsupported ProxyMethod {}; the proxy was omitted",
                                      session.name, method));
            return;
        }
        const std::uint32_t port = find_setting(session.numbers, "proxyport").value_or(0);
        std::optional<ProxyConfig> proxy;
        // The range is tested before the narrowing cast, which would turn 70000 into 4464. A port
        // out of range leaves `proxy` empty and so shares the note for values that
        // proxy_from_putty_values refuses.
        if (port <= 65535) {
            proxy = proxy_from_putty_values(non_blank_value(find_setting(session.text, "proxyusername")), method,
                                            find_setting(session.text, "proxyhost").value_or(""),
                                            static_cast<std::uint16_t>(port));
        }
        if (!proxy) {
            note(session,
                 fmt::format("PuTTY session {} has invalid proxy metadata; the proxy was omitted", session.name));
            return;
        }
        host.proxy = std::move(*proxy);
    }

    // The host of one session, or none with the note that says why.
    std::optional<Host> build_host(const PuttySession& session) {
        const std::string& name = session.name;
        // A session without a protocol is taken as SSH.
        const std::string protocol = find_setting(session.text, "protocol").value_or("ssh");
        if (!ascii_iequal(protocol, "ssh")) {
            note(session, fmt::format("PuTTY session {} uses unsupported protocol {} and was skipped", name, protocol));
            return std::nullopt;
        }
        auto address = find_setting(session.text, "hostname");
        if (!address) {
            note(session, fmt::format("PuTTY session {} has no HostName and was skipped", name));
            return std::nullopt;
        }
        auto username = non_blank_value(find_setting(session.text, "username"));
        // A blank user name counts as missing, so the default replaces it too.
        if (!username) username = default_username;
        if (!username) {
            note(session, fmt::format("PuTTY session {} has no UserName and was skipped", name));
            return std::nullopt;
        }
        if (!is_safe_text_within(name, 256) || !is_safe_text_within(*address, 1024) ||
            !is_safe_text_within(*username, 256)) {
            note(session, fmt::format("PuTTY session {} contains an unsafe or oversized value and was skipped", name));
            return std::nullopt;
        }
        // Names are compared without ASCII case: after `Web`, a session `web` is skipped, so the
        // first in order wins.
        if (!taken.insert(ascii_lower(name)).second) {
            note(session, fmt::format("duplicate PuTTY session name {} was skipped", name));
            return std::nullopt;
        }
        const std::uint32_t port = find_setting(session.numbers, "portnumber").value_or(22);
        if (port > 65535) {
            note(session, fmt::format("PuTTY session {} has an invalid port and was skipped", name));
            return std::nullopt;
        }
        // Address and user name are moved away here, so their checks have to come earlier.
        auto host =
            Host::create(vault_id, name, std::move(*address), static_cast<std::uint16_t>(port), std::move(*username));
        if (!host) {
            note(session, fmt::format("PuTTY session {} has invalid connection fields and was skipped", name));
            return std::nullopt;
        }
        // The group itself joins the preview only after the last session, so its id can be read
        // here for each host.
        host->group_id = group.id;
        return std::move(*host);
    }

    ExchangeResult<void> add(const PuttySession& session) {
        // PuTTY's template entry, not a connection. The name is already decoded here, so a key
        // `Default%20Settings` matches as well.
        if (session.name == "Default Settings") return {};
        if (preview.hosts.size() >= kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
        auto host = build_host(session);
        // A skipped session is still a success; build_host has already noted the reason.
        if (!host) return {};
        // This and the notes below come after build_host, so they appear only for sessions that do
        // become hosts.
        if (session.has_saved_secret) {
            note(session, fmt::format("PuTTY session {} contained a saved secret; it was not imported", session.name));
        }
        add_proxy(session, *host);
        if (!find_setting(session.text, "publickeyfile").value_or("").empty()) {
            note(session,
                 fmt::format("PuTTY session {} references a PPK key; convert or import it separately in Keychain",
                             session.name));
        }
        preview.hosts.push_back(std::move(*host));
        return {};
    }
};

}  // namespace

// `My%20Host` becomes `My Host`: the digits 2 and 0 give 2 << 4 | 0 = 32, a space. The index then
// skips both digits.
std::optional<std::string> percent_decode_session_name(std::string_view encoded) {
    std::string name;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            name += encoded[i];
            continue;
        }
        // Both digits must exist: `%4` has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= encoded.size()) return std::nullopt;
        const int high = hex_value(encoded[i + 1]);
        const int low = hex_value(encoded[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        name += static_cast<char>(high << 4 | low);
        i += 2;
    }
    // Checked after decoding, because an escape can produce any byte value.
    if (!is_safe_text_within(name, 256)) return std::nullopt;
    return name;
}

ExchangeResult<ImportPreview> parse_putty_session(const std::vector<PuttySession>& sessions, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username,
                                                  std::vector<ImportNote> notes) {
    auto group = Group::create(vault_id, "PuTTY");
    if (!group) return std::unexpected(ExchangeError::Kind::UnsafeExportValue);
    PreviewBuilder builder{vault_id, default_username, std::move(*group), {}, {}};
    // The reader's notes go in first, ahead of those added for each session.
    builder.preview.notes = std::move(notes);
    for (const PuttySession& session : sessions)
        VL_TRY_VOID(builder.add(session));
    // Without hosts the preview gets no group, so no empty one is imported.
    if (!builder.preview.hosts.empty()) builder.preview.groups.push_back(std::move(builder.group));
    return std::move(builder.preview);
}

}  // namespace vorlinth_exchange
