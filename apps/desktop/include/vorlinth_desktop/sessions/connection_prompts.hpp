#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// What running connections ask of the user: a host-key decision and a
// password or key passphrase, each answered through the worker's one-shot
// reply.
namespace vorlinth_desktop {

class DesktopApp;

// Drops the requests of workers that stopped waiting (a typed password
// wiped), so their dialogs go in the same frame.
void drop_stale_connection_prompts(DesktopApp& app);

// Whether a worker waits for the user's answer.
bool connection_prompt_open(const DesktopApp& app);

// One frame of the host-key confirmation for the first session asking,
// then of the password prompt for the first session asking.
void show_connection_prompts(ui_toolkit::Ui& ui, DesktopApp& app);

// The host a prompt asks for, as both prompts name it: its name and, in a
// jump chain, its place ("알파-서버(경로의 1번째)").
std::string connection_prompt_host(std::string_view host_name, std::optional<std::size_t> place);

// Overwrites a secret's bytes before it is emptied.
void wipe_secret_text(std::string& text);

}  // namespace vorlinth_desktop
