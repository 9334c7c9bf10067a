#pragma once

// Steps of the scenarios that make records through the program's own forms
// (a host in the host editor, a rule on the port-forwarding page): the same
// window drawn headless beside the program and taken through the same
// clicks and keys, so that every widget is looked up where the program's
// window has it at that step (dialogs move as their content grows), and the
// clicks and typing on the program's window that wait for their effect.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop::host_editor_steps {

// The program's window drawn headless at its size on a data file of its
// own (a copy of what the program starts with), with its secrets in memory.
// The program starts with a fresh HOME, so its key pickers find no key files
// of the user's own; the mirror is told the same instead of looking in this
// process's HOME.
class HeadlessMirror {
public:
    explicit HeadlessMirror(const std::filesystem::path& data_file) : w(open_named_data_file(data_file), 1180) {
        w.app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        w.app->local_keys.started = true;
        settle();
    }
    HeadlessMirror(const HeadlessMirror&) = delete;
    HeadlessMirror& operator=(const HeadlessMirror&) = delete;

    // Frames past every fade, so the places are those of the settled window.
    void settle() {
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    }
    // The place of the widget `find` finds now (the test failed when none).
    std::optional<ui_toolkit::Rect> place(const std::function<const ui_toolkit::AccessNode*()>& find) {
        settle();
        const ui_toolkit::AccessNode* found = find();
        EXPECT_NE(found, nullptr) << sftp_steps::described(w);
        if (!found) return std::nullopt;
        return found->rect;
    }
    // The first widget of `role` labelled `label` whose top lies at or below
    // `below` (the header's "연결" and a drawer's share a label).
    std::optional<ui_toolkit::Rect> node(ui_toolkit::AccessRole role, std::string_view label, float below = 0) {
        return place([&]() -> const ui_toolkit::AccessNode* {
            for (const auto& n : w.last_output().access)
                if (n.role == role && n.label == label && n.rect.min.y >= below) return &n;
            return nullptr;
        });
    }
    std::optional<ui_toolkit::Rect> button(std::string_view label, float below = 0) {
        return node(ui_toolkit::AccessRole::Button, label, below);
    }
    std::optional<ui_toolkit::Rect> field(std::string_view label) {
        return node(ui_toolkit::AccessRole::TextField, label);
    }
    // Whether such a widget shows now, without failing the test.
    bool shows(ui_toolkit::AccessRole role, std::string_view label, float below = 0) {
        settle();
        for (const auto& n : w.last_output().access)
            if (n.role == role && n.label == label && n.rect.min.y >= below) return true;
        return false;
    }
    // A click in the middle of `at`, as the program's window gets it.
    bool click(const std::optional<ui_toolkit::Rect>& at) {
        if (!at) return false;
        const auto middle = at->center();
        auto& input = *w.platform().input(w.window());
        input.push(ui_toolkit::PointerMoved{middle});
        w.frame();
        input.push(ui_toolkit::PointerButtonEvent{.pos = middle, .pressed = true});
        input.push(ui_toolkit::PointerButtonEvent{.pos = middle, .pressed = false});
        settle();
        return true;
    }
    void type(std::string text) {
        w.type(std::move(text));
        settle();
    }

    testing::FrameWindow w;
};

// Whether a text field shows the focus ring: the accent's blue round it,
// along the middle of its top and bottom edges too, where the ring of a
// focused field beside it (the address beside the port) never reaches.
inline bool field_focused(const ui_toolkit::Image& shot, const ui_toolkit::Rect& field) {
    const auto blue = [](ui_toolkit::Color c) { return c.b > c.r + 60; };
    const int left = static_cast<int>(field.min.x + field.width() / 4);
    const int right = static_cast<int>(field.max.x - field.width() / 4);
    const int edge_room = (right - left) / 2;
    const auto edge_blue = [&](float y) {
        return testing::pixels_where(shot, left, static_cast<int>(y) - 3, right, static_cast<int>(y) + 3, blue) >
               edge_room;
    };
    return testing::pixels_where(shot, static_cast<int>(field.min.x) - 3, static_cast<int>(field.min.y) - 3,
                                 static_cast<int>(field.max.x) + 3, static_cast<int>(field.max.y) + 3, blue) >
               static_cast<int>(field.width() + field.height()) &&
           edge_blue(field.min.y) && edge_blue(field.max.y);
}

// Gives `field` the focus (unless it has it: a dialog's first field takes it
// by itself), types `text` and waits until the field shows more ink than
// before. With `replace` the field's text is selected first (Ctrl+A), so the
// typed text takes its place.
inline bool type_into_field(testing::ScenarioOnX& scenario, const std::optional<ui_toolkit::Rect>& field,
                            std::string_view text, bool replace = false) {
    if (!field) return false;
    auto& run = scenario.run;
    const auto focused = [&](const ui_toolkit::Image& shot) { return field_focused(shot, *field); };
    if (!focused(run.shot()) && !scenario.click_until(field, focused)) {
        ADD_FAILURE() << "the field takes the focus\n" << scenario.log();
        return false;
    }
    const int before = sftp_steps::ink(run.shot(), *field);
    if (replace && !run.x->chord('a')) return false;
    if (!run.x->type(text)) return false;
    // Replacing "22" by a port of five digits, or typing into an empty field,
    // both add ink.
    const bool shown = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return sftp_steps::ink(shot, *field) > before + 20;
    });
    EXPECT_TRUE(shown) << "\"" << text << "\" shows in its field\n" << scenario.log();
    return shown;
}

