#include "vorlinth_desktop/serial/serial_panel.hpp"

#include <algorithm>
#include <string>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_app_widgets::ButtonStyle;

constexpr float kSerialBaudWidth = 120;
constexpr float kSerialPortWidth = 260;
constexpr float kSerialControlHeight = 34;
constexpr float kSerialGap = 6;
constexpr float kSettingsMargin = 4;
constexpr float kChoiceRowHeight = 22;
// The combo box's text margin and its chevron at the right end.
constexpr float kSerialChevronRoom = 44;

std::string text_of(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

std::shared_ptr<const ui_toolkit::Galley> combo_text(ui_toolkit::Ui& ui, std::string text, ui_toolkit::Color colour,
                                                     float width) {
    return vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, {.size = 13}, colour, width - kSerialChevronRoom);
}

}  // namespace

bool serial_port_running(const DesktopApp& app) {
    return app.serial_console.cancel.has_value();
}

void connect_serial_port(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto& serial = app.serial;
    auto opened = vorlinth_sessions::spawn_serial_terminal(app.serial_console, serial.port, serial.baud_text,
                                                           serial.scrollback, session_gui_context(ui),
                                                           app.native_runtime());
    if (!opened) {
        app.set_status(std::move(opened.error()), true);
        return;
    }
    app.serial_open = true;
    app.current_tab = DesktopTab{DesktopTab::Serial{}};
}

void disconnect_serial_port(DesktopApp& app) {
    app.serial_console.disconnect();
}

void close_serial_view(DesktopApp& app) {
    app.serial_console.disconnect();
    app.serial_open = false;
}

std::string serial_port_label(const vorlinth_serial::SerialPortInfo& port) {
    const auto& description = port.product ? port.product : port.manufacturer;
    if (!description) return port.name;
    return port.name + " \u2014 " + *description;
}

std::optional<std::string> serial_port_shown(std::span<const vorlinth_serial::SerialPortInfo> ports,
                                             std::string_view chosen) {
    if (chosen.empty()) return std::nullopt;
    const auto found = std::ranges::find(ports, chosen, &vorlinth_serial::SerialPortInfo::name);
    return found == ports.end() ? std::string(chosen) : serial_port_label(*found);
}

std::string serial_port_after_refresh(std::span<const vorlinth_serial::SerialPortInfo> ports, std::string_view chosen) {
    if (ports.empty()) return {};
    if (std::ranges::find(ports, chosen, &vorlinth_serial::SerialPortInfo::name) != ports.end())
        return std::string(chosen);
    return ports.front().name;
}

void refresh_serial_ports(DesktopApp& app) {
    auto& serial = app.serial;
    serial.ports.clear();
    if (app.serial_port_lister) {
        if (auto listed = app.serial_port_lister()) serial.ports = std::move(*listed);
    }
    serial.port = serial_port_after_refresh(serial.ports, serial.port);
}

void serial_page(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected, DesktopApp& app) {
    ui.set_spacing(8);
    dialogs::framed_box(ui, "serial-header",
                        {.fill = palette.bg_surface, .stroke = palette.border, .margin_x = 12, .margin_y = 10},
                        [&](ui_toolkit::Ui& inner) { serial_page_header(inner, palette, connected, app); });
    const Rect area = ui.available();
    const float height = kSerialControlHeight + 2 * kSettingsMargin;
    const Rect row{area.min, {area.max.x, area.min.y + height}};
    ui.child(row, ui.make_id("serial-controls"),
             [&](ui_toolkit::Ui& inner) { serial_connect_controls(inner, palette, connected, app); });
    ui.allocate(row.size());
}

void serial_page_header(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                        const DesktopApp& app) {
    ui.set_spacing(2);
    ui_toolkit::TextFormat heading{.size = 15, .color = palette.text};
    if (ui.ctx().text().fonts().families.contains("bold")) heading.family = "bold";
    const std::string title = text_of("시리얼");
    auto galley = ui.layout(ui_toolkit::TextJob::simple(title, heading));
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, title, at);
    serial_status_line(ui, palette, connected, app.serial.port, app.serial.baud_text);
}

void serial_status_line(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                        std::string_view port, std::string_view baud) {
    const std::string text = connected ? vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                                                      "{0} · {1} baud 로 연결됨", port, baud)
                                       : text_of("콘솔에 직접 연결");
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, {.size = 12, .color = palette.text_muted}));
    const float height = std::max(8.0f, galley->size.y);
    const Rect line = ui.allocate({8 + 6 + galley->size.x, height});
    auto painter = ui.painter();
    const Vec2 centre{line.min.x + 4, line.center().y};
    if (connected) {
        painter.circle(centre, 4, palette.success);
    } else {
        painter.circle(centre, 3.5f, ui_toolkit::Color{}, {1, palette.text_faint});
    }
    const Rect label = Rect::from_min_size({line.min.x + 14, line.center().y - galley->size.y / 2}, galley->size);
    painter.text(label.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, text, label);
}

