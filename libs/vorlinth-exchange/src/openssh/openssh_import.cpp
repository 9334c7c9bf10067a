/*
 * Reads OpenSSH config text into a preview of hosts, identities and notes, in three passes.
 * read_blocks splits the text into lines and collects one Block per Host section, with ReadState
 * tracking the open block and any skipped section. HostBuilder then turns each exact pattern of a
 * block into a host. ProxyJump chains are linked last, since a hop may name a host defined further
 * down. Unsupported content mostly becomes a note, while bad quoting, a bad port or an exceeded
 * limit fails the whole import.
 */
#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/openssh_config.hpp"
#include "vorlinth_exchange/shell_words.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace {

constexpr std::string_view kConfigFileBom = "\xEF\xBB\xBF";

// One Host block as read: the first accepted value of each option.
struct Block {
    std::vector<std::string> patterns;
    std::uint64_t line = 0;
    std::optional<std::string> user;
    std::optional<std::string> hostname;
    std::optional<std::uint16_t> port;
    std::optional<std::string> identity_file;
    std::optional<std::string> certificate_file;
    std::vector<std::string> hops;
};

// At most one block is open at a time. After a Match line, skipping is set and no block is open,
// so the lines that follow are ignored until the next Host line.
struct ReadState {
    std::optional<Block> current;
    std::vector<Block> blocks;
    bool skipping = false;
    std::vector<ImportNote> notes;

    // Calling this with no open block does nothing, so Host, Match and the end of the text can all
    // call it without a check.
    void finish_block() {
        if (current) blocks.push_back(std::move(*current));
        current.reset();
    }
    void note(std::uint64_t line, std::string message) { notes.push_back({line, std::move(message)}); }
};

// ssh expands "%" tokens in these values, so a literal "%" is written "%%".
std::string unescape_percent(std::string_view value) {
    std::string out;
    // A pair of percent signs yields one and the index steps over the second: "100%%" becomes
    // "100%". Other tokens, such as "%h", stay as written.
    for (std::size_t i = 0; i < value.size(); ++i) {
        out += value[i];
        if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') ++i;
    }
    return out;
}

// The first word is the keyword and is left out. The rest are joined with single spaces, so an
// unquoted path of two words still arrives as one value.
std::string join_words(const std::vector<std::string>& words) {
    std::string value;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i > 1) value += ' ';
        value += words[i];
    }
    return value;
}

// The trimmed value of a path option; none for an empty value or "none".
std::optional<std::string> path_value(std::string_view value) {
    // Blank and "none" are sorted out before percent signs are unescaped, so those tests see the
    // text as written.
    auto trimmed = none_as_absent(non_blank_value(std::string(trim_ws(value))));
    if (!trimmed) return std::nullopt;
    return unescape_percent(*trimmed);
}

// These are the options worth a note when they stand before the first Host block; others there are
// passed over silently.
bool is_global_option(std::string_view keyword) {
    return keyword == "user" || keyword == "port" || keyword == "hostname" || keyword == "proxyjump" ||
           keyword == "identityfile" || keyword == "certificatefile";
}

