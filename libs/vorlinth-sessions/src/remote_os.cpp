/*
 * Works out which operating system a remote host runs and keeps one label per host. There are two
 * sources: the SSH identification line, searched for product names, and a probe's output, whose
 * first line names the kernel and whose remaining lines are read as os-release text. Both end in a
 * RemoteOs value. remote_os_label merges such a value cautiously with the stored label, while
 * store_probe_os overwrites the label.
 */
#include "vorlinth_sessions/remote_os.hpp"

#include <array>
#include <utility>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_sessions/os_release_value.hpp"

namespace vorlinth_sessions {
namespace {

// Indexed by the numeric value of RemoteOs in both directions, so the order here must match the
// enum. Changing a text also makes labels stored with the old one unrecognised.
constexpr std::array<std::string_view, 13> kLabels = {
    "windows", "macos",  "ubuntu", "debian",  "raspbian", "fedora",  "redhat",
    "arch",    "alpine", "suse",   "freebsd", "linux",    "network",
};

// Identification lines: the first product name found decides.
constexpr std::array<std::pair<std::string_view, RemoteOs>, 10> kIdentificationNames = {{
    {"windows", RemoteOs::Windows},
    {"ubuntu", RemoteOs::Ubuntu},
    {"raspbian", RemoteOs::Raspbian},
    {"debian", RemoteOs::Debian},
    {"freebsd", RemoteOs::Freebsd},
    {"cisco", RemoteOs::Network},
    {"rosssh", RemoteOs::Network},
    {"huawei", RemoteOs::Network},
    {"comware", RemoteOs::Network},
    {"dropbear", RemoteOs::Linux},
}};

// Compared as whole lower-case words, so callers lower the case first.
constexpr std::array<std::pair<std::string_view, RemoteOs>, 24> kTokens = {{
    {"ol", RemoteOs::Redhat},         {"pop", RemoteOs::Ubuntu},        {"kali", RemoteOs::Debian},
    {"rhel", RemoteOs::Redhat},       {"amzn", RemoteOs::Redhat},       {"arch", RemoteOs::Arch},
    {"suse", RemoteOs::Suse},         {"sles", RemoteOs::Suse},         {"zorin", RemoteOs::Ubuntu},
    {"rocky", RemoteOs::Redhat},      {"ubuntu", RemoteOs::Ubuntu},     {"debian", RemoteOs::Debian},
    {"devuan", RemoteOs::Debian},     {"fedora", RemoteOs::Fedora},     {"centos", RemoteOs::Redhat},
    {"alpine", RemoteOs::Alpine},     {"manjaro", RemoteOs::Arch},      {"freebsd", RemoteOs::Freebsd},
    {"raspbian", RemoteOs::Raspbian}, {"opensuse", RemoteOs::Suse},     {"linuxmint", RemoteOs::Ubuntu},
    {"almalinux", RemoteOs::Redhat},  {"elementary", RemoteOs::Ubuntu}, {"endeavouros", RemoteOs::Arch},
}};

using vorlinth_domain::ascii_lower;
using vorlinth_domain::trim_ws;

// The first word of `text` (split at white space) that names a family. An
// empty word names none.
RemoteOs first_known_word(std::string_view text) {
    // With "foo debian", "foo" names no family, start moves to 4 behind the space, and "debian"
    // gives Debian.
    std::size_t start = 0;
    for (std::size_t position = 0; position < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, position);
        if (step.valid && vorlinth_domain::is_white_space(step.scalar)) {
            const RemoteOs os = classify_os_token(text.substr(start, position - start));
            if (os != RemoteOs::Unknown) return os;
            start = position + step.length;
        }
        position += step.length;
    }
    // The last word has no white space after it, so the loop leaves it for this call.
    return classify_os_token(text.substr(start));
}

// One line without its line feed and a carriage return before it.
std::string_view without_line_end(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::string_view remote_os_text(RemoteOs os) {
    // A value beyond the table gives an empty text, which the label functions take as nothing to
    // store.
    const auto index = static_cast<std::size_t>(os);
    return index < kLabels.size() ? kLabels[index] : std::string_view();
}

std::optional<RemoteOs> remote_os_of_label(std::string_view label) {
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        if (kLabels[i] == label) return static_cast<RemoteOs>(i);
    return std::nullopt;
}

RemoteOs classify_remote_os(std::string_view identification) {
    // Eight characters is the length of "ssh-2.0-", the shorter of the two accepted prefixes.
    if (identification.size() < 8) return RemoteOs::Unknown;
    const std::string line = ascii_lower(identification);
    std::string_view rest;
    for (std::string_view prefix : {std::string_view("ssh-2.0-"), std::string_view("ssh-1.99-")}) {
        if (std::string_view(line).starts_with(prefix)) rest = std::string_view(line).substr(prefix.size());
    }
    // A null data pointer means that neither prefix matched. A line that ends right after its
    // prefix has an empty but non-null rest and reaches Unknown through the search below.
    if (rest.data() == nullptr) return RemoteOs::Unknown;
    // The table's order decides, not the position in the line. "SSH-2.0-OpenSSH_9.6p1 Ubuntu-3"
    // gives Ubuntu, while a bare "SSH-2.0-OpenSSH_9.6" names no product and stays Unknown.
    for (const auto& [name, os] : kIdentificationNames)
        if (rest.find(name) != std::string_view::npos) return os;
    return RemoteOs::Unknown;
}

RemoteOs classify_os_token(std::string_view token) {
    for (const auto& [name, os] : kTokens)
        if (name == token) return os;
    // openSUSE's releases carry their own IDs ("opensuse-tumbleweed").
    if (token.size() >= 8 && token.starts_with("opensuse")) return RemoteOs::Suse;
    return RemoteOs::Unknown;
}

std::string_view unquote_os_release_value(std::string_view value) {
    value = trim_ws(value);
    while (!value.empty() && value.front() == '"')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == '"')
        value.remove_suffix(1);
    return value;
}

RemoteOs classify_os_release_value(std::string_view id, std::string_view id_like) {
    const std::string_view bare_id = unquote_os_release_value(id);
    if (bare_id.empty()) return RemoteOs::Unknown;
    // The system's own ID wins over ID_LIKE: "linuxmint" gives Ubuntu here without looking at its
    // relatives.
    if (const RemoteOs os = classify_os_token(ascii_lower(bare_id)); os != RemoteOs::Unknown) return os;
    const RemoteOs like = first_known_word(ascii_lower(unquote_os_release_value(id_like)));
    // An ID was present but nothing matched, so the system is at least some Linux: "nixos" without
    // ID_LIKE ends here.
    return like == RemoteOs::Unknown ? RemoteOs::Linux : like;
}

RemoteOs detect_remote_os_from_probe(std::string_view output) {
    if (output.empty()) return RemoteOs::Unknown;
    const std::size_t first_end = output.find('\n');
    // Without a line feed, first_end is npos and the whole output is the kernel line.
    // "Linux\nID=debian\n" gives "linux" here and leaves "ID=debian\n" for the os-release step.
    const std::string kernel = ascii_lower(trim_ws(without_line_end(output.substr(0, first_end))));
    if (kernel == "darwin") return RemoteOs::Macos;
    if (kernel == "freebsd") return RemoteOs::Freebsd;
    if (kernel != "linux") return RemoteOs::Unknown;

    return classify_os_release_text(first_end == std::string_view::npos ? std::string_view()
                                                                        : output.substr(first_end + 1));
}

RemoteOs classify_os_release_text(std::string_view text) {
    std::string_view id;
    std::string_view id_like;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = without_line_end(text.substr(0, end));
        // The match is at the line's start, so "VERSION_ID=" is not taken for "ID=". When a key
        // repeats, its last line counts.
        if (line.starts_with("ID=")) id = line.substr(3);
        if (line.starts_with("ID_LIKE=")) id_like = line.substr(8);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    const RemoteOs os = classify_os_release_value(id, id_like);
    // Text without a usable ID still means Linux, even if ID_LIKE is set, as the classifier
    // answers Unknown for an empty ID before it looks at ID_LIKE.
    return os == RemoteOs::Unknown ? RemoteOs::Linux : os;
}

// Returns true only when the map changed.
bool remote_os_label(OsLabels& labels, const vorlinth_domain::Uuid& host, RemoteOs os) {
    const std::string_view text = remote_os_text(os);
    if (text.empty()) return false;
    auto found = labels.find(host);
    if (found == labels.end()) {
        labels.emplace(host, std::string(text));
        return true;
    }
    const auto stored = remote_os_of_label(found->second);
    // A stored text that matches no known label is skipped by these checks and replaced.
    if (stored) {
        // Debian doesn't replace Raspbian, the more exact name for a system derived from it.
        if (*stored == os || (os == RemoteOs::Debian && *stored == RemoteOs::Raspbian)) return false;
        // A plain "linux" only corrects a label of another kind of system.
        const bool stored_not_linux = *stored == RemoteOs::Windows || *stored == RemoteOs::Macos ||
                                      *stored == RemoteOs::Freebsd || *stored == RemoteOs::Network;
        // So "ubuntu" survives a plain Linux result, while "windows" becomes "linux".
        if (os == RemoteOs::Linux && !stored_not_linux) return false;
    }
    found->second = std::string(text);
    return true;
}

// Unlike remote_os_label, this lets the new result win even when it is less exact: a stored
// "ubuntu" becomes "linux" if os is Linux.
bool store_probe_os(OsLabels& labels, const vorlinth_domain::Uuid& host, RemoteOs os) {
    const std::string_view text = remote_os_text(os);
    if (text.empty()) return false;
    // try_emplace leaves an existing entry untouched, so its old text can still be compared below.
    auto [entry, inserted] = labels.try_emplace(host, text);
    if (inserted) return true;
    if (entry->second == text) return false;
    entry->second = std::string(text);
    return true;
}

}  // namespace vorlinth_sessions
