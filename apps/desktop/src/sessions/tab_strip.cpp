#include "vorlinth_desktop/sessions/tab_strip.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/palette.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::TabFace;
using vorlinth_app_widgets::TabKind;

constexpr vorlinth_app_widgets::AppIcon kStripVaultIcon = 37;
constexpr vorlinth_app_widgets::AppIcon kStripWorkspaceIcon = 42;

}  // namespace

std::string session_title(const DesktopApp& app, std::size_t index) {
    const auto language = vorlinth_i18n::current_language();
    const auto& session = app.session_registry.sessions[index];
    if (!session.title.empty()) return session.title;
    if (session.host_id) {
        for (const auto& host : app.vault_view.hosts) {
            if (host.id == *session.host_id) return host.name.empty() ? host.address : host.name;
        }
    }
    return std::string(vorlinth_i18n::translate(language, "로컬 터미널"));
}

std::optional<vorlinth_app_widgets::OsLogo> session_os_logo(const DesktopApp& app, std::size_t index) {
    const auto& host = app.session_registry.sessions[index].host_id;
    if (!host) return std::nullopt;
    // The sessions' own findings are stored there as they come.
    const auto& stored = app.session_registry.terminal.host_os;
    if (const auto label = stored.find(*host); label != stored.end())
        return vorlinth_app_widgets::os_logo_from_key(label->second);
    return std::nullopt;
}

namespace {

TabFace strip_face(const DesktopApp& app, const DesktopTab& tab, const kestrune_ui_kit::Palette& palette,
                   vorlinth_sessions::TerminalSession::Clock::time_point now) {
    const auto language = vorlinth_i18n::current_language();
    TabFace face;
    face.closable = true;
    if (tab.is<DesktopTab::Vaults>()) {
        face.kind = TabKind::Vaults;
        face.title = std::string(vorlinth_i18n::translate(language, "볼트"));
        face.icon = kStripVaultIcon;
        face.closable = false;
    } else if (tab.is<DesktopTab::Workspace>()) {
        face.kind = TabKind::Workspace;
        face.title = std::string(vorlinth_i18n::translate(language, "작업 공간"));
        face.icon = kStripWorkspaceIcon;
        face.closable = false;
    } else if (tab.is<DesktopTab::Sftp>()) {
        face.kind = TabKind::Sftp;
        face.title = "SFTP";
    } else if (tab.is<DesktopTab::Serial>()) {
        face.kind = TabKind::Serial;
        face.title = std::string(vorlinth_i18n::translate(language, "시리얼"));
    } else if (tab.is<DesktopTab::NewTab>()) {
        face.kind = TabKind::NewTab;
        face.title = std::string(vorlinth_i18n::translate(language, "새 탭"));
    } else if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab.value)) {
        face.kind = TabKind::HostMonitor;
        face.title = std::string(vorlinth_i18n::translate(language, "모니터링"));
        for (const auto& host : app.vault_view.hosts) {
            if (host.id == monitor->host) face.title = host.name;
        }
    } else if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        face.kind = TabKind::Session;
        const auto& record = app.session_registry.sessions[session->index];
        face.title = session_title(app, session->index);
        face.badge = session_tab_badge(record.status, !record.is_local);
        face.has_dot = true;
        face.dot_color = session_state_color(record.status, palette);
        face.pulsing = session_receiving_output(record, now);
        face.os_logo = session_os_logo(app, session->index);
        face.access_label = session_tab_access_label(face.title, record.subtitle, face.pulsing);
    }
    return face;
}

// Closing a tab hides its page; a session is closed through the frame's
// pending close, which asks for confirmation where the preferences want it.
void strip_close(DesktopApp& app, const DesktopTab& tab) {
    if (tab.is<DesktopTab::Sftp>()) {
        app.close_sftp_tab();
    } else if (tab.is<DesktopTab::Serial>()) {
        app.serial_open = false;
    } else if (tab.is<DesktopTab::NewTab>()) {
        app.new_tab_open = false;
    } else if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        app.pending_close_session = app.session_registry.sessions[session->index].session_id;
        return;
    }
    if (same_tab(app.current_tab, tab)) app.current_tab = DesktopTab{};
}

}  // namespace

