// The data file's saves, written by the store's writer thread, as the frame
// sees them: started at the end of the frame, taken in at the next.
#include <fmt/format.h>

#include <cstdio>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {

void DesktopApp::take_in_saves(ui_toolkit::Ui& ui) {
    if (!store) return;
    const auto& handle = store->handle();
    if (!save_waker_set_) {
        // Held weakly: the writer may outlive the window.
        vorlinth_storage::set_background_save_waker(handle, [signal = ui.ctx().repaint_handle()] {
            if (auto alive = signal.lock()) alive->request();
        });
        save_waker_set_ = true;
    }
    std::optional<vorlinth_storage::StorageError> failure;
    std::optional<vorlinth_storage::WrittenFileState> written;
    for (auto& outcome : vorlinth_storage::take_background_save_outcomes(handle)) {
        saves_ended_ = outcome.save;
        written = outcome.file;
        if (!outcome.result && !failure) failure = std::move(outcome.result.error());
    }
    if (failure) {
        held_status_.reset();
        set_status(vorlinth_i18n::user_error_text(vorlinth_vault_service::VaultError(std::move(*failure))), true);
        // The lists showed what was not saved.
        refresh_vault_view();
        return;
    }
    // The watch knows the file our last write left, as it stood right after
    // the write: a later write by anyone still differs from it. A write not
    // seen settled, or one holding a change the lists do not show yet,
    // leaves the stamp as it was, so the watch reads the file. The last
    // write is the one every queued save has ended with: the writer still
    // counts as busy for a moment after it hands the outcomes over, and no
    // outcome would come again to set the stamp.
    const bool last_write = saves_ended_ == vorlinth_storage::background_saves_queued(handle);
    if (written && saves_ended_ <= lists_cover_save_ && last_write)
        file_stamp = FileStamp{
            .modified = written->modified, .device = written->device, .inode = written->inode, .size = written->size};
    if (held_status_ && saves_ended_ >= held_status_->after_save) {
        set_status(std::move(held_status_->text), false);
        held_status_.reset();
    }
}

bool DesktopApp::hold_status_for_saves() {
    if (!store || !status_message || status_is_error) return false;
    const std::uint64_t queued = vorlinth_storage::background_saves_queued(store->handle());
    if (queued <= saves_ended_) return false;
    held_status_ = HeldStatus{std::move(*status_message), queued};
    status_message.reset();
    return true;
}

bool DesktopApp::saves_unsettled() const {
    if (held_status_) return true;
    if (!store) return false;
    return vorlinth_storage::background_saves_pending(store->handle()) ||
           vorlinth_storage::background_saves_queued(store->handle()) > saves_ended_;
}

void DesktopApp::settle_saves(ui_toolkit::Ui& ui) {
    if (!store) return;
    vorlinth_storage::wait_for_background_saves(store->handle());
    take_in_saves(ui);
}

void DesktopApp::start_saves() {
    if (store) vorlinth_storage::start_background_saves(store->handle());
}

void DesktopApp::wait_for_saves() {
    if (!store) return;
    vorlinth_storage::wait_for_background_saves(store->handle());
    // The window is gone: a failure can only be told on the terminal.
    for (const auto& outcome : vorlinth_storage::take_background_save_outcomes(store->handle())) {
        if (!outcome.result) fmt::print(stderr, "data file not saved: {}\n", outcome.result.error().message());
    }
}

}  // namespace vorlinth_desktop
