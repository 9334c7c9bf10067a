#include "vorlinth_sftp/partial_names.hpp"

#include <fmt/format.h>

#include <utility>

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

// `prefix` + `name`, with `name` shortened so that a suffix of
// `suffix_size` bytes still fits in one file name.
std::string fitted_start(std::string_view prefix, std::string_view name, std::size_t suffix_size) {
    const std::size_t fixed = prefix.size() + suffix_size;
    const std::size_t room = fixed < MAX_NAME_BYTES ? MAX_NAME_BYTES - fixed : 0;
    return fmt::format("{}{}", prefix, utf8_prefix(name, room));
}

// `prefix` + `name` + `suffix`, with `name` shortened so the whole fits in
// one file name.
std::string fitted_name(std::string_view prefix, std::string_view name, std::string_view suffix) {
    return fitted_start(prefix, name, suffix.size()) + std::string(suffix);
}

// The folder part of a remote path (up to its last "/") and its final name.
std::pair<std::string_view, std::string_view> split_last(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return {path.substr(0, start), path.substr(start)};
}

// A remote path with its final component fitted.
std::string fitted_remote(std::string_view path, std::string_view suffix) {
    const auto [folder, name] = split_last(path);
    return std::string(folder) + fitted_name("", name, suffix);
}

// The destination's final name; InvalidPath when it has none.
std::expected<std::string, SftpError> named(const std::filesystem::path& destination) {
    std::string name = local_final_name(destination);
    if (name.empty()) return std::unexpected(SftpError::invalid_path(destination.string(), PathRule::NoFileName));
    return name;
}

std::expected<std::filesystem::path, SftpError> fitted_local(const std::filesystem::path& destination,
                                                             std::string_view suffix) {
    auto name = named(destination);
    if (!name) return std::unexpected(name.error());
    return local_parent(destination) / fitted_name(".", *name, suffix);
}

// A random partial's name: a start that depends on the name and the
// operation alone, then a fresh identifier. Both halves are made here, so
// that the start a tree looks for is always the one the name has.
constexpr std::string_view PART_ENDING = ".part";
constexpr std::size_t RANDOM_ID_SIZE = 36;

std::string random_start(std::string_view dot, std::string_view name, std::string_view operation) {
    const std::string marker = fmt::format(".kestrune-{}-", operation);
    return fitted_start(dot, name, marker.size() + RANDOM_ID_SIZE + PART_ENDING.size()) + marker;
}

std::string random_end() {
    return vorlinth_domain::Uuid::new_v4().hyphenated() + std::string(PART_ENDING);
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
    const auto [folder, name] = split_last(path);
    return std::string(folder) + partial_file_prefix(name, operation) + random_end();
}

std::string partial_file_prefix(std::string_view name, std::string_view operation) {
    return random_start("", name, operation);
}

std::string local_partial_prefix(std::string_view name, std::string_view operation) {
    return random_start(".", name, operation);
}

std::string resumable_partial_file_name(std::string_view path, std::string_view operation, const ResumeToken& token,
                                        std::uint64_t size, std::uint64_t mtime) {
    return fitted_remote(path, resumable_suffix(operation, token, size, mtime));
}

std::expected<std::filesystem::path, SftpError> local_partial_path(const std::filesystem::path& destination,
                                                                   std::string_view operation) {
    auto name = named(destination);
    if (!name) return std::unexpected(name.error());
    return local_parent(destination) / (local_partial_prefix(*name, operation) + random_end());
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
