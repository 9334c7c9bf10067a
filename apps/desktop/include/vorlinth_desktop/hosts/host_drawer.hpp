#pragma once

#include <span>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/host_drawer_parts.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_sessions/terminal_session.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The side panel beside the hosts screen: the selected host at a glance,
// its tags (written back at once) and open sessions, and "연결" at its foot.
namespace vorlinth_desktop {

class DesktopApp;

// How the drawer names a login: the text (translated) and its icon.
struct LoginLine {
    std::string text{};
    vorlinth_app_widgets::AppIcon icon = vorlinth_app_widgets::AppIcon::Lock;
    friend bool operator==(const LoginLine&, const LoginLine&) = default;
};

// The login's text and icon; an identity login names its identity, or
// "(삭제된 키)" when the list no longer has it.
LoginLine host_login_line(const vorlinth_domain::HostAuthentication& login,
                          std::span<const vorlinth_domain::Identity> identities);

// The login the host connects with: the resolved host's (its group's
// inherited identity applied) when a data file is open and resolves it,
// else the host's own.
vorlinth_domain::HostAuthentication drawer_effective_login(const vorlinth_vault_service::VaultService* store,
                                                           const vorlinth_domain::Host& host);

// The host's sessions in the list's order; one can be disconnected while it
// is connecting or connected and still has its worker.
std::vector<OpenSessionRow> host_open_session_rows(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                                   const vorlinth_domain::Uuid& host);

// The drawer for `selected_host` in `ui`'s region; nothing when none is
// selected or the host is gone from the in-memory list.
void host_drawer(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
