#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crypto.hpp"
#include "known_hosts_entries.hpp"
#include "text_lines.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_ssh {
namespace {

std::string errno_text(int code) {
    return IoError::from_errno(code).message();
}

bool hashed_part_matches(std::string_view part, std::string_view name) {
    if (!part.starts_with("|1|")) return false;
    part.remove_prefix(3);
    auto bar = part.find('|');
    if (bar == std::string_view::npos) return false;
    auto salt = detail::base64_decode(part.substr(0, bar));
    auto digest = detail::base64_decode(part.substr(bar + 1));
    if (!salt || !digest || digest->size() != 20) return false;
    auto expected = detail::hmac_sha1(*salt, name);
    return std::memcmp(expected.data(), digest->data(), 20) == 0;
}

std::string invalid_key_text(const std::filesystem::path& path, std::size_t line) {
    return fmt::format("{} line {} holds a key that cannot be decoded", path.string(), line);
}

}  // namespace

std::string known_hosts_lookup_name(std::string_view host, std::uint16_t port) {
    if (port == 22) return std::string(host);
    return fmt::format("[{}]:{}", host, port);
}

bool hosts_field_matches(std::string_view hosts, std::string_view name) {
    while (true) {
        auto comma = hosts.find(',');
        auto part = hosts.substr(0, comma);
        if (part == name || hashed_part_matches(part, name)) return true;
        if (comma == std::string_view::npos) return false;
        hosts.remove_prefix(comma + 1);
    }
}

std::expected<KnownHostMatch, std::string> check_known_host(const std::filesystem::path& path, std::string_view host,
                                                            std::uint16_t port, const PublicKey& key) {
    auto content = detail::read_known_hosts_text(path);
    if (!content) return std::unexpected(content.error());
    const std::string name = known_hosts_lookup_name(host, port);
    std::optional<std::size_t> found, changed, revoked;
    bool other_algorithms = false;
    std::optional<std::string> failure;
    detail::for_each_known_hosts_entry(
        *content, [&](std::size_t number, std::string_view, const detail::KnownHostsEntry& entry) {
            if (failure) return;
            if (entry.marker == "@revoked") {
                // A revoked key is refused for every host, whatever the line names.
                auto revoked_key = PublicKey::from_openssh(entry.algorithm, entry.base64);
                if (revoked_key && *revoked_key == key && !revoked) revoked = number;
                return;
            }
            if (!entry.marker.empty() || !hosts_field_matches(entry.hosts, name)) return;
            auto recorded = PublicKey::from_openssh(entry.algorithm, entry.base64);
            if (!recorded) {
                failure = invalid_key_text(path, number);
                return;
            }
            if (*recorded == key) {
                if (!found) found = number;
            } else if (recorded->algorithm() == key.algorithm()) {
                if (!changed) changed = number;
            } else {
                other_algorithms = true;
            }
        });
    if (failure) return std::unexpected(*failure);
    using S = KnownHostMatch::Status;
    if (revoked) return KnownHostMatch{S::Revoked, *revoked, other_algorithms};
    if (found) return KnownHostMatch{S::Found, *found, other_algorithms};
    if (changed) return KnownHostMatch{S::Changed, *changed, other_algorithms};
    return KnownHostMatch{S::NotFound, 0, other_algorithms};
}

std::expected<std::vector<RecordedHostKey>, std::string> list_known_host_keys(const std::filesystem::path& path,
                                                                              std::string_view host,
                                                                              std::uint16_t port) {
    auto content = detail::read_known_hosts_text(path);
    if (!content) return std::unexpected(content.error());
    const std::string name = known_hosts_lookup_name(host, port);
    std::vector<RecordedHostKey> keys;
    std::optional<std::string> failure;
    detail::for_each_known_hosts_entry(*content,
                                       [&](std::size_t number, std::string_view, const detail::KnownHostsEntry& entry) {
                                           if (failure) return;
                                           if (!entry.marker.empty() || !hosts_field_matches(entry.hosts, name)) return;
                                           auto recorded = PublicKey::from_openssh(entry.algorithm, entry.base64);
                                           if (!recorded) {
                                               failure = invalid_key_text(path, number);
                                               return;
                                           }
                                           keys.push_back({number, std::move(*recorded)});
                                       });
    if (failure) return std::unexpected(*failure);
    return keys;
}

std::expected<void, std::string> append_known_host(const std::filesystem::path& path, std::string_view host,
                                                   std::uint16_t port, const PublicKey& key) {
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return std::unexpected(fmt::format("cannot create {}: {}", path.parent_path().string(), ec.message()));
    }
    vorlinth_domain::UniqueFd owned(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (!owned) return std::unexpected(fmt::format("cannot open {}: {}", path.string(), errno_text(errno)));
    const int fd = owned.get();
    auto fail = [&](const char* what) -> std::expected<void, std::string> {
        return std::unexpected(fmt::format("cannot {} {}: {}", what, path.string(), errno_text(errno)));
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("inspect");
    char last = 0;
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1) return fail("read");
    std::string text;
    if (last != '\n') text.push_back('\n');
    text += known_hosts_lookup_name(host, port) + " " + key.to_openssh() + "\n";
    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write");
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (owned.close() != 0) {
        return std::unexpected(fmt::format("cannot write {}: {}", path.string(), errno_text(errno)));
    }
    return {};
}

}  // namespace vorlinth_ssh
