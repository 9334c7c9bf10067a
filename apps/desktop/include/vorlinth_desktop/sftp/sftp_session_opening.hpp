#pragma once

#include <memory>
#include <string>

#include "vorlinth_sessions/gui_context.hpp"

// Opening the SFTP screen on the selected host: the reconnect button, the
// host picker, the hosts screen and the terminal tabs all come here.
namespace vorlinth_desktop {

class DesktopApp;

// With a data file and a selected host: the running session is cancelled
// before the new one starts on an empty remote list, and the SFTP tab is
// shown, made current and remembered. Otherwise only the status line
// "SFTP 를 열기 전에 호스트를 고르세요".
void open_sftp_for_selected_host(DesktopApp& app, std::shared_ptr<vorlinth_sessions::GuiContext> gui);

}  // namespace vorlinth_desktop
