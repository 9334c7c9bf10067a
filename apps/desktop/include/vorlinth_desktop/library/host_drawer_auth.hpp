#pragma once

#include <string>

#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/host_records.hpp"

namespace vorlinth_desktop {

// How the drawer names a login: the text (translated) and its icon.
struct LoginLine {
    std::string text{};
    kestrune_ui_kit::Icon icon = kestrune_ui_kit::Icon::Lock;
    friend bool operator==(const LoginLine&, const LoginLine&) = default;
};

// The host drawer's "인증" section: the heading, the login's icon and text,
// and for a password login the note that the credentials are kept in the
// system's keychain.
void host_drawer_auth_section(ui_toolkit::Ui& ui, const LoginLine& line,
                              const vorlinth_domain::HostAuthentication& login,
                              const kestrune_ui_kit::Palette& palette);

}  // namespace vorlinth_desktop
