// Port-forward rules changed on the port-forwarding page while their host's
// session runs against a real sshd: a rule edited on its card to another
// port serves there at once and its old port is refused; a rule deleted on
// its card is refused at once. Local, dynamic (SOCKS) and remote rules alike;
// the session stays connected throughout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "running_app_window.hpp"
#include "sshd_key_host_app.hpp"
#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace forward_rules_sshd_test {

using namespace std::chrono_literals;
using vorlinth_domain::ForwardRuleKind;
using vorlinth_sessions::SessionState;

// A base class and not members of the rig: bases are built in order, so the server and the folder
// exist before RunningAppWindow's constructor is given an app that needs both. They are also
// destroyed after it, so the server outlives the window.
struct ForwardRulesServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-forward-rules-sshd"};
};

class ForwardRulesRig : private ForwardRulesServer, public testing::RunningAppWindow {
public:
    ForwardRulesRig() : RunningAppWindow(testing::app_with_sshd_key_host(sshd, dir.path() / "vault.json")) {}

    // The widget labelled `label` on the card of the rule `card`.
    const ui_toolkit::AccessNode* in_card(std::string_view card, std::string_view label) const {
        // Every card has buttons with the same labels, so the label alone is not enough. The
        // card's list row is found first, then the button whose centre lies inside that row. Null
        // means that the card or the button is not on screen.
        const ui_toolkit::AccessNode* row = nullptr;
        for (const auto& n : access())
            if (n.role == ui_toolkit::AccessRole::ListItem && n.label == card) row = &n;
        if (!row) return nullptr;
        for (const auto& n : access())
            if (n.label == label && n.role == ui_toolkit::AccessRole::Button && row->rect.contains(n.rect.center()))
                return &n;
        return nullptr;
    }
    bool click_in_card(std::string_view card, std::string_view label) {
        // The node belongs to the frame just drawn, so it is looked up right before the click and
        // not kept across frames.
        const auto* n = in_card(card, label);
        if (!n) return false;
        click_at(n->rect.center());
        return true;
    }
    // Frames until each port is as `open` says.
    bool ports_become(const std::vector<std::uint16_t>& ports, bool open) {
        // Tries to connect to the ports again between frames, since rules start and stop in the
        // background while the app goes on. A connection is closed at once; a negative descriptor
        // counts as refused. The sshd runs on this machine, so the remote rule's port is also
        // tested on loopback.
        return frames_until([&] {
            return std::ranges::all_of(ports, [&](std::uint16_t port) {
                const int fd = test_support::connect_loopback(port);
                if (fd >= 0) ::close(fd);
                return (fd >= 0) == open;
            });
        });
    }
};

TEST(ForwardRulesSshd, ARuleEditedOrDeletedOnItsPageStopsServingWhileItsSessionRuns) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    ForwardRulesRig rig;
    DesktopApp& app = *rig.app;
    // A real listener for the local and the remote rule to lead to; the dynamic rule gets no
    // target.
    const auto target = test_support::listen_loopback();
    ASSERT_GE(target.fd, 0);
    struct Rule {
        const char* name;
        ForwardRuleKind kind;
        std::uint16_t port;
        std::uint16_t moved_to;
    };
    // Each rule has a port to start on and another to move to, so the old port being refused and
    // the new one serving can be told apart.
    const std::vector<Rule> rules = {
        {"local tunnel", ForwardRuleKind::Local, test_support::free_loopback_port(), test_support::free_loopback_port()},
        {"socks proxy", ForwardRuleKind::Dynamic, test_support::free_loopback_port(),
         test_support::free_loopback_port()},
        {"remote tunnel", ForwardRuleKind::Remote, test_support::free_loopback_port(),
         test_support::free_loopback_port()},
    };
    std::vector<std::uint16_t> first_ports, moved_ports;
    const auto host = app.vault_view.hosts.front().id;
    for (const auto& r : rules) {
        const bool dynamic = r.kind == ForwardRuleKind::Dynamic;
        // The last two arguments make the rule start with the session and keep it to loopback
        // addresses. Without the first the ports would not open on connecting.
        ASSERT_TRUE(app.store->create_forward_rule(host, r.name, r.kind, "127.0.0.1", r.port,
                                                   dynamic ? std::nullopt : std::optional<std::string>("127.0.0.1"),
                                                   dynamic ? std::nullopt : std::optional<std::uint16_t>(target.port),
                                                   true, false));
        first_ports.push_back(r.port);
        moved_ports.push_back(r.moved_to);
    }
    // The rules went straight into the store, so the view is loaded again before the session opens
    // and the cards are drawn.
    app.refresh_vault_view();
    rig.open_first_host_sessions(1);
    ASSERT_TRUE(rig.first_session_connected()) << rig.describe_sessions();
    ASSERT_TRUE(rig.ports_become(first_ports, true)) << "the rules start with the session";

    // The port-forwarding page, beside the running session.
    app.current_tab = DesktopTab{DesktopTab::Vaults{}};
    app.vault_section = VaultSection::PortForwarding;
    rig.frames(3);
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(rig.click_in_card(r.name, "편집"));
        ASSERT_TRUE(app.editors.forward.open);
        // Changes the port alone. The other fields are those the edit button filled in from the
        // stored rule.
        app.editors.forward.form.bind_port = std::to_string(r.moved_to);
        rig.frames(1);
        ASSERT_TRUE(rig.click("규칙 저장"));
        rig.frames(2);
        EXPECT_FALSE(app.editors.forward.open) << app.status_message.value_or("");
    }
    // Checked after all three edits, so saving one rule must not have brought back the old port of
    // another.
    EXPECT_TRUE(rig.ports_become(first_ports, false)) << "an edited rule's old port is refused";
    EXPECT_TRUE(rig.ports_become(moved_ports, true)) << "and its new one serves";

    // The first click arms a card, the second (the pair's "삭제") deletes.
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(rig.click_in_card(r.name, "삭제"));
        rig.frames(1);
        ASSERT_TRUE(app.library_pages.armed_row.has_value());
        ASSERT_TRUE(rig.in_card(r.name, "취소")) << "the pair shows on the armed card";
        // The armed card shows a button with the same label in the confirming pair. It is looked
        // up afresh, because the first button's place may no longer be right.
        ASSERT_TRUE(rig.click_in_card(r.name, "삭제"));
        rig.frames(2);
    }
    EXPECT_TRUE(app.store->forward_rules_for_host(host)->empty());
    EXPECT_TRUE(rig.ports_become(moved_ports, false)) << "a deleted rule's port is refused";
    EXPECT_EQ(app.session_registry.sessions.front().status, SessionState::Connected);
    ::close(target.fd);
}

}  // namespace forward_rules_sshd_test
}  // namespace vorlinth_desktop
