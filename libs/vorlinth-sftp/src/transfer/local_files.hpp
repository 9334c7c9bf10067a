#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <asio/awaitable.hpp>
#include <asio/any_io_executor.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

// Local file work of the transfers. Every call here blocks: the transfers
// run them through run_blocking, never on the asynchronous workers.
namespace vorlinth_sftp::detail {

template <class T>
using Local = std::expected<T, SftpError>;

// The pool the transfers hand their local file work to.
asio::thread_pool& local_file_pool();

// Runs a pool job: a throwing one is Io "background task failed".
template <class Work>
auto run_guarded(Work& work) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        return std::unexpected(
            SftpError::from_io(vorlinth_domain::IoError::custom(std::errc::io_error, "background task failed")));
    }
}

// Runs `work` (returning Local<T>) on the pool and resumes the caller on its
// own executor; a throwing job is Io "background task failed". Callers pass
// a named job: GCC 12 destroys a lambda temporary inside co_await twice.
// The caller's context is kept busy by a work count that travels with the
// result and ends on the caller's side: a count left on the pool thread
// would end after the caller resumed, possibly after its context is gone.
// The job cannot be stopped once started, so the wait is not cancellable.
template <class Work>
auto run_blocking(Work work) -> asio::awaitable<decltype(work())> {
    using Result = decltype(work());
    auto initiate = [](auto handler, Work job) {
        auto caller = asio::get_associated_executor(handler);
        asio::any_io_executor busy = asio::prefer(caller, asio::execution::outstanding_work.tracked);
        asio::any_io_executor resume = asio::prefer(caller, asio::execution::outstanding_work.untracked);
        asio::post(local_file_pool(), [job = std::move(job), handler = std::move(handler), busy = std::move(busy),
                                       resume = std::move(resume)]() mutable {
            Result result = run_guarded(job);
            asio::post(resume, [handler = std::move(handler), busy = std::move(busy),
                                result = std::move(result)]() mutable { std::move(handler)(std::move(result)); });
        });
    };
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(Result)>(initiate, asio::use_awaitable,
                                                                                          std::move(work));
}

SftpError io_error_now();

// Follows links; a missing entry (or a dangling link) is false.
Local<bool> local_exists(const std::filesystem::path& path);
// Never replaces: an existing `to` fails with EEXIST.
Local<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Replaces an existing `to` in one step.
Local<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Success also when the file is already gone.
Local<void> remove_if_present(const std::filesystem::path& path);

struct LocalSource {
    vorlinth_domain::UniqueFd fd;
    std::uint64_t size = 0;
    std::int64_t mtime_seconds = 0;
    std::uint32_t mode = 0;
};
// Opens a source file for reading, following links; SourceNotFile with
// `display` for anything but a regular file.
Local<LocalSource> open_local_source(const std::filesystem::path& path, const std::string& display);

// A new file (never an existing entry, nor through a link), mode 0600.
Local<vorlinth_domain::UniqueFd> create_partial(const std::filesystem::path& path);
// The outcome of opening a kept partial: absent, refused, or open.
struct KeptPartial {
    bool present = false;
    vorlinth_domain::UniqueFd fd;
    std::uint64_t size = 0;
};
// Opens a kept partial for writing without following a link, and checks it
// through its descriptor: a link, a folder, anything but a regular file, or
// one longer than `limit` is InvalidResumePartial and stays as it was.
Local<KeptPartial> open_kept_partial(const std::filesystem::path& path, std::uint64_t limit);

Local<void> write_all_at(int fd, std::string_view data, std::uint64_t offset);
// Up to `length` bytes at `offset`, behind `room` spare bytes, in `into`'s
// memory; fewer only at the end of the file.
Local<std::string> read_at(int fd, std::uint64_t offset, std::size_t length, std::size_t room = 0,
                           std::string into = {});
// Up to `length` bytes at `offset` in pieces of `chunk` bytes, each behind
// `room` spare bytes and in the memory of one of `spares` while they last;
// empty at the end of the file.
Local<std::vector<std::string>> read_chunks_at(int fd, std::uint64_t offset, std::size_t length, std::size_t chunk,
                                               std::size_t room = 0, std::vector<std::string> spares = {});
Local<void> sync_file(int fd);
Local<void> set_mode(int fd, std::uint32_t mode);
// A downloaded file complete: its mode set, then synced to stable storage.
Local<void> finish_local_file(int fd, std::uint32_t mode);

}  // namespace vorlinth_sftp::detail
