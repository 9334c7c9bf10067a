#include "vorlinth_triggers/script_digest.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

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

std::expected<std::string, std::string> ScriptDigests::digest(const std::filesystem::path& path) {
    auto file = open_script_file(path);
    if (!file) return std::unexpected(std::move(file).error());
    // The change time too: it moves with every write, and no one can set it
    // back the way a modification time can be.
    const Key key{static_cast<std::uint64_t>(file->info.st_dev), static_cast<std::uint64_t>(file->info.st_ino),
                  static_cast<std::uint64_t>(file->info.st_size), script_digest_nanos(file->info.st_mtim),
                  script_digest_nanos(file->info.st_ctim)};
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
