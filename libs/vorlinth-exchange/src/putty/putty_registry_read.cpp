/*
 * Collects PuTTY sessions from a registry source and passes them to parse_putty_session for the
 * preview. For each key it decodes the name, opens the key and copies the listed settings into a
 * PuttySession. A bad name, an unreadable key or a setting of the wrong type costs only that item
 * and leaves a note, while a failed key listing or too many keys ends the import.
 */
#include <fmt/format.h>

#include <array>
#include <type_traits>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"

namespace vorlinth_exchange {
namespace {

// The names PuTTY writes; the values are kept under their lower-case form.
constexpr std::array<std::string_view, 6> kTextNames = {"HostName",  "Protocol",      "UserName",
                                                        "ProxyHost", "ProxyUsername", "PublicKeyFile"};
constexpr std::array<std::string_view, 3> kNumberNames = {"PortNumber", "ProxyMethod", "ProxyPort"};

// `read` has three outcomes: an error becomes a note, an empty optional means the setting is
// absent and passes silently, and a value is stored.
template <class Names, class Read>
void read_settings(const Names& names, Read read, PuttySession& session, std::vector<ImportNote>& notes) {
    for (std::string_view name : names) {
        auto value = read(name);
        if (!value) {
            notes.push_back({std::nullopt, fmt::format("PuTTY setting {} has an unsupported Registry type: {}", name,
                                                       value.error().message())});
        } else if (*value) {
            // Decided at compile time, since a string would not fit the number map nor a number
            // the text map.
            if constexpr (std::is_same_v<std::decay_t<decltype(**value)>, std::string>) {
                session.text.insert_or_assign(vorlinth_domain::ascii_lower(name), std::move(**value));
            } else {
                session.numbers.insert_or_assign(vorlinth_domain::ascii_lower(name), **value);
            }
        }
    }
}

}  // namespace

ExchangeResult<ImportPreview> read_putty_registry(PuttyRegistrySource& source, const Uuid& vault_id,
                                                  const std::optional<std::string>& default_username) {
    // Saved passwords are never asked for, so none can be read by mistake.
    std::vector<ImportNote> notes = {{std::nullopt, "PuTTY saved-secret fields were not read from the Registry"}};
    const std::vector<std::string> keys = VL_TRY(source.session_keys());
    // Tested before any key is opened; keys that would be skipped later count too.
    if (keys.size() > kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
    std::vector<PuttySession> sessions;
    for (const std::string& key : keys) {
        auto name = percent_decode_session_name(key);
        if (!name) {
            notes.push_back(
                {std::nullopt,
                 fmt::format("PuTTY Registry session key {} has invalid percent encoding and was skipped", key)});
            continue;
        }
        // Opened by the raw key, as the decoded name serves only for the session and its notes.
        auto opened = source.open_session(key);
        if (!opened) {
            notes.push_back(
                {std::nullopt, fmt::format("PuTTY session {} could not be read: {}", *name, opened.error().message())});
            continue;
        }
        // Refers to what `opened` holds, so `opened` must outlive both reads below.
        const PuttyRegistryKey& values = **opened;
        // No line number, as there is no file, and no saved-secret flag, as secrets are not
        // requested.
        PuttySession session{std::move(*name), std::nullopt, {}, {}, false};
        read_settings(
            kTextNames, [&](std::string_view n) { return values.text(n); }, session, notes);
        read_settings(
            kNumberNames, [&](std::string_view n) { return values.number(n); }, session, notes);
        sessions.push_back(std::move(session));
    }
    return parse_putty_session(sessions, vault_id, default_username, std::move(notes));
}

}  // namespace vorlinth_exchange
