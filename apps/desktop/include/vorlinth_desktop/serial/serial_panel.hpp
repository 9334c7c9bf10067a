#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_serial/serial_port_list.hpp"

// The serial page's panel above its terminal: the heading with the
// connection's status, connect or disconnect, and the rate, the port and
// the refresh of the port list.
namespace vorlinth_desktop {

class DesktopApp;

// Whether the serial console's port is open (or opening).
bool serial_port_running(const DesktopApp& app);

// Opens the chosen port at the chosen rate on the serial console; the Serial
// tab then shows and is current. What keeps it from opening (a bad rate, no
// or a bad port, a stopped runtime) goes to the status line as an error and
// starts nothing.
void connect_serial_port(DesktopApp& app, ui_toolkit::Ui& ui);

// Stops the console's port; the screen keeps what it shows and the tab stays.
void disconnect_serial_port(DesktopApp& app);

// The Serial tab's close: the session ends and the tab leaves the strip.
void close_serial_view(DesktopApp& app);

// A port as the drop-down names it: the name, and " — " and the product
// (else the manufacturer) when the device gives one.
std::string serial_port_label(const vorlinth_serial::SerialPortInfo& port);
// What the port drop-down shows for the chosen name: its entry's label, the
// bare name when no entry has it, none when no port is chosen.
std::optional<std::string> serial_port_shown(std::span<const vorlinth_serial::SerialPortInfo> ports,
                                             std::string_view chosen);
// The choice after the list was taken again: kept when still listed, else
// the first port's name, else empty.
std::string serial_port_after_refresh(std::span<const vorlinth_serial::SerialPortInfo> ports, std::string_view chosen);
// Lists the machine's ports again (a failed listing gives none) and applies
// that rule.
void refresh_serial_ports(DesktopApp& app);

// The six rates offered; another rate set elsewhere is shown unchanged.
inline constexpr std::string_view kSerialBaudRates[] = {"9600", "19200", "38400", "57600", "115200", "230400"};

// The panel: a frame with the heading and status line, then the controls.
void serial_page(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected, DesktopApp& app);
// "시리얼" and, 2 points under it, the status line.
void serial_page_header(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                        const DesktopApp& app);
// The dot (filled in success while connected, else an outline) and
// "{port} · {baud} baud 로 연결됨" or "콘솔에 직접 연결".
void serial_status_line(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                        std::string_view port, std::string_view baud);
// "연결 끊기" while connected, else "연결" (enabled with a port chosen), then
// the settings row in a frame.
void serial_connect_controls(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                             DesktopApp& app);
// "serial-baud" (120 points), "serial-port" (260 points) and the refresh
// button; locked while connected.
void serial_settings_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                         DesktopApp& app);
// The two drop-downs' lists; whether an entry was chosen.
bool serial_baud_choices(ui_toolkit::Ui& ui, std::string& baud);
bool serial_port_choices(ui_toolkit::Ui& ui, std::span<const vorlinth_serial::SerialPortInfo> ports,
                         std::string& port);

}  // namespace vorlinth_desktop
