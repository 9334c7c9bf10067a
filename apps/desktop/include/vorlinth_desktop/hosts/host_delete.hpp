#pragma once
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// A host the user asked to delete, with the error of the last failed try.
struct HostDeleteRequest {
    vorlinth_domain::Uuid host_id{};
    std::optional<std::string> error{};
};

// Asks to delete a loaded host; nothing when another dialog is open or the
// host is not loaded. Whether the question was put.
bool request_host_delete(DesktopApp& app, const vorlinth_domain::Uuid& host);

// The confirmation's frame while a request is pending: deletes on "삭제",
// keeps the dialog with the error on a failure, drops it on "취소" or Esc.
void show_host_delete_confirm(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
