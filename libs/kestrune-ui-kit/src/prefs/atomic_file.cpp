/*
 * Replaces a file as a whole by writing the new bytes to a temporary file in the same folder and
 * renaming it over the target. The name search is kept apart from the creation:
 * create_unique_temporary draws names and the callback it is given tries to create each one,
 * reporting an errno. The order is write, sync, close, rename, then sync of the folder, and each
 * of the steps up to the rename runs only if the one before succeeded. A failure up to the rename
 * removes the temporary file and leaves the target as it was.
 */
#include "atomic_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view atomic_file_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int atomic_file_attempts = 65536;

std::uint64_t atomic_file_system_seed() {
    std::uint64_t seed = 0;
    // A failed or short read falls back to the clock, so a seed is produced in either case.
    if (::getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed))
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return seed;
}

// One generator per thread, so drawing names needs no lock. Process id and time go into the seed
// so that processes started together tend to draw different names.
std::mt19937_64& atomic_file_generator() {
    thread_local std::mt19937_64 generator(
        static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

std::expected<void, Error> atomic_file_write_all(int fd, std::string_view bytes, const fs::path& where) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(atomic_file_os_error(errno, where.string()));
        }
        // A write may take only part of the bytes; the rest goes into the next round.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

std::expected<fs::path, Error> create_unique_temporary(const fs::path& folder,
                                                       const std::function<int(const fs::path&)>& create) {
    auto& generator = atomic_file_generator();
    // Both bounds are inclusive, hence the size minus one.
    std::uniform_int_distribution<std::size_t> pick(0, atomic_file_alphabet.size() - 1);
    for (int attempt = 0; attempt < atomic_file_attempts; ++attempt) {
        // Names that keep colliding hint at a generator in step with
        // another process's: take fresh randomness from the system.
        if (attempt == 3) generator.seed(atomic_file_system_seed());
        std::string name = ".tmp";
        for (int i = 0; i < 6; ++i)
            name += atomic_file_alphabet[pick(generator)];
        const fs::path candidate = folder / name;
        // The callback must test and create in one step, as O_EXCL does below. A separate
        // existence check would let another process take the name in between.
        const int code = create(candidate);
        if (code == 0) return candidate;
        // Only a taken name is worth another draw; an error such as a missing folder would come
        // back for the next name too.
        if (code != EEXIST) return std::unexpected(atomic_file_os_error(code, candidate.string()));
    }
    return std::unexpected(
        Error{Error::Preferences{Error::Preferences::Category::AlreadyExists, "too many temporary files exist"}});
}

std::expected<void, Error> write_file_atomically(const fs::path& target, std::string_view bytes) {
    const fs::path parent = target.parent_path();
    // A bare file name has an empty parent and is refused before anything is created.
    if (parent.empty())
        return std::unexpected(
            Error{Error::Preferences{Error::Preferences::Category::InvalidData, "Invalid theme package"}});
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return std::unexpected(atomic_file_os_error(ec.value(), parent.string()));
    // Declared outside the callback so that the descriptor of the successful attempt outlives it
    // and the bytes go to that very file.
    vorlinth_domain::UniqueFd file;
    auto tmp = create_unique_temporary(parent, [&](const fs::path& candidate) {
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return errno;
        file = vorlinth_domain::UniqueFd(fd);
        return 0;
    });
    if (!tmp) return std::unexpected(tmp.error());
    auto written = atomic_file_write_all(file.get(), bytes, *tmp);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an empty or partial file.
    if (written && ::fsync(file.get()) != 0) written = std::unexpected(atomic_file_os_error(errno, tmp->string()));
    // A failed close can mean lost bytes: the rename would put them in place.
    if (written && file.close() != 0) written = std::unexpected(atomic_file_os_error(errno, tmp->string()));
    // Source and target share a folder, so the rename stays within it and swaps the name in one
    // step: a reader opens either the old file or the new one.
    if (written && ::rename(tmp->c_str(), target.c_str()) != 0)
        written = std::unexpected(atomic_file_os_error(errno, target.string()));
    if (!written) {
        std::error_code ignored;
        // The clean-up has its own error code, so the caller still gets the error that stopped the
        // write.
        fs::remove(*tmp, ignored);
        return written;
    }
    // The rename itself must survive a crash too: a record reported stored
    // is on the disk.
    const vorlinth_domain::UniqueFd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
    return {};
}

}  // namespace kestrune_ui_kit