ExchangeResult<void> read_block_option(Block& block, std::string_view keyword, const std::vector<std::string>& words,
                                       std::uint64_t line, ReadState& state) {
    const std::string value = join_words(words);
    if (keyword == "user" || keyword == "hostname") {
        auto& slot = keyword == "user" ? block.user : block.hostname;
        const std::string_view trimmed = trim_ws(value);
        // The first non-empty value wins, as in ssh, so a later User or HostName in the same block
        // changes nothing.
        if (!slot && !trimmed.empty()) {
            // Only the host name takes percent tokens here; a "%" in the user name is kept as it
            // is.
            slot = keyword == "user" ? std::string(trimmed) : unescape_percent(trimmed);
        }
    } else if (keyword == "port") {
        // A repeated Port is ignored before it is parsed, so even an invalid second value raises
        // no error.
        if (block.port) return {};
        // Starting from an error lets a Port line without a value fail in the same check as an
        // unparsable one or 0.
        std::expected<std::uint16_t, PortParseError> port = std::unexpected(PortParseError::Empty);
        if (words.size() > 1) port = parse_port_number(words[1]);
        if (!port || *port == 0) return std::unexpected(ExchangeError::invalid_port(line));
        block.port = *port;
    } else if (keyword == "proxyjump") {
        if (!block.hops.empty()) return {};
        // The words are joined without a separator, so "a, b" is the list "a,b".
        std::string list;
        for (std::size_t i = 1; i < words.size(); ++i)
            list += words[i];
        block.hops = split_jump_list(list);
    } else if (keyword == "identityfile" || keyword == "certificatefile") {
        auto& slot = keyword == "identityfile" ? block.identity_file : block.certificate_file;
        if (!slot) slot = path_value(value);
    } else if (keyword == "proxycommand") {
        state.note(line, "ProxyCommand was omitted because importing shell commands is unsafe");
    }
    return {};
}

// Order matters here: Match and Host must be seen even while skipping, because they end the
// current section. Options reach read_block_option only when a block is open.
ExchangeResult<void> read_line(std::string_view text, std::uint64_t line, ReadState& state) {
    const auto words = split_shell_words(text);
    if (!words) return std::unexpected(ExchangeError::invalid_quoting(line));
    if (words->empty()) return {};
    const std::string keyword = ascii_lower((*words)[0]);
    if (keyword == "match") {
        state.finish_block();
        state.note(line, "Match blocks are not imported because their runtime predicates cannot be preserved");
        state.skipping = true;
    } else if (keyword == "host") {
        state.finish_block();
        state.skipping = false;
        // No block is opened for a bare Host line, so options below it are handled as if they
        // stood outside a block.
        if (words->size() == 1) {
            state.note(line, "empty Host block was skipped");
        } else {
            state.current.emplace();
            state.current->patterns.assign(words->begin() + 1, words->end());
            state.current->line = line;
        }
    } else if (state.skipping) {
        // Include and options inside a Match section end here without a note of their own; the
        // Match note covers them.
        return {};
    } else if (keyword == "include") {
        state.note(line, "Include was not opened; import each referenced file explicitly");
    } else if (!state.current) {
        if (is_global_option(keyword)) {
            state.note(line, "global options were not applied; only exact Host blocks are imported");
        }
    } else {
        return read_block_option(*state.current, keyword, *words, line, state);
    }
    return {};
}

ExchangeResult<ReadState> read_blocks(std::string_view text) {
    if (text.size() > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
    // Windows editors put a byte-order mark first; read as text it would hide
    // the first keyword.
    if (text.starts_with(kConfigFileBom)) text.remove_prefix(kConfigFileBom.size());
    // Lines are counted up front, so an oversized text is refused before any parsing. A last line
    // without a break counts too: "a\nb" and "a\nb\n" both have two lines.
    const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t lines = breaks + (text.empty() || text.back() == '\n' ? 0 : 1);
    if (lines > kExchangeLineLimit) return std::unexpected(ExchangeError::Kind::TooManyLines);

    ReadState state;
    std::uint64_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Moving past the break shortens the text on each turn, which ends the loop; the last line
        // may have no break at all.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Files with Windows line ends would otherwise leave a carriage return on the last word of
        // each line.
        if (line.ends_with('\r')) line.remove_suffix(1);
        VL_TRY_VOID(read_line(line, ++number, state));
    }
    // No further Host line follows the last block, so it has to be closed here or it would be
    // lost.
    state.finish_block();
    return state;
}

// The hop as a host alias: no "ssh://", no user part, no port.
std::string_view hop_alias(std::string_view hop) {
    if (hop.starts_with("ssh://")) hop.remove_prefix(6);
    if (const auto at = hop.find('@'); at != std::string_view::npos) hop.remove_prefix(at + 1);
    if (hop.starts_with('[')) {
        const auto close = hop.find(']');
        return close == std::string_view::npos ? hop : hop.substr(1, close - 1);
    }
    return hop.substr(0, hop.find(':'));
}

