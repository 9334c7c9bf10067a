#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/lock/app_lock_frame.hpp"

namespace vorlinth_desktop::testing {

// Where the quick connect's widgets lie in the program's window: the
// header's search and its "연결", and, with the dialog open on `target`,
// its password field and "저장 후 접속".
struct QuickConnectPlaces {
    std::optional<ui_toolkit::Rect> field, connect, password, save;
    bool found() const { return field && connect && password && save; }
};
inline QuickConnectPlaces quick_connect_places(const std::string& target) {
    QuickConnectPlaces p;
    p.field = headless_place([](FrameWindow&) {}, [](const FrameWindow& w) { return w.field("호스트 검색"); });
    p.connect = headless_place([](FrameWindow&) {}, [](const FrameWindow& w) { return w.button("연결"); });
    const auto open_dialog = [&](FrameWindow& w) { open_quick_connect(*w.app, target); };
    p.password = headless_place(
        open_dialog, [](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::TextField, "비밀번호"); });
    p.save = headless_place(open_dialog, [](const FrameWindow& w) { return w.button("저장 후 접속"); });
    return p;
}

// Where the lock card's password field lies once a stored lock is engaged.
inline std::optional<ui_toolkit::Rect> lock_card_field_place() {
    return headless_place(
        [](FrameWindow& w) {
            auto& lock = w.app->app_lock;
            lock.state.configured = true;
            lock.loaded = true;
            w.app->session_registry.terminal.lock_saver = false;
            engage_app_lock(*w.app);
        },
        [](const FrameWindow& w) { return w.node(ui_toolkit::AccessRole::TextField, "비밀번호"); });
}

// Whether a password field's dots fill the left of `field`.
inline bool password_dots_shown(const ui_toolkit::Image& shot, const ui_toolkit::Rect& field) {
    return pixels_where(shot, static_cast<int>(field.min.x) + 4, static_cast<int>(field.min.y) + 4,
                        static_cast<int>(field.min.x) + 120, static_cast<int>(field.max.y) - 4,
                        [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 20;
}

// The dots a masked field shows, counted along its middle rows (the eye
// button at its right end left out): a password typed at once is whole only
// when every character is one, however far the program has got.
inline std::size_t password_dots_counted(const ui_toolkit::Image& shot, const ui_toolkit::Rect& field) {
    constexpr int eye_room = 34;
    const auto dark = [&](int x, int y) {
        const auto c = shot.pixel(x, y);
        return c.r + c.g + c.b < 300;
    };
    std::size_t most = 0;
    const int middle = static_cast<int>(field.center().y);
    for (int y = middle - 2; y <= middle + 2; ++y) {
        std::size_t dots = 0;
        bool inside = false;
        for (int x = static_cast<int>(field.min.x) + 4; x < static_cast<int>(field.max.x) - eye_room; ++x) {
            const bool d = dark(x, y);
            if (d && !inside) ++dots;
            inside = d;
        }
        most = std::max(most, dots);
    }
    return most;
}

// Where the buttons of the question closing the window asks while `live`
// local terminals are live (it lists each of them, on rows of three lines:
// title, shell, state) lie.
struct QuitQuestionPlaces {
    std::optional<ui_toolkit::Rect> cancel, quit;
    bool found() const { return cancel && quit; }
};
inline QuitQuestionPlaces quit_question_places(std::size_t live) {
    std::vector<LiveSession> sessions;
    const auto ask = [&](FrameWindow& w) {
        std::vector<Uuid> ids;
        for (std::size_t i = 0; i < live; ++i) {
            sessions.push_back(live_session());
            sessions.back().session.title = "로컬";
            sessions.back().session.subtitle = "POSIX shell";
            ids.push_back(sessions.back().session.session_id);
            w.app->session_registry.sessions.push_back(std::move(sessions.back().session));
        }
        w.app->pending_session_action = PendingSessionAction{PendingSessionAction::Quit{std::move(ids)}};
    };
    return {.cancel = headless_place(ask, [](const FrameWindow& w) { return w.button("취소"); }),
            .quit = headless_place(ask, [](const FrameWindow& w) { return w.button("끝내기"); })};
}

}  // namespace vorlinth_desktop::testing