void serial_connect_controls(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                             DesktopApp& app) {
    ui.set_horizontal(true);
    ui.set_spacing(kSerialGap);
    if (connected) {
        if (vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Secondary,
                                                   vorlinth_app_widgets::AppIcon::Disconnect, text_of("연결 끊기"),
                                                   true, kSerialControlHeight)
                .clicked)
            disconnect_serial_port(app);
    } else {
        const bool ready = !app.serial.port.empty();
        const auto r =
            vorlinth_app_widgets::icon_text_button(ui, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::Play,
                                                   text_of("연결"), ready, kSerialControlHeight);
        if (!ready) ui.mark_access_disabled(r.id);
        if (r.clicked) connect_serial_port(app, ui);
    }
    // The settings in a frame of their own.
    const Rect area = ui.available();
    const float width = kSerialBaudWidth + kSerialPortWidth + kSerialControlHeight + 2 * kSerialGap + 2 * kSettingsMargin;
    const Rect frame = Rect::from_min_size(area.min, {width, kSerialControlHeight + 2 * kSettingsMargin});
    ui.painter().rect(frame, 8, palette.bg_surface, {1, palette.border});
    ui.child(frame.expand(-kSettingsMargin), ui.make_id("serial-settings"),
             [&](ui_toolkit::Ui& inner) { serial_settings_row(inner, palette, connected, app); });
    ui.allocate(frame.size());
}

void serial_settings_row(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, bool connected,
                         DesktopApp& app) {
    ui.set_enabled(!connected);
    ui.set_horizontal(true);
    ui.set_spacing(kSerialGap);
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    auto& serial = app.serial;

    kestrune_ui_kit::choice::ComboSpec baud;
    baud.id = ui_toolkit::Id::from("serial-baud");
    baud.width = kSerialBaudWidth;
    baud.height = kSerialControlHeight;
    baud.selected = combo_text(ui, serial.baud_text, palette.text, kSerialBaudWidth);
    baud.list_content_height = kChoiceRowHeight * static_cast<float>(std::size(kSerialBaudRates));
    kestrune_ui_kit::choice::combo_box(ui, theme, baud,
                                       [&](ui_toolkit::Ui& list) { return serial_baud_choices(list, serial.baud_text); });

    const std::optional<std::string> shown = serial_port_shown(serial.ports, serial.port);
    kestrune_ui_kit::choice::ComboSpec port;
    port.id = ui_toolkit::Id::from("serial-port");
    port.width = kSerialPortWidth;
    port.height = kSerialControlHeight;
    port.selected = shown ? combo_text(ui, *shown, palette.text, kSerialPortWidth)
                          : combo_text(ui, text_of("시리얼 포트가 없습니다"), palette.text_muted, kSerialPortWidth);
    port.list_content_height = kChoiceRowHeight * static_cast<float>(serial.ports.size());
    kestrune_ui_kit::choice::combo_box(
        ui, theme, port, [&](ui_toolkit::Ui& list) { return serial_port_choices(list, serial.ports, serial.port); });

    if (vorlinth_app_widgets::app_icon_button(ui, vorlinth_app_widgets::AppIcon::Refresh, text_of("장치 새로 고침"),
                                              !connected, kSerialControlHeight, false)
            .clicked)
        refresh_serial_ports(app);
}

bool serial_baud_choices(ui_toolkit::Ui& ui, std::string& baud) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.allocate({kSerialBaudWidth, 0});
    bool chosen = false;
    for (const std::string_view rate : kSerialBaudRates) {
        if (kestrune_ui_kit::menu::choice_item(ui, theme, rate, nullptr, baud == rate).clicked) {
            baud = rate;
            chosen = true;
        }
    }
    return chosen;
}

bool serial_port_choices(ui_toolkit::Ui& ui, std::span<const vorlinth_serial::SerialPortInfo> ports,
                         std::string& port) {
    kestrune_ui_kit::apply_form_style(ui);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.allocate({kSerialPortWidth, 0});
    bool chosen = false;
    for (const auto& entry : ports) {
        if (kestrune_ui_kit::menu::choice_item(ui, theme, serial_port_label(entry), nullptr, port == entry.name)
                .clicked) {
            port = entry.name;
            chosen = true;
        }
    }
    return chosen;
}

}  // namespace vorlinth_desktop
