// The trigger screens' new pieces at 1×, 1.5× and 2× (the window as many
// times larger, the layout the same, tall enough for the editor): the notice of rules brought back from
// their backup, open and just closed; a cut name's tooltip; an address being
// typed with the note under it, the same address masked once left, whole
// again while it is edited and masked from its start once left again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_desktop {
namespace trigger_zoom_looks_test {

namespace vt = vorlinth_triggers;

constexpr float kZooms[] = {1.0F, 1.5F, 2.0F};

std::string zoom_name(float zoom) {
    return zoom == 1.0F ? "1x" : zoom == 1.5F ? "1.5x" : "2x";
}

struct ZoomedTriggers {
    explicit ZoomedTriggers(float zoom)
        : window(vorlinth_vault_service::VaultService::open(dir / "vault.json"), 1180 * zoom, {}, nullptr,
                 1200 * zoom) {
        window.app->panels.zoom = zoom;
        window.app->triggers.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    }
    void load(const std::filesystem::path& rules) {
        window.app->triggers.files = {.rules = rules, .history = std::nullopt, .script_runs = std::nullopt};
        window.app->triggers.loaded = false;
        for (int i = 0; i < 3; ++i)
            window.frame();
    }
    test_support::TempDir dir{"vorlinth-trigger-zoom"};
    testing::FrameWindow window;
};

TEST(TriggerZoomLooks, TheRestoreNoticeOpenAndClosed) {
    for (const float zoom : kZooms) {
        ZoomedTriggers z(zoom);
        const auto rules = z.dir / "triggers.json";
        vt::Store store;
        store.triggers.resize(2);
        ASSERT_TRUE(vt::save_trigger_rules(store, rules));
        ASSERT_TRUE(vt::save_trigger_rules(store, rules));
        test_support::write_file(rules, "{");
        z.load(rules);
        EXPECT_TRUE(z.window.node("트리거 규칙 파일이 손상되어 백업에서 복원했습니다")) << zoom;
        z.window.shoot("trigger-rules-recovery-notice-" + zoom_name(zoom));
        z.window.press(ui_toolkit::Key::Escape);
        z.window.frame();
        EXPECT_FALSE(z.window.node("트리거 규칙 파일이 손상되어 백업에서 복원했습니다")) << zoom;
        z.window.shoot("trigger-rules-recovery-notice-closed-" + zoom_name(zoom));
    }
}

TEST(TriggerZoomLooks, ACutNameAndATypedAddress) {
    for (const float zoom : kZooms) {
        ZoomedTriggers z(zoom);
        vt::Store store;
        vt::Trigger rule;
        rule.name = "Notify the on-call channel when the nightly backup of the production database fails";
        store.triggers.push_back(rule);
        ASSERT_TRUE(vt::save_trigger_rules(store, z.dir / "triggers.json"));
        z.load(z.dir / "triggers.json");
        open_triggers_page(*z.window.app);
        z.window.frame();
        const auto* row = z.window.node(ui_toolkit::AccessRole::ListItem, rule.name);
        ASSERT_NE(row, nullptr) << zoom;
        const ui_toolkit::Vec2 on_name{row->rect.min.x + 60 * zoom, row->rect.center().y};
        z.window.platform().input(z.window.window())->push(ui_toolkit::PointerMoved{on_name});
        z.window.frame();
        z.window.frame();
        z.window.shoot("trigger-page-name-tooltip-" + zoom_name(zoom));

        ASSERT_TRUE(z.window.click(z.window.node(ui_toolkit::AccessRole::ListItem, rule.name)));
        z.window.app->triggers.selected_rule = z.window.app->triggers.store.triggers[0].id;
        z.window.frame();
        ASSERT_TRUE(z.window.click(z.window.node(ui_toolkit::AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")))
            << zoom;
        z.window.type("https://hooks.example/services/T0AB12CD3/B0AB12CD3/abcdEFGHijklMNOPqrstUVWX");
        z.window.frame();
        z.window.shoot("rule-editor-webhook-typing-" + zoom_name(zoom));
        ASSERT_TRUE(z.window.click(z.window.node(ui_toolkit::AccessRole::TextField, "이름")));
        z.window.frame();
        EXPECT_EQ(z.window.app->triggers.store.triggers[0].actions.webhook,
                  "https://hooks.example/services/" + std::string(vt::kWebhookSecretMask) + "/" +
                      std::string(vt::kWebhookSecretMask) + "/" + std::string(vt::kWebhookSecretMask))
            << zoom;
        z.window.shoot("rule-editor-webhook-masked-" + zoom_name(zoom));
        // Clicked into again: the whole address while it is edited, masked
        // from its start once left.
        ASSERT_TRUE(z.window.click(z.window.node(ui_toolkit::AccessRole::TextField, "웹훅 주소(비우면 보내지 않음)")))
            << zoom;
        z.window.press(ui_toolkit::Key::End);
        z.window.frame();
        z.window.shoot("rule-editor-webhook-whole-again-" + zoom_name(zoom));
        ASSERT_TRUE(z.window.click(z.window.node(ui_toolkit::AccessRole::TextField, "이름")));
        z.window.frame();
        z.window.shoot("rule-editor-webhook-masked-again-" + zoom_name(zoom));
    }
}

}  // namespace trigger_zoom_looks_test
}  // namespace vorlinth_desktop
