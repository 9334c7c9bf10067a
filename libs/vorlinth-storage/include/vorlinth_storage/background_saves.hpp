#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_storage/vault_handle.hpp"

// Saves of the data file written on a thread of their own, for a program
// that must not wait for a large file to be serialised, written and flushed
// (the desktop, whose frame would stop). Once a handle saves in the
// background (every copy of it does), each save through it still runs the
// save check and takes the vault lock on the calling thread, and the data
// set becomes the handle's kept one at once, so every load through the
// handle sees it; the file is written later, in the order of the saves, and
// the lock stays taken until it is. Saves queued before the writer starts
// are written once, as the latest of them.
//
// The writer runs the load checks before it writes, keeps the backup rules
// and replaces the file atomically, as the saves on the calling thread do.
// A write that fails drops the kept data set (the next load reads the file
// again), fails every save queued up to then with the write's error, and
// refuses any later save of a data set loaded before the failure.
//
// A load through any other handle in this process waits for the writer
// first, and one in another program waits for the lock: what a save queued
// before a read stands for is what the read sees.
namespace vorlinth_storage {

// The data file as a write left it, seen under the lock once the file
// system's clock had passed the write: any later write of the file, by
// another program too, changes at least one of these.
struct WrittenFileState {
    std::filesystem::file_time_type modified{};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    friend bool operator==(const WrittenFileState&, const WrittenFileState&) = default;
};

// How one save ended on the writer, told once.
struct BackgroundSaveOutcome {
    // The save's number among the handle's background saves, from 1.
    std::uint64_t save = 0;
    StorageResult<void> result;
    // The file this save's write left; none when the write failed, or when
    // the file could not be seen settled (then a later write might leave
    // the same state, and a watch must read the file again).
    std::optional<WrittenFileState> file;
};

// How long queued saves wait for `start_background_saves` before the writer
// starts on them anyway.
inline constexpr std::chrono::milliseconds kBackgroundSaveDelay{100};

// Makes the handle's saves background saves from now on. Calling it again
// changes nothing.
void save_in_background(const VaultHandle& handle);

// Lets the writer start on the saves queued so far (a frame's saves are
// written together when the frame ends).
void start_background_saves(const VaultHandle& handle);

// Starts the writer and waits until every save queued so far has been
// written (or has failed). Never call it while holding a borrowed data set
// of the handle: the writer waits for that data set to come back.
void wait_for_background_saves(const VaultHandle& handle);

// Whether saves are queued or being written.
bool background_saves_pending(const VaultHandle& handle);

// The number of the handle's last background save so far (0: none).
std::uint64_t background_saves_queued(const VaultHandle& handle);

// The outcomes of the saves written since the last call, in order.
std::vector<BackgroundSaveOutcome> take_background_save_outcomes(const VaultHandle& handle);

// Called on the writer's thread after outcomes are ready (the desktop asks
// for a frame). Replaces any earlier one.
void set_background_save_waker(const VaultHandle& handle, std::function<void()> waker);

}  // namespace vorlinth_storage