// Holds what all blocks of one import share. add_block must have run for the whole list before
// link_chains, which looks hops up in alias_ids and writes to hosts already in the preview.
struct HostBuilder {
    const Uuid& vault_id;
    const std::optional<std::string>& default_username;
    OpenSshImportPreview preview;
    std::unordered_set<std::string> seen_aliases;
    std::unordered_map<std::string, Uuid> alias_ids;
    // Hop lists kept for linking: host index, hops, block line.
    std::vector<std::tuple<std::size_t, std::vector<std::string>, std::uint64_t>> chains;

    void note(std::uint64_t line, std::string message) { preview.notes.push_back({line, std::move(message)}); }

    // Hosts with the same key path, and the same certificate path if there is one, share one
    // identity, which keeps the name and username of the host that created it. The block must have
    // an identity file, as it is read here without a check.
    Uuid identity_for(const Block& block, const std::string& alias, const std::string& username) {
        for (const Identity& identity : preview.identities) {
            if (const auto* key = identity.kind.get_if<vorlinth_domain::IdentityKind::PrivateKey>()) {
                if (!block.certificate_file && key->path == *block.identity_file) return identity.id;
            } else if (const auto* cert = identity.kind.get_if<vorlinth_domain::IdentityKind::Certificate>()) {
                if (block.certificate_file && cert->key_path == *block.identity_file &&
                    cert->certificate_path == *block.certificate_file) {
                    return identity.id;
                }
            }
        }
        Identity identity;
        identity.id = Uuid::new_v4();
        identity.vault_id = vault_id;
        identity.name = "Imported " + alias;
        identity.username = username;
        if (block.certificate_file) {
            identity.kind.value =
                vorlinth_domain::IdentityKind::Certificate{*block.identity_file, *block.certificate_file};
        } else {
            identity.kind.value = vorlinth_domain::IdentityKind::PrivateKey{*block.identity_file};
        }
        preview.identities.push_back(identity);
        return identity.id;
    }

    bool is_safe(const Block& block, const std::string& alias, const std::string& address,
                 const std::string& username) const {
        // An absent path passes, since a block need not name a key or certificate.
        const auto safe_path = [](const std::optional<std::string>& path) {
            return !path || is_safe_text_within(*path, 32768);
        };
        return is_safe_text_within(alias, 256) && is_safe_text_within(address, 1024) &&
               is_safe_text_within(username, 256) && safe_path(block.identity_file) &&
               safe_path(block.certificate_file);
    }

