#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "vorlinth_domain/uuid.hpp"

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
    // The same, then the add action of that library section (a credential,
    // a rule, a snippet, a known_hosts import).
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
    // The snippet editor on a new snippet of the subject's texts, on the
    // snippet the subject names, or on a new snippet of a terminal's text
    // (the subject's script, its first line the name).
    NewSnippet = 25,
    EditSnippet = 26,
    SnippetFromText = 27,
    // The known_hosts import with an empty path.
    ImportKnownHosts = 28,
};

// A new snippet's texts.
struct SnippetTexts {
    std::string name{};
    std::string description{};
    std::string script{};
    friend bool operator==(const SnippetTexts&, const SnippetTexts&) = default;
};

// What a command works on beyond its value byte: nothing, a record's id or
// a new snippet's texts.
using AppCommandSubject = std::variant<std::monostate, vorlinth_domain::Uuid, SnippetTexts>;

// A command chosen during a frame (by the top menu, the palette or a page
// that asks for another's dialog), run on the application state at one
// step of the frame: after the pages are drawn, before the dialogs.
struct QueuedAppCommand {
    AppCommand command = AppCommand::NewHost;
    std::uint8_t value = 0;
    AppCommandSubject subject{};
    friend bool operator==(const QueuedAppCommand&, const QueuedAppCommand&) = default;
};

}  // namespace vorlinth_desktop
