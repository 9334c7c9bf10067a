/*
 * Forwards background-save calls to the writer in the handle's slot, which copies of the handle
 * share. Until `save_in_background` installs one, the other calls do nothing or report no saves.
 * They fetch a shared pointer first, so the slot's mutex is free while the writer works.
 */
#include "vorlinth_storage/background_saves.hpp"

#include <memory>
#include <utility>

#include "background_writer.hpp"

namespace vorlinth_storage {

void save_in_background(const VaultHandle& handle) {
    handle.install_background_writer([&] {
        return std::make_shared<detail::BackgroundWriter>(handle.path(), handle.shared_parsed_copy());
    });
}

void start_background_saves(const VaultHandle& handle) {
    if (auto writer = handle.background_writer()) writer->start();
}

void wait_for_background_saves(const VaultHandle& handle) {
    // Also lets the saves queued so far start at once, so no earlier start is needed.
    if (auto writer = handle.background_writer()) writer->wait();
}

bool background_saves_pending(const VaultHandle& handle) {
    auto writer = handle.background_writer();
    return writer && writer->pending();
}

std::uint64_t background_saves_queued(const VaultHandle& handle) {
    auto writer = handle.background_writer();
    return writer ? writer->queued() : 0;
}

std::vector<BackgroundSaveOutcome> take_background_save_outcomes(const VaultHandle& handle) {
    auto writer = handle.background_writer();
    return writer ? writer->take_outcomes() : std::vector<BackgroundSaveOutcome>{};
}

void set_background_save_waker(const VaultHandle& handle, std::function<void()> waker) {
    // Without a writer the waker is dropped, not kept for a later one.
    if (auto writer = handle.background_writer()) writer->set_waker(std::move(waker));
}

}  // namespace vorlinth_storage