    ExchangeResult<void> add_alias(const Block& block, const std::string& alias) {
        // The alias is claimed before the other checks, so a host skipped below still makes a
        // later one of the same name a duplicate. Duplicates return before the limit check and do
        // not count towards it.
        if (!seen_aliases.insert(ascii_lower(alias)).second) {
            note(block.line, fmt::format("duplicate Host alias {} was skipped", alias));
            return {};
        }
        if (preview.hosts.size() >= kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
        // The block's own User comes first, then the caller's default. With neither, the host is
        // skipped rather than given a guessed name.
        const auto username = block.user ? block.user : default_username;
        if (!username) {
            note(block.line, fmt::format("Host {} was skipped because User is missing", alias));
            return {};
        }
        // Without a HostName the alias itself is the address, as in ssh.
        const std::string address = block.hostname.value_or(alias);
        if (!is_safe(block, alias, address, *username)) {
            note(block.line, fmt::format("Host {} contains an unsafe or oversized value and was skipped", alias));
            return {};
        }
        auto host = Host::create(vault_id, alias, address, block.port.value_or(22), *username);
        if (!host) return std::unexpected(ExchangeError::Kind::UnsafeExportValue);
        if (block.identity_file) {
            const Uuid identity = identity_for(block, alias, host->username);
            host->authentication.value = vorlinth_domain::HostAuthentication::StoredIdentity{identity};
            host->identity_id = identity;
        }
        // Only accepted hosts are entered, so a hop that names a skipped host counts as
        // unavailable when chains are linked.
        alias_ids.emplace(ascii_lower(alias), host->id);
        if (block.hops.size() > kProxyJumpHopLimit) {
            note(block.line, fmt::format("Host {} has more than {} ProxyJump hops; its chain was omitted", alias,
                                         kProxyJumpHopLimit));
        } else if (!block.hops.empty()) {
            // The current size is the index this host gets from the push_back below, so the two
            // must stay in this order. An index stays valid when the vector grows, unlike a
            // pointer.
            chains.emplace_back(preview.hosts.size(), block.hops, block.line);
        }
        preview.hosts.push_back(std::move(*host));
        return {};
    }

    // Only exact patterns name a host; the others of a mixed block are
    // dropped without a note.
    ExchangeResult<void> add_block(const Block& block) {
        // "Host web db *.lan" gives two hosts, web and db, with the same options. The skip note is
        // written only if no pattern is exact.
        std::vector<std::string> aliases;
        std::copy_if(block.patterns.begin(), block.patterns.end(), std::back_inserter(aliases),
                     [](const std::string& pattern) { return is_exact_host_pattern(pattern); });
        if (aliases.empty()) note(block.line, "wildcard or negated Host block was skipped");
        for (const std::string& alias : aliases)
            VL_TRY_VOID(add_alias(block, alias));
        return {};
    }

    void link_chains() {
        for (const auto& [index, hops, line] : chains) {
            Host& host = preview.hosts[index];
            std::vector<Uuid> chain;
            // A missing hop clears this but the loop goes on, so each missing hop gets its own
            // note.
            bool complete = true;
            for (const std::string& hop : hops) {
                // Both sides are lower-cased, so a hop finds its host whatever the case of either
                // spelling.
                const auto found = alias_ids.find(ascii_lower(hop_alias(hop)));
                if (found == alias_ids.end()) {
                    note(line, fmt::format("ProxyJump {} was not linked because its Host block is unavailable", hop));
                    complete = false;
                } else if (found->second != host.id &&
                           std::find(chain.begin(), chain.end(), found->second) == chain.end()) {
                    // The host itself and repeated hops are left out without breaking the chain:
                    // "a,b,a" links a, then b.
                    chain.push_back(found->second);
                }
            }
            // A partial chain would send the connection along a different route, so the host gets
            // either the whole chain or none.
            if (complete) host.jump_host_ids = std::move(chain);
        }
    }
};

}  // namespace

// A leading '!' negates a pattern, and '*' or '?' match many names, so none of these names one
// host. Blanks and control characters are refused too, and can get this far inside a quoted word.
bool is_exact_host_pattern(std::string_view pattern) {
    if (pattern.starts_with('!')) return false;
    for (std::size_t i = 0; i < pattern.size();) {
        const Utf8Step step = next_utf8(pattern, i);
        if (step.valid &&
            (step.scalar == '*' || step.scalar == '?' || is_white_space(step.scalar) || is_control(step.scalar))) {
            return false;
        }
        i += step.length;
    }
    return true;
}

ExchangeResult<OpenSshImportPreview> parse_openssh_config(std::string_view text, const Uuid& vault_id,
                                                          const std::optional<std::string>& default_username) {
    ReadState state = VL_TRY(read_blocks(text));
    HostBuilder builder{vault_id, default_username, {}, {}, {}, {}};
    // The reader's notes are moved in first, so notes about lines come before those about hosts
    // and chains.
    builder.preview.notes = std::move(state.notes);
    for (const Block& block : state.blocks)
        VL_TRY_VOID(builder.add_block(block));
    // This has to follow the loop: with "ProxyJump gate" in the first block and "Host gate" in the
    // second, the id of gate is known only now.
    builder.link_chains();
    return std::move(builder.preview);
}

}  // namespace vorlinth_exchange