bool same_tab(const DesktopTab& a, const DesktopTab& b) {
    if (a.value.index() != b.value.index()) return false;
    if (const auto* s = std::get_if<DesktopTab::Session>(&a.value))
        return s->index == std::get<DesktopTab::Session>(b.value).index;
    if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&a.value))
        return m->host == std::get<DesktopTab::HostMonitor>(b.value).host;
    return true;
}

std::vector<DesktopTab> visible_tabs(const DesktopApp& app) {
    std::vector<DesktopTab> tabs{DesktopTab{}};
    if (app.current_tab.is<DesktopTab::Workspace>()) tabs.push_back({DesktopTab::Workspace{}});
    if (app.sftp_tab_visible) tabs.push_back({DesktopTab::Sftp{}});
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&app.current_tab.value)) tabs.push_back({*monitor});
    if (app.serial_open) tabs.push_back({DesktopTab::Serial{}});
    for (std::size_t i = 0; i < app.session_registry.sessions.size(); ++i)
        tabs.push_back({DesktopTab::Session{i}});
    if (app.new_tab_open) tabs.push_back({DesktopTab::NewTab{}});
    return gather_tab_groups(tabs, app.desktop, app.session_registry.sessions);
}

float reveal_offset(float offset, float tab_left, float tab_right, float view) {
    if (tab_left < offset) return std::max(tab_left, 0.0f);
    if (tab_right > offset + view) return tab_right - view;
    return offset;
}

void session_tab_strip(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect area) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    const auto now = vorlinth_sessions::TerminalSession::Clock::now();
    const std::vector<DesktopTab> tabs = visible_tabs(app);
    std::vector<TabFace> faces;
    std::vector<float> lefts;
    float total = 0;
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        faces.push_back(strip_face(app, tabs[i], palette, now));
        lefts.push_back(total);
        total += vorlinth_app_widgets::session_tab_width(ui, faces.back());
        if (same_tab(tabs[i], app.current_tab)) selected = i;
    }

    // The strip scrolls sideways by the wheel, without a bar of its own:
    // the row has no room for one.
    const ui_toolkit::Id strip = ui.make_id("session-tab-strip");
    const ui_toolkit::Id offset_key = strip.with("offset");
    float offset = ui.memory().get_or<float>(offset_key, 0.0f);
    if (const auto pointer = ui.input().pointer(); pointer && area.contains(*pointer)) {
        const ui_toolkit::Vec2 wheel = ui.input().consume_wheel(40, area.width());
        offset -= wheel.x + wheel.y;
    }
    const bool reveal = selected && !(app.revealed_tab && same_tab(*app.revealed_tab, app.current_tab));
    if (reveal) {
        const float right = *selected + 1 < lefts.size() ? lefts[*selected + 1] : total;
        offset = reveal_offset(offset, lefts[*selected], right, area.width());
        app.revealed_tab = app.current_tab;
    }
    offset = std::clamp(offset, 0.0f, std::max(total - area.width(), 0.0f));
    ui.memory().insert(offset_key, offset);

    std::optional<DesktopTab> activate;
    std::optional<DesktopTab> close;
    ui.scope(strip, area, area.intersect(ui.clip_rect()), [&](ui_toolkit::Ui& inner) {
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            const float w = (i + 1 < lefts.size() ? lefts[i + 1] : total) - lefts[i];
            const ui_toolkit::Rect slot =
                ui_toolkit::Rect::from_min_size({area.min.x + lefts[i] - offset, area.min.y}, {w, 32});
            inner.child(slot, strip.with("tab").with(static_cast<std::uint64_t>(i)), [&](ui_toolkit::Ui& cell) {
                const auto result = vorlinth_app_widgets::paint_session_tab(cell, theme, faces[i], selected == i);
                if (result.close) close = tabs[i];
                if (result.activate) activate = tabs[i];
            });
        }
    });
    if (activate) app.current_tab = *activate;
    if (close) strip_close(app, *close);
}

}  // namespace vorlinth_desktop
