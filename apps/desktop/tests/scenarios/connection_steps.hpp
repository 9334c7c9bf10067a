#pragma once

// Steps the connection scenarios share: quick connect to a target with a
// password, where the host-key question's widgets lie, and the terminal's
// light ink on its dark page.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/connection_prompts.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop::testing::connection_steps {

// How often the server's log holds `text`.
inline std::size_t times_logged(const test_support::SshdServer& sshd, std::string_view text) {
    const std::string log = sshd.log();
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Records the server's key in the program's known_hosts before it starts:
// the question about an unknown key is a scenario of its own.
inline void trust_server_key(const DesktopOnXRun& run, const test_support::SshdServer& sshd) {
    std::filesystem::create_directories(run.data_folder());
    std::ofstream(run.data_folder() / "known_hosts")
        << "[127.0.0.1]:" << sshd.port() << ' ' << sshd.host_public_key() << '\n';
}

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

// Whether the terminal's first lines hold text (a shell's greeting and
// prompt), judged on their own: a count taken once the server has accepted
// the login may already hold the prompt, which the output parser draws as
// soon as it arrives, and the connection's light card lies lower down.
// Text, not the cursor's block alone (about one cell wide) nor a light card
// fading in or out (solid): light pixels in the columns of six cells or
// more, filling at most half of the box around them.
inline bool terminal_text_shown(const ui_toolkit::Image& shot) {
    constexpr int kLeft = 0, kTop = 90, kRight = 500, kBottom = 250;
    int columns = 0, light = 0, top = kBottom, bottom = kTop, left = kRight, right = kLeft;
    for (int x = kLeft; x < kRight && x < shot.width; ++x) {
        bool any = false;
        for (int y = kTop; y < kBottom && y < shot.height; ++y) {
            const auto c = shot.pixel(x, y);
            if (c.r + c.g + c.b <= 500) continue;
            any = true;
            ++light;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
        if (!any) continue;
        ++columns;
        left = std::min(left, x);
        right = std::max(right, x + 1);
    }
    if (columns < 48) return false;
    return light * 2 <= (right - left) * (bottom - top);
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
    // The target names the user: the password field, the first one it left
    // empty, has the keyboard.
    EXPECT_TRUE(run.x->type(password));
    // Saved only once every character is in: on a busy machine the program
    // may still be taking the last ones in when the first dots show.
    if (!run.wait_for_shot(
            [&](const ui_toolkit::Image& shot) { return password_dots_counted(shot, *places.password) == password.size(); })) {
        ADD_FAILURE() << "the password is typed whole: " << password_dots_counted(run.shot(), *places.password) << " of "
                      << password.size() << " dots";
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
// `address` ("host:port"), drawn headless at the program's size: its trust
// button and the name it gives the host whose key it is (the title, or the
// jump host `hop` that asks, with its place).
struct HostKeyHop {
    std::string host_name;
    std::size_t place = 0;
};
struct HostKeyPlaces {
    std::optional<ui_toolkit::Rect> trust;
    std::optional<ui_toolkit::Rect> name;
};
inline HostKeyPlaces host_key_places(const std::string& title, const std::string& host, std::uint16_t port,
                                     const vorlinth_ssh::PublicKey& key, const std::optional<HostKeyHop>& hop = {}) {
    HostKeyPlaces p;
    // The receiver outlives the frames, or the prompt counts as gone.
    std::optional<vorlinth_sessions::OneShotReceiver<bool>> kept;
    const auto asking = [&](FrameWindow& w) {
        auto session = open_session(Uuid::new_v4());
        session.title = title;
        auto [sender, receiver] = vorlinth_sessions::oneshot<bool>();
        session.pending_host_key = vorlinth_sessions::session_events::HostKeyPrompt{
            .challenge = {.host = host, .port = port, .key = key, .known_hosts = {}, .replaces = {}},
            .reply = std::move(sender),
            .host_name = hop ? hop->host_name : std::string(),
            .place = hop ? std::optional<std::size_t>(hop->place) : std::nullopt};
        w.app->session_registry.sessions.push_back(std::move(session));
        kept.emplace(std::move(receiver));
    };
    p.trust = headless_place(asking, [](const FrameWindow& w) { return w.button("신뢰하고 연결"); });
    const std::string named = hop ? connection_prompt_host(hop->host_name, hop->place) : title;
    p.name = headless_place(asking, [&](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::Label, named); });
    return p;
}

// The blue "다시 연결" of the card a failed session shows over its
// terminal (the columns left of the rail), when one shows.
inline std::optional<ui_toolkit::Rect> failure_card_button(const ui_toolkit::Image& shot) {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int py = 100; py < shot.height - 40; ++py)
        for (int px = 0; px < 815 && px < shot.width; ++px) {
            const auto c = shot.pixel(px, py);
            if (c.b > c.r + 60 && c.r < 120) {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
        }
    if (right - left < 40 || bottom - top < 12) return std::nullopt;
    return ui_toolkit::Rect{{static_cast<float>(left), static_cast<float>(top)},
                            {static_cast<float>(right), static_cast<float>(bottom)}};
}

// A dialog over a session's tab: its light face covers the dark terminal
// above where a failed session's card lies.
inline bool session_dialog_shown(const ui_toolkit::Image& shot) {
    return shot.pixel(560, 355).r > 200;
}

// The connection's password dialog shows the typed password's dots right
// of its field's start.
inline bool password_prompt_dots(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 425, 378, 740, 398, [](ui_toolkit::Color c) { return c.r < 100; }) >= 20;
}

}  // namespace vorlinth_desktop::testing::connection_steps
