#pragma once

#include "ui_toolkit/ui.hpp"

// The serial page's connect row: the machine's ports, the baud rate, and
// the button that opens or closes the console's port.
namespace vorlinth_desktop {

class DesktopApp;

// Whether the serial console's port is open (or opening).
bool serial_port_running(const DesktopApp& app);

// Opens the selected port at the typed rate on the serial console; what
// keeps it from opening (no port chosen, a bad rate, a stopped runtime)
// goes to the status line as an error.
void connect_serial_port(DesktopApp& app, ui_toolkit::Ui& ui);

// Stops the console's port; the worker's closing line follows.
void disconnect_serial_port(DesktopApp& app);

// Lists the machine's ports again, keeping the chosen one when it is still
// there (else the first).
void refresh_serial_ports(DesktopApp& app);

// The row itself, in `area`: port list, rate field, connect or disconnect,
// and the list's refresh button.
void serial_connect_panel(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect area);

}  // namespace vorlinth_desktop
