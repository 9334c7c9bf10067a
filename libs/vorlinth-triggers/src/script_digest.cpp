#include "vorlinth_triggers/script_digest.hpp"

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <utility>

#include "capped_fd_read.hpp"
#include "kestrune_update/sha256.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_triggers {

namespace {

struct OpenScriptFile {
    vorlinth_domain::UniqueFd fd;
    struct stat info {};
};

// Never blocks: a FIFO without a writer opens at once with O_NONBLOCK, and
// anything but a regular file is refused before a byte is read.
std::expected<OpenScriptFile, std::string> open_script_file(const std::filesystem::path& path) {
    auto opened = vorlinth_domain::open_regular_file(path);
    if (!opened) {
        if (opened.error().not_regular_kind()) return std::unexpected(std::string("not a regular file"));
        return std::unexpected(opened.error().message());
    }
    return OpenScriptFile{std::move(opened->fd), opened->status};
}

std::expected<std::string, std::string> digest_open_script(OpenScriptFile file) {
    auto digest = kestrune_update::sha256::digest_reader(std::move(file.fd));
    if (!digest) return std::unexpected(digest.error().message());
    return std::move(digest->hex);
}

// The whole file into memory, refusing one over the limit before a byte is
// read and catching one that grows while it is read.
std::expected<ScriptContent, ScriptFileError> read_open_script(OpenScriptFile file) {
    const auto too_large = [] {
        return ScriptFileError{.problem = ScriptFileProblem::TooLarge,
                               .reason = "larger than " + std::to_string(kScriptMaxBytes) + " bytes"};
    };
    if (static_cast<std::uint64_t>(file.info.st_size) > kScriptMaxBytes) return std::unexpected(too_large());
    auto bytes = read_fd_capped(file.fd.get(), kScriptMaxBytes, static_cast<std::size_t>(file.info.st_size));
    if (!bytes) {
        if (!bytes.error().os_error) return std::unexpected(too_large());
        return std::unexpected(
            ScriptFileError{.problem = ScriptFileProblem::Unreadable,
                            .reason = vorlinth_domain::IoError::from_errno(*bytes.error().os_error).message()});
    }
    ScriptContent content;
    content.bytes = std::move(*bytes);
    kestrune_update::Sha256 hash;
    hash.update(std::string_view(content.bytes));
    content.sha256 = std::move(hash).finalize_hex();
    return content;
}

std::int64_t script_digest_nanos(const struct timespec& at) {
    return static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

// File times tick in steps of a few milliseconds: a file written again with
// the same size right after it was hashed could keep all its times. Like
// git's racy-clean rule, a file changed within the settling time (two
// seconds unless a test says otherwise) is hashed but not remembered.
bool script_changed_too_recently(const struct stat& info, std::chrono::nanoseconds settle) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t recent = script_digest_nanos(now) - static_cast<std::int64_t>(settle.count());
    return script_digest_nanos(info.st_mtim) >= recent || script_digest_nanos(info.st_ctim) >= recent;
}

}  // namespace

std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path) {
    auto file = open_script_file(path);
    if (!file) return std::unexpected(std::move(file).error());
    return digest_open_script(std::move(*file));
}

std::expected<ScriptContent, ScriptFileError> read_script_content(const std::filesystem::path& path) {
    auto file = open_script_file(path);
    if (!file)
        return std::unexpected(
            ScriptFileError{.problem = ScriptFileProblem::Unreadable, .reason = std::move(file).error()});
    return read_open_script(std::move(*file));
}

namespace {

// The change time too: it moves with every write, and no one can set it
// back the way a modification time can be.
auto script_file_key(const struct stat& info) {
    return std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        static_cast<std::uint64_t>(info.st_size), script_digest_nanos(info.st_mtim), script_digest_nanos(info.st_ctim)};
}

}  // namespace

std::expected<std::shared_ptr<const ScriptContent>, ScriptFileError> ScriptDigests::content(
    const std::filesystem::path& path) {
    auto file = open_script_file(path);
    if (!file)
        return std::unexpected(
            ScriptFileError{.problem = ScriptFileProblem::Unreadable, .reason = std::move(file).error()});
    const Key key = script_file_key(file->info);
    if (const auto found = contents_.find(key); found != contents_.end()) return found->second;
    const bool remember = !script_changed_too_recently(file->info, settle_);
    ++contents_read_;
    auto read = read_open_script(std::move(*file));
    if (!read) return std::unexpected(std::move(read).error());
    auto shared = std::make_shared<const ScriptContent>(std::move(*read));
    if (remember) {
        if (contents_.size() >= kRememberedContents) contents_.clear();
        contents_.emplace(key, shared);
    }
    return shared;
}

std::expected<std::string, std::string> ScriptDigests::digest(const std::filesystem::path& path) {
    auto file = open_script_file(path);
    if (!file) return std::unexpected(std::move(file).error());
    const Key key = script_file_key(file->info);
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    const bool remember = !script_changed_too_recently(file->info, settle_);
    ++contents_read_;
    auto digest = digest_open_script(std::move(*file));
    if (!digest || !remember) return digest;
    if (known_.size() >= kRemembered) known_.clear();
    known_.emplace(key, *digest);
    return digest;
}

}  // namespace vorlinth_triggers
