/*
 * Makes a session the current tab, ignoring an index past the end of the session list.
 */
#include "vorlinth_desktop/sessions/session_page.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {

void open_session_page(DesktopApp& app, std::size_t index) {
    if (index >= app.session_registry.sessions.size()) return;
    app.current_tab = DesktopTab{DesktopTab::Session{index}};
}

}  // namespace vorlinth_desktop
