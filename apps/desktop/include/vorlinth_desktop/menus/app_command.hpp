#pragma once

#include <cstdint>

namespace vorlinth_desktop {

// The application commands the command palette and the top menu share.
// The numbering is stable: the palette hands a command back as this byte
// and a value byte.
enum class AppCommand : std::uint8_t {
    NewHost = 0,
    NewTab = 1,
    CloseTab = 2,
    NextTab = 3,
    PreviousTab = 4,
    // The value is the `VaultSection` to show.
    GoToSection = 5,
    GoToSectionImportKnownHosts = 6,
    NewGroup = 7,
    Sftp = 8,
    DetailsDrawer = 9,
    Sidebar = 10,
    Settings = 11,
    ShortcutHelp = 12,
    CheckForUpdates = 13,
    AutoUpdateCheck = 14,
    Notices = 15,
    About = 16,
    SwitchTheme = 17,
    LockNow = 18,
    SceneInWorkspace = 19,
    ScreenSaver = 20,
    ZoomIn = 21,
    ZoomOut = 22,
    ZoomReset = 23,
    Quit = 24,
};

// A command chosen during a frame (by the top menu or the palette), run on
// the application state before the frame ends.
struct QueuedAppCommand {
    AppCommand command = AppCommand::NewHost;
    std::uint8_t value = 0;
    friend bool operator==(const QueuedAppCommand&, const QueuedAppCommand&) = default;
};

}  // namespace vorlinth_desktop
