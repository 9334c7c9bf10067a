#pragma once

#include <cstddef>

// The one way to a session's page in the main window: every opener (the
// host drawer, the new-tab page, the monitoring pages, the session actions)
// comes here, so that each shows what the page shows for a session drawn
// elsewhere (the note of an extra workspace window or of a detached window)
// rather than the session's terminal a second time.
namespace vorlinth_desktop {

class DesktopApp;

// Makes the page of the session at `index` the current tab; nothing for an
// index past the open sessions.
void open_session_page(DesktopApp& app, std::size_t index);

}  // namespace vorlinth_desktop
