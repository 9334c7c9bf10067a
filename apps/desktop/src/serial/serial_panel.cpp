#include "vorlinth_desktop/serial/serial_panel.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/combo_box.hpp"
#include "kestrune_ui_kit/field.hpp"
#include "kestrune_ui_kit/icons.hpp"
#include "kestrune_ui_kit/menu_choices.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kSerialPortWidth = 280;
constexpr float kSerialBaudWidth = 110;
constexpr float kSerialButtonWidth = 96;
constexpr float kSerialControlHeight = 30;
constexpr float kSerialGap = 8;
// The combo box's text margin and its chevron at the right end.
constexpr float kSerialChevronRoom = 44;

// The chosen port's combo box; while the port is open the choice is locked.
void serial_port_choice(ui_toolkit::Ui& ui, DesktopApp& app, const kestrune_ui_kit::WidgetTheme& theme,
                        const kestrune_ui_kit::Palette& palette) {
    auto& serial = app.serial;
    const bool has_choice = serial.selected_port && *serial.selected_port < serial.ports.size();
    const std::string shown = has_choice ? serial.ports[*serial.selected_port].name
                                         : vorlinth_i18n::translate_current("시리얼 포트가 없습니다");
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id("serial-port-choice");
    spec.width = kSerialPortWidth;
    spec.height = kSerialControlHeight;
    // A long device path is cut before the chevron rather than under it.
    auto shown_job = ui_toolkit::TextJob::simple(
        shown,
        {.family = ui_toolkit::monospace_family, .size = 12, .color = has_choice ? palette.text : palette.text_faint});
    shown_job.wrap = false;
    shown_job.max_rows = 1;
    shown_job.wrap_width = kSerialPortWidth - kSerialChevronRoom;
    spec.selected = ui.layout(shown_job);
    spec.list_content_height = 22 * static_cast<float>(serial.ports.size());
    kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
        bool chosen = false;
        for (std::size_t i = 0; i < serial.ports.size(); ++i) {
            const bool selected = serial.selected_port == i;
            if (kestrune_ui_kit::menu::choice_item(list, theme, serial.ports[i].name, nullptr, selected).clicked) {
                serial.selected_port = i;
                chosen = true;
            }
        }
        return chosen;
    });
}

}  // namespace

bool serial_port_running(const DesktopApp& app) {
    return app.serial_console.cancel.has_value();
}

void connect_serial_port(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto& serial = app.serial;
    const bool has_choice = serial.selected_port && *serial.selected_port < serial.ports.size();
    // The empty name fails the port check, which gives the status its text.
    const std::string port = has_choice ? serial.ports[*serial.selected_port].name : std::string();
    auto opened = vorlinth_sessions::spawn_serial_terminal(
        app.serial_console, port, serial.baud_text, serial.scrollback, session_gui_context(ui), app.native_runtime());
    if (!opened) app.set_status(std::move(opened.error()), true);
}

void disconnect_serial_port(DesktopApp& app) {
    app.serial_console.disconnect();
}

void refresh_serial_ports(DesktopApp& app) {
    auto& serial = app.serial;
    const std::optional<std::string> chosen = serial.selected_port && *serial.selected_port < serial.ports.size()
                                                  ? std::optional(serial.ports[*serial.selected_port].name)
                                                  : std::nullopt;
    auto listed = serial_view_state({}, app.serial_port_lister);
    serial.ports = std::move(listed.ports);
    serial.selected_port = listed.selected_port;
    if (!chosen) return;
    const auto kept = std::ranges::find(serial.ports, *chosen, &vorlinth_serial::SerialPortInfo::name);
    if (kept != serial.ports.end()) serial.selected_port = static_cast<std::size_t>(kept - serial.ports.begin());
}

void serial_connect_panel(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    const bool running = serial_port_running(app);
    const float top = area.center().y - kSerialControlHeight / 2;
    float x = area.min.x;
    const auto next = [&](float width) {
        const ui_toolkit::Rect slot = ui_toolkit::Rect::from_min_size({x, top}, {width, kSerialControlHeight});
        x += width + kSerialGap;
        return slot;
    };
    ui.child(next(kSerialPortWidth), ui.make_id("serial-port-slot"), [&](ui_toolkit::Ui& inner) {
        inner.set_enabled(!running);
        serial_port_choice(inner, app, theme, palette);
    });
    ui.child(next(kSerialBaudWidth), ui.make_id("serial-baud-slot"), [&](ui_toolkit::Ui& inner) {
        kestrune_ui_kit::field::text_edit(inner,
                                          {.text = app.serial.baud_text,
                                           .id = inner.make_id("serial-baud"),
                                           .hint = std::string("baud"),
                                           .label = std::string("baud"),
                                           .max_chars = 10,
                                           .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                           .width = kSerialBaudWidth,
                                           .height = kSerialControlHeight,
                                           .enabled = !running},
                                          theme);
    });
    const std::string label = vorlinth_i18n::translate_current(running ? "연결 끊기" : "연결");
    const auto button = kestrune_ui_kit::button_in_rect(
        ui, next(kSerialButtonWidth), ui.make_id("serial-connect"), theme,
        running ? kestrune_ui_kit::ButtonKind::Secondary : kestrune_ui_kit::ButtonKind::Primary, label, true);
    const ui_toolkit::Rect refresh_rect = next(kSerialControlHeight);
    const auto refresh =
        kestrune_ui_kit::icon_button(ui, refresh_rect, ui.make_id("serial-refresh"), theme,
                                     kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Refresh),
                                     vorlinth_i18n::translate_current("장치 새로 고침"), !running);
    if (button.clicked) {
        if (running) {
            disconnect_serial_port(app);
        } else {
            connect_serial_port(app, ui);
        }
    }
    if (refresh.clicked) refresh_serial_ports(app);
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
