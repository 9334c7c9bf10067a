#pragma once

// Steps the connection scenarios share: quick connect to a target with a
// password, where the host-key question's widgets lie, and the terminal's
// light ink on its dark page.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop::testing::connection_steps {

// Whether most of a button's face shows the accent's blue.
inline bool blue_face(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    const int inside = (static_cast<int>(r.width()) - 8) * (static_cast<int>(r.height()) - 8);
    return pixels_where(shot, static_cast<int>(r.min.x) + 4, static_cast<int>(r.min.y) + 4,
                        static_cast<int>(r.max.x) - 4, static_cast<int>(r.max.y) - 4,
                        [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > inside / 2;
}

// Light text on the terminal's dark page, below the tab strip.
inline int terminal_ink(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 0, 90, shot.width, shot.height - 40,
                        [](ui_toolkit::Color c) { return c.r + c.g + c.b > 500; });
}

// The header's search, "연결", the password and "저장 후 접속": the quick
// connect dialog is left with the login started. False (the test failed)
// when a step never showed.
inline bool quick_connect(ScenarioOnX& scenario, const std::string& target, std::string_view password) {
    const auto places = quick_connect_places(target);
    EXPECT_TRUE(places.found());
    if (!places.found()) return false;
    auto& run = scenario.run;
    const auto connect_blue = [&](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(static_cast<int>(places.connect->min.x) + 5,
                                  static_cast<int>(places.connect->center().y));
        return p.b > p.r + 60;
    };
    EXPECT_TRUE(scenario.type_into(places.field, target)) << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(connect_blue)) << "the header reads the target\n" << scenario.log();
    const auto save_shown = [&](const ui_toolkit::Image& shot) { return blue_face(shot, *places.save); };
    if (!scenario.click_until(places.connect, save_shown)) {
        ADD_FAILURE() << "\"연결\" opens the dialog\n" << scenario.log();
        return false;
    }
    EXPECT_TRUE(scenario.type_into(places.password, password)) << scenario.log();
    if (!run.wait_for_shot([&](const ui_toolkit::Image& shot) { return password_dots_shown(shot, *places.password); })) {
        ADD_FAILURE() << "the password is typed";
        return false;
    }
    scenario.shoot("password-typed");
    // "저장 후 접속" is taken once the dialog goes: its blue leaves.
    if (!scenario.click_until(places.save, [&](const ui_toolkit::Image& shot) { return !save_shown(shot); })) {
        ADD_FAILURE() << "\"저장 후 접속\" closes the dialog\n" << scenario.log();
        return false;
    }
    return true;
}

// The host-key question of a session titled `title` about `key` of
// `address` ("host:port"), drawn headless at the program's size.
struct HostKeyPlaces {
    std::optional<ui_toolkit::Rect> trust, fingerprint;
    ui_toolkit::Image picture;
};
inline HostKeyPlaces host_key_places(const std::string& title, const std::string& host, std::uint16_t port,
                                     const vorlinth_ssh::PublicKey& key) {
    HostKeyPlaces p;
    std::string fingerprint;
    // The receiver outlives the frames, or the prompt counts as gone.
    std::optional<vorlinth_sessions::OneShotReceiver<bool>> kept;
    const auto asking = [&](FrameWindow& w) {
        auto session = open_session(Uuid::new_v4());
        session.title = title;
        auto [sender, receiver] = vorlinth_sessions::oneshot<bool>();
        session.pending_host_key = vorlinth_sessions::session_events::HostKeyPrompt{
            .challenge = {.host = host, .port = port, .key = key, .known_hosts = {}, .replaces = {}},
            .reply = std::move(sender)};
        fingerprint = vorlinth_ssh::host_key_fingerprint(session.pending_host_key->challenge);
        w.app->session_registry.sessions.push_back(std::move(session));
        kept.emplace(std::move(receiver));
    };
    p.trust = headless_place(asking, [](const FrameWindow& w) { return w.button("신뢰하고 연결"); });
    p.fingerprint = headless_place(
        [&](FrameWindow& w) {
            asking(w);
            for (int i = 0; i < 4; ++i)
                w.frame(0.5);
            p.picture = w.presented();
        },
        [&](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::Label, fingerprint); });
    return p;
}

// The share of a rectangle's pixels that differ between two pictures by
// more than a little in any channel.
inline double differing(const ui_toolkit::Image& a, const ui_toolkit::Image& b, const ui_toolkit::Rect& r) {
    int differ = 0, all = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            ++all;
            differ += (std::abs(p.r - q.r) > 40 || std::abs(p.g - q.g) > 40 || std::abs(p.b - q.b) > 40) ? 1 : 0;
        }
    return all ? static_cast<double>(differ) / all : 1.0;
}

}  // namespace vorlinth_desktop::testing::connection_steps
