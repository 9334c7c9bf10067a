#include "vorlinth_sftp/partial_names.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sftp {

namespace {

// The longest prefix of `name` of at most `room` bytes that ends on a UTF-8
// boundary.
std::string_view utf8_prefix(std::string_view name, std::size_t room) {
    if (name.size() <= room) return name;
    std::size_t end = 0;
    while (end < name.size()) {
        const auto step = vorlinth_domain::next_utf8(name, end);
        if (end + step.length > room) break;
        end += step.length;
    }
    return name.substr(0, end);
}

// `prefix` + `name` + `suffix`, with `name` shortened so the whole fits in
// one file name.
std::string fitted_name(std::string_view prefix, std::string_view name, std::string_view suffix) {
    const std::size_t fixed = prefix.size() + suffix.size();
    const std::size_t room = fixed < MAX_NAME_BYTES ? MAX_NAME_BYTES - fixed : 0;
    return fmt::format("{}{}{}", prefix, utf8_prefix(name, room), suffix);
}

// A remote path with its final component fitted.
std::string fitted_remote(std::string_view path, std::string_view suffix) {
    const auto slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(0, start)) + fitted_name("", path.substr(start), suffix);
}

std::expected<std::filesystem::path, SftpError> fitted_local(const std::filesystem::path& destination,
                                                             std::string_view suffix) {
    const std::string name = local_final_name(destination);
    if (name.empty()) return std::unexpected(SftpError::invalid_path(destination.string()));
    return local_parent(destination) / fitted_name(".", name, suffix);
}

std::string random_suffix(std::string_view operation) {
    return fmt::format(".kestrune-{}-{}.part", operation, vorlinth_domain::Uuid::new_v4().hyphenated());
}

std::string resumable_suffix(std::string_view operation, const ResumeToken& token, std::uint64_t size,
                             std::uint64_t mtime) {
    return fmt::format(".kestrune-{}-{}-{}-{}.part", operation, token.hyphenated(), size, mtime);
}

std::string directory_suffix(std::string_view operation, const ResumeToken& token, std::uint64_t fingerprint) {
    return fmt::format(".kestrune-{}-{}-{:016x}.part", operation, token.hyphenated(), fingerprint);
}

}  // namespace

std::string partial_file_name(std::string_view path, std::string_view operation) {
    return fitted_remote(path, random_suffix(operation));
}

std::string resumable_partial_file_name(std::string_view path, std::string_view operation, const ResumeToken& token,
                                        std::uint64_t size, std::uint64_t mtime) {
    return fitted_remote(path, resumable_suffix(operation, token, size, mtime));
}

std::expected<std::filesystem::path, SftpError> local_partial_path(const std::filesystem::path& destination,
                                                                   std::string_view operation) {
    return fitted_local(destination, random_suffix(operation));
}

std::expected<std::filesystem::path, SftpError> local_resumable_partial_path(const std::filesystem::path& destination,
                                                                             std::string_view operation,
                                                                             const ResumeToken& token,
                                                                             std::uint64_t size, std::uint64_t mtime) {
    return fitted_local(destination, resumable_suffix(operation, token, size, mtime));
}

std::string resumable_directory_partial_name(std::string_view path, std::string_view operation,
                                             const ResumeToken& token, std::uint64_t fingerprint) {
    return fitted_remote(path, directory_suffix(operation, token, fingerprint));
}

std::expected<std::filesystem::path, SftpError> local_resumable_directory_partial_path(
    const std::filesystem::path& destination, std::string_view operation, const ResumeToken& token,
    std::uint64_t fingerprint) {
    return fitted_local(destination, directory_suffix(operation, token, fingerprint));
}

std::string keep_both_candidate_name(std::string_view name, std::uint32_t n) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return fmt::format("{} ({})", name, n);
    // A trailing dot is no extension: "notes." gives "notes (1)".
    if (dot + 1 == name.size()) return fmt::format("{} ({})", name.substr(0, dot), n);
    return fmt::format("{} ({}){}", name.substr(0, dot), n, name.substr(dot));
}

std::string local_final_name(const std::filesystem::path& path) {
    const auto name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return {};
    return vorlinth_domain::lossy_utf8(name);
}

std::filesystem::path local_parent(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

}  // namespace vorlinth_sftp
