#pragma once

#include <cstddef>

// The one way to a session's page in the main window: every opener (the
// host drawer, the new-tab page, the monitoring pages, the session actions)
// comes here and only makes the page current; the content router then draws
// the note of an extra workspace window or of a detached window for a
// session drawn elsewhere, rather than the session's terminal a second time.
namespace vorlinth_desktop {

class DesktopApp;

// Makes the page of the session at `index` the current tab; nothing for an
// index past the open sessions.
void open_session_page(DesktopApp& app, std::size_t index);

}  // namespace vorlinth_desktop
