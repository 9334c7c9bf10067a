/*
 * Host keys are looked up in known_hosts content, listed, filtered out and appended. A host and
 * port first become one lookup name, which is compared with each entry's hosts field, plain or
 * hashed. The public look-ups read the file once and hand its content to the functions in detail,
 * which work on memory alone and use the path only to name it in errors. Appending goes straight
 * to the file and does not check whether the key is already recorded.
 */
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto.hpp"
#include "known_hosts_entries.hpp"
#include "text_lines.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_ssh {
namespace {

std::string errno_text(int code) {
    return IoError::from_errno(code).message();
}

// A hashed name has the form "|1|salt|digest", both parts in base64. The digest is the HMAC-SHA1
// of the name with the salt as its key, so the name has to be hashed again with each entry's own
// salt. A malformed part is simply no match.
bool hashed_part_matches(std::string_view part, std::string_view name) {
    if (!part.starts_with("|1|")) return false;
    part.remove_prefix(3);
    auto bar = part.find('|');
    if (bar == std::string_view::npos) return false;
    auto salt = detail::base64_decode(part.substr(0, bar));
    auto digest = detail::base64_decode(part.substr(bar + 1));
    // The comparison below reads 20 bytes, the length of a SHA-1 digest, so any other length must
    // be turned away first.
    if (!salt || !digest || digest->size() != 20) return false;
    auto expected = detail::hmac_sha1(*salt, name);
    return std::memcmp(expected.data(), digest->data(), 20) == 0;
}

using Access = KnownHostsError::Access;

KnownHostsError access_failure(Access access, const std::filesystem::path& path, int code) {
    return KnownHostsError::file_access(access, path, errno_text(code));
}

}  // namespace

// Host "a.example" stays "a.example" on port 22 and becomes "[a.example]:2222" on port 2222.
// Looking up and appending must both use this form, or a recorded key would not be found again.
std::string known_hosts_lookup_name(std::string_view host, std::uint16_t port) {
    if (port == 22) return std::string(host);
    return fmt::format("[{}]:{}", host, port);
}

// Tries the comma-separated parts from left to right. For "a,b" and the name "b", the first round
// compares "a" and drops it with its comma, and the second matches. Plain parts must be equal byte
// for byte; patterns are not expanded.
bool hosts_field_matches(std::string_view hosts, std::string_view name) {
    while (true) {
        auto comma = hosts.find(',');
        auto part = hosts.substr(0, comma);
        if (part == name || hashed_part_matches(part, name)) return true;
        if (comma == std::string_view::npos) return false;
        hosts.remove_prefix(comma + 1);
    }
}

