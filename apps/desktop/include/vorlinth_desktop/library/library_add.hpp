#pragma once

// The add action of the library page in view: what the palette's create
// commands open after showing their section.
namespace vorlinth_desktop {

class DesktopApp;

// By the vault section shown: the keychain opens a new credential, port
// forwarding a new rule, snippets a new snippet, known hosts the known_hosts
// import proposing the user's own ~/.ssh/known_hosts. Other sections:
// nothing.
void open_import_known_hosts(DesktopApp& app);

}  // namespace vorlinth_desktop
