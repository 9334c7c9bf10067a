#pragma once
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"

namespace vorlinth_app_widgets {

// The host drawer's "인증" section: the heading, one line of the login
// method's icon and text (worded by the drawer), and for a stored password
// (`kind` 0 of the host's authentication: password, askPassword,
// keyboardInteractive, agent, securityKey, identity) the note that the
// secret is kept in the system's credential store.
void host_auth_section(ui_toolkit::Ui& ui, std::string_view text, AppIcon icon,
                       const kestrune_ui_kit::Palette& palette, std::uint8_t kind);

}  // namespace vorlinth_app_widgets
