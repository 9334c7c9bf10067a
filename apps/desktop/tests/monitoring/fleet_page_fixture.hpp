#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "fleet_shot.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "monitor_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_page.hpp"

namespace vorlinth_desktop::testing {

// What the window draws for the app: the fleet page unless a test gives
// another page of the monitoring views.
using MonitorPageBody = std::function<void(DesktopApp&, ui_toolkit::Ui&)>;

// The app with hosts of the test's own in its lists, the fleet page (or
// `page`) drawn over the window's left `page_width` points (all of it by
// default), and a user's input.
class FleetPageWindow : public FleetInputWindow {
public:
    explicit FleetPageWindow(ui_toolkit::Vec2 size, bool dark = false, MonitorPageBody page = show_fleet_page)
        : FleetInputWindow(dark), page_(std::move(page)) {
        app = make_desktop_app(vorlinth_vault_service::VaultService::open(data_.path() / "vault.json"));
        app->vault_view.hosts.clear();
        app->vault_view.groups.clear();
        page_width = size.x;
        open("fleet page", size, [this](ui_toolkit::Ui& ui) {
            ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_surface);
            if (before_page) before_page(ui);
            const ui_toolkit::Rect area{{0, 0}, {page_width, ui.screen_rect().max.y}};
            ui.child(area, ui.make_id("page"), [&](ui_toolkit::Ui& page) { page_(*app, page); });
        });
    }
    ~FleetPageWindow() {
        close();
        app->shutdown();
    }
    FleetPageWindow(const FleetPageWindow&) = delete;
    FleetPageWindow& operator=(const FleetPageWindow&) = delete;

    using FleetInputWindow::click;
    // Clicks the last widget with the label (and role); false when none.
    bool click(std::string_view label, std::optional<ui_toolkit::AccessRole> role = std::nullopt) {
        const auto* found = node(label, role);
        if (!found) return false;
        click(found->rect.center());
        return true;
    }
    const ui_toolkit::AccessNode* node(std::string_view label,
                                       std::optional<ui_toolkit::AccessRole> role = std::nullopt) const {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : access())
            if (n.label == label && (!role || n.role == *role)) last = &n;
        return last;
    }
    std::vector<std::string> labels(ui_toolkit::AccessRole role) const {
        std::vector<std::string> found;
        for (const auto& n : access())
            if (n.role == role) found.push_back(n.label);
        return found;
    }
    vorlinth_monitoring::FleetPageState& fleet() { return app->monitoring.fleet; }

    // A host of the inventory.
    vorlinth_domain::Uuid add_host(std::string name, std::string address, std::vector<std::string> tags = {},
                                   std::optional<vorlinth_domain::Uuid> group = std::nullopt) {
        vorlinth_domain::Host host;
        host.id = vorlinth_domain::Uuid::new_v4();
        host.name = std::move(name);
        host.address = std::move(address);
        host.tags = std::move(tags);
        host.group_id = group;
        app->vault_view.hosts.push_back(std::move(host));
        return app->vault_view.hosts.back().id;
    }
    vorlinth_domain::Uuid add_group(std::string name) {
        vorlinth_vault_service::Group group;
        group.id = vorlinth_domain::Uuid::new_v4();
        group.name = std::move(name);
        app->vault_view.groups.push_back(std::move(group));
        return app->vault_view.groups.back().id;
    }
    // A connected session of the host, titled `title`, with a stand-in
    // SSH connection: a source to collect over. Its index.
    std::size_t connect(const vorlinth_domain::Uuid& host, std::string title) {
        auto session = open_session(host);
        session.status = vorlinth_sessions::SessionState::Connected;
        session.title = std::move(title);
        session.connection->ssh_link->store({});
        app->session_registry.sessions.push_back(std::move(session));
        return app->session_registry.sessions.size() - 1;
    }
    // A monitor over the host's session `index` that collected
    // `cpu`/`memory`/`disk` percent twice, five seconds apart (a macOS
    // host's own CPU figure); the test keeps its writer.
    IdleMonitor& collect(const vorlinth_domain::Uuid& host, std::size_t index, double cpu, double memory, double disk,
                         std::uint64_t wall_clock_ms = 1'800'000'000'000) {
        auto idle = idle_monitor(app->session_registry.sessions[index].session_id);
        const auto now = vorlinth_monitoring::MonitorClock::now();
        for (int i = 0; i < 2; ++i) {
            vorlinth_monitoring::RawSnapshot snapshot;
            snapshot.os = "macos";
            snapshot.boot = "1";
            snapshot.cpu_busy = cpu;
            snapshot.memory = vorlinth_monitoring::Memory{1000, static_cast<std::uint64_t>(1000 - memory * 10)};
            snapshot.disks = {{"/", 1000, static_cast<std::uint64_t>(1000 - disk * 10)}};
            snapshot.network = {{"en0", 1000u + static_cast<std::uint64_t>(i) * 51200, 1000u + static_cast<std::uint64_t>(i) * 10240}};
            push_idle_sample(idle, std::move(snapshot),
                             {.now = now - std::chrono::seconds(5 * (1 - i)),
                              .wall_clock_ms = wall_clock_ms - static_cast<std::uint64_t>(5000 * (1 - i))});
        }
        app->monitoring.monitors.insert_or_assign(host, std::move(idle.handle));
        monitors_.push_back(std::move(idle));
        return monitors_.back();
    }

    PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;
    float page_width = 0;
    std::function<void(ui_toolkit::Ui&)> before_page;

private:
    MonitorPageBody page_;
    test_support::TempDir data_{"vorlinth-fleet-page"};
    std::deque<IdleMonitor> monitors_;
};

}  // namespace vorlinth_desktop::testing