// Types `text` into the field labelled `label` in the program's window and
// in its mirror, so both go on from the same form.
inline bool type_in_both(testing::ScenarioOnX& scenario, HeadlessMirror& mirror, std::string_view label,
                         const std::string& text) {
    const auto field = mirror.field(label);
    if (!type_into_field(scenario, field, text)) return false;
    mirror.click(field);
    mirror.type(text);
    return true;
}

// Where the connection's question for a key's passphrase has its field, in
// a session titled `title` (its host's name, which the question names) to
// `target` ("user@address:port").
inline std::optional<ui_toolkit::Rect> passphrase_prompt_field(const std::string& title, const std::string& target) {
    // The receiver outlives the frames, or the prompt counts as gone.
    using Reply = std::optional<vorlinth_ssh::SecretString>;
    std::optional<vorlinth_sessions::OneShotReceiver<Reply>> kept;
    return testing::headless_place(
        [&](testing::FrameWindow& w) {
            auto session = testing::open_session(Uuid::new_v4());
            session.title = title;
            auto [sender, receiver] = vorlinth_sessions::oneshot<Reply>();
            session.pending_password = vorlinth_sessions::session_events::PasswordRequest{.target = target,
                                                                                          .prompt = {},
                                                                                          .host_id = Uuid::new_v4(),
                                                                                          .reply = std::move(sender),
                                                                                          .passphrase = true,
                                                                                          .host_name = title};
            w.app->session_registry.sessions.push_back(std::move(session));
            kept.emplace(std::move(receiver));
        },
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::TextField, "키 암호문 (저장 안 함)"); });
}

// Whether the blue face of a primary button shows at `at`.
inline bool blue_at(const ui_toolkit::Image& shot, const std::optional<ui_toolkit::Rect>& at) {
    return at && testing::connection_steps::blue_face(shot, *at);
}

// The hosts screen's "새 호스트" in the program and its mirror, until the
// editor shows its blue "저장 후 접속".
inline bool open_new_host(testing::ScenarioOnX& scenario, HeadlessMirror& mirror) {
    const auto new_host = mirror.button("새 호스트");
    mirror.click(new_host);
    const auto save_and_connect = mirror.button("저장 후 접속");
    if (scenario.click_until(new_host, [&](const auto& shot) { return blue_at(shot, save_and_connect); })) return true;
    ADD_FAILURE() << "\"새 호스트\" opens the editor\n" << scenario.log();
    return false;
}

// A saved host's "연결" at the foot of its drawer (the host's card, whose
// label starts with `label`, is clicked first unless the host is chosen
// already), until its session's tab shows the terminal's dark page.
inline bool connect_from_drawer(testing::ScenarioOnX& scenario, HeadlessMirror& mirror, const std::string& label) {
    constexpr float kDrawerFoot = 600;
    if (!mirror.shows(ui_toolkit::AccessRole::Button, "연결", kDrawerFoot)) {
        const auto card = mirror.place([&]() -> const ui_toolkit::AccessNode* {
            for (const auto& n : mirror.w.last_output().access)
                if (n.label.starts_with(label) && n.rect.min.x > 200 && n.rect.min.y > 150) return &n;
            return nullptr;
        });
        mirror.click(card);
        const auto connect = mirror.button("연결", kDrawerFoot);
        if (!scenario.click_until(card, [&](const auto& shot) { return blue_at(shot, connect); })) {
            ADD_FAILURE() << "the host's card opens its drawer\n" << scenario.log();
            return false;
        }
    }
    const auto connect = mirror.button("연결", kDrawerFoot);
    scenario.shoot("host-saved");
    if (!scenario.click_until(connect, [](const auto& shot) { return shot.pixel(300, 400).r < 60; })) {
        ADD_FAILURE() << "\"연결\" opens the host's session\n" << scenario.log();
        return false;
    }
    return true;
}

// A loopback key pair made by ssh-keygen (ed25519, with `passphrase` when
// one is given), its public half added to the test server's authorized keys.
struct AuthorizedKey {
    std::filesystem::path file;
    std::string public_line;
};
inline AuthorizedKey authorize_new_key(const test_support::SshdServer& sshd, const std::filesystem::path& folder,
                                       const std::string& passphrase) {
    AuthorizedKey key{folder / "scenario_key", {}};
    const auto made = test_support::run_process(
        {"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-C", "scenario-key", "-f", key.file.string()});
    EXPECT_EQ(made.exit_code, 0) << made.err;
    key.public_line = test_support::read_file(key.file.string() + ".pub");
    while (!key.public_line.empty() && (key.public_line.back() == '\n' || key.public_line.back() == '\r'))
        key.public_line.pop_back();
    std::ofstream(sshd.dir() / "authorized_keys", std::ios::app) << key.public_line << '\n';
    return key;
}

// The lines of a private key file's body (between its armour lines), which
// no file of the program may hold.
inline std::vector<std::string> private_key_body(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(test_support::read_file(file));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && !line.starts_with("-----")) lines.push_back(line);
    return lines;
}

}  // namespace vorlinth_desktop::host_editor_steps