namespace detail {

bool records_key_for(const KnownHostsEntry& entry, std::string_view name) {
    return entry.marker.empty() && hosts_field_matches(entry.hosts, name);
}

std::expected<std::string, KnownHostsError> read_known_hosts_for_lookup(const std::filesystem::path& path) {
    auto content = read_known_hosts_file(path);
    // An Io error carries no path, so it is rebuilt as one that does. The other kinds pass through
    // as they are.
    if (!content && content.error().kind == KnownHostsError::Kind::Io) {
        return std::unexpected(KnownHostsError::file_access(Access::Read, path, content.error().io_text));
    }
    return content;
}

std::expected<KnownHostMatch, KnownHostsError> match_known_host(std::string_view content,
                                                                const std::filesystem::path& path,
                                                                std::string_view name, const PublicKey& key) {
    std::optional<std::size_t> found, changed, revoked;
    bool other_algorithms = false;
    std::optional<std::size_t> undecodable;
    for_each_known_hosts_entry(content, [&](std::size_t number, std::string_view, const KnownHostsEntry& entry) {
        // The visitor cannot stop the walk, so it ignores the remaining entries once the outcome
        // is bound to be an error.
        if (undecodable) return;
        if (entry.marker == "@revoked") {
            // A revoked key is refused for every host, whatever the line names.
            auto revoked_key = PublicKey::from_openssh(entry.algorithm, entry.base64);
            if (revoked_key && *revoked_key == key && !revoked) revoked = number;
            return;
        }
        if (!records_key_for(entry, name)) return;
        auto recorded = PublicKey::from_openssh(entry.algorithm, entry.base64);
        // An unreadable key recorded for this host fails the whole look-up, since it can't be told
        // whether it agrees with the offered one.
        if (!recorded) {
            undecodable = number;
            return;
        }
        if (*recorded == key) {
            if (!found) found = number;
        } else if (recorded->algorithm() == key.algorithm()) {
            if (!changed) changed = number;
        } else {
            // A key of another algorithm neither confirms nor contradicts the offered key, so it
            // is only noted and goes out with whichever status is returned.
            other_algorithms = true;
        }
    });
    if (undecodable) return std::unexpected(KnownHostsError::undecodable_key(path, *undecodable));
    using S = KnownHostMatch::Status;
    // The order is the precedence: a revoked key is refused even if it is also recorded for the
    // host, and a match wins over a differing key. Each status names the first line that gave it.
    if (revoked) return KnownHostMatch{S::Revoked, *revoked, other_algorithms};
    if (found) return KnownHostMatch{S::Found, *found, other_algorithms};
    if (changed) return KnownHostMatch{S::Changed, *changed, other_algorithms};
    return KnownHostMatch{S::NotFound, 0, other_algorithms};
}

// Keys come back in file order, duplicates included. One undecodable key for the name gives an
// error in place of a partial list.
std::expected<std::vector<RecordedHostKey>, KnownHostsError> recorded_host_keys(std::string_view content,
                                                                                const std::filesystem::path& path,
                                                                                std::string_view name) {
    std::vector<RecordedHostKey> keys;
    std::optional<std::size_t> undecodable;
    for_each_known_hosts_entry(content, [&](std::size_t number, std::string_view, const KnownHostsEntry& entry) {
        if (undecodable || !records_key_for(entry, name)) return;
        auto recorded = PublicKey::from_openssh(entry.algorithm, entry.base64);
        if (!recorded) {
            undecodable = number;
            return;
        }
        keys.push_back({number, std::move(*recorded)});
    });
    if (undecodable) return std::unexpected(KnownHostsError::undecodable_key(path, *undecodable));
    return keys;
}

std::string without_host_entries(std::string_view content, std::string_view name) {
    std::string kept;
    kept.reserve(content.size());
    // Each line is a view into the content without its line feed, so a line that stops exactly
    // here had none. Removing "b" from "a\nb" leaves "a\n".
    const char* const end = content.data() + content.size();
    for_each_known_hosts_line(content, [&](std::size_t, std::string_view line, const KnownHostsEntry* entry) {
        if (entry != nullptr && records_key_for(*entry, name)) return;
        kept.append(line);
        // Every line but an unterminated last one ends with a line feed.
        if (line.data() + line.size() != end) kept.push_back('\n');
    });
    return kept;
}

}  // namespace detail

std::expected<KnownHostMatch, KnownHostsError> check_known_host(const std::filesystem::path& path,
                                                                std::string_view host, std::uint16_t port,
                                                                const PublicKey& key) {
    auto content = detail::read_known_hosts_for_lookup(path);
    if (!content) return std::unexpected(content.error());
    return detail::match_known_host(*content, path, known_hosts_lookup_name(host, port), key);
}

std::expected<std::vector<RecordedHostKey>, KnownHostsError> list_known_host_keys(const std::filesystem::path& path,
                                                                                  std::string_view host,
                                                                                  std::uint16_t port) {
    auto content = detail::read_known_hosts_for_lookup(path);
    if (!content) return std::unexpected(content.error());
    return detail::recorded_host_keys(*content, path, known_hosts_lookup_name(host, port));
}

std::expected<void, KnownHostsError> append_known_host(const std::filesystem::path& path, std::string_view host,
                                                       std::uint16_t port, const PublicKey& key) {
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return std::unexpected(KnownHostsError::file_access(Access::Create, path.parent_path(), ec.message()));
    }
    // Opened without waiting, and only a regular file is written: a line
    // sent into a named pipe or a device would be no record at all.
    vorlinth_domain::UniqueFd owned(
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (!owned) return std::unexpected(access_failure(Access::Open, path, errno));
    const int fd = owned.get();
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the file judged is the one written,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return std::unexpected(access_failure(Access::Inspect, path, errno));
    if (!S_ISREG(info.st_mode)) {
        const vorlinth_domain::FileReadError other{
            vorlinth_domain::FileReadError::NotRegularFile{vorlinth_domain::file_kind_of(info.st_mode)}};
        return std::unexpected(KnownHostsError::file_access(Access::Open, path, other.message()));
    }
    char last = 0;
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) {
        return std::unexpected(access_failure(Access::Read, path, errno));
    }
    std::string text;
    if (last != '\n') text.push_back('\n');
    text += known_hosts_lookup_name(host, port) + " " + key.to_openssh() + "\n";
    std::string_view rest = text;
    // A short write leaves the rest for the next round, and an interrupted one is tried again.
    // With O_APPEND each write lands at the current end of the file.
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::unexpected(access_failure(Access::Write, path, errno));
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a failed write only on close, so the key counts as recorded only
    // after this succeeds.
    if (owned.close() != 0) return std::unexpected(access_failure(Access::Write, path, errno));
    return {};
}

}  // namespace vorlinth_ssh
