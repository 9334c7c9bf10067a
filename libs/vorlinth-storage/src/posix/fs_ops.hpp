#pragma once

#include <sys/stat.h>

#include <expected>
#include <filesystem>
#include <string_view>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_storage/storage_error.hpp"

// Small POSIX building blocks shared by the storage primitives.
namespace vorlinth_storage::detail {

// Creates `folder` and every missing ancestor with mode 0700.
std::expected<void, StorageError> create_folders(const std::filesystem::path& folder);

// Flushes a folder's entries (a rename is durable only once its folder is).
std::expected<void, StorageError> sync_folder(const std::filesystem::path& folder);

// Writes all of `size` bytes, retrying short writes and interruptions.
bool write_all(int fd, const char* data, std::size_t size);

// Whether `name` has the form of our temporary files: ".tmp" and six ASCII
// letters or digits.
bool is_temp_file_name(std::string_view name);

// Makes `destination` a further name of the file `source` names, replacing
// what stood there atomically (a link under a temporary name renamed over
// it), with the file's content and the folder flushed. False, with nothing
// changed, where the folder takes no hard links (some network and FAT mounts).
std::expected<bool, StorageError> link_atomic(const std::filesystem::path& source,
                                              const std::filesystem::path& destination);

// Gives a new file (`fd`, about to replace `target`) the owner and group of
// the file it replaces, `previous`. An owner the process may not give is a
// refusal naming the target, so that a save never takes a file from its
// owner; a group that cannot be kept is let go, since stored files are
// private to their owner.
std::expected<void, StorageError> keep_owner(int fd, const struct stat& previous, const std::filesystem::path& target);

// Whether a commit may replace an existing target.
enum class Replace : bool { Never, Existing };

// A new, private temporary file in `folder`, removed again unless committed.
// It stays locked (flock) while it is open, so that the clean-up of files
// left by killed saves can tell it is in use.
class TempFile {
public:
    static std::expected<TempFile, StorageError> create(const std::filesystem::path& folder);
    TempFile(TempFile&&) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Flushes the content to the device, renames the file over `target`
    // (whose owner the new file takes, see `keep_owner`), closes it and
    // flushes the folder. With `Replace::Never` an existing
    // target fails the commit with `Io` (file exists) and stays as it was.
    std::expected<void, StorageError> commit(const std::filesystem::path& target, Replace replace = Replace::Existing);

private:
    TempFile(vorlinth_domain::UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}
    vorlinth_domain::UniqueFd fd_;
    std::filesystem::path path_;
    bool committed_ = false;
};

}  // namespace vorlinth_storage::detail
