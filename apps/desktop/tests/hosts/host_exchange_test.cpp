// The host import and export dialog in the app's frame, with the jobs'
// answers sent through their channel as the import and export actions do.
#include "vorlinth_desktop/hosts/host_exchange.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_exchange/host_csv.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

struct ExchangeScene {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-exchange"};
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(service());
    testing::DialogWindow window;
    std::optional<vorlinth_sessions::OneShotSender<ExchangeJobMessage>> sender;
    ExchangeScene() {
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    ~ExchangeScene() { app->shutdown(); }
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    std::pair<std::string, bool> last_toast() const { return testing::last_toast(*app); }
    // Opens the dialog as an action does; the answer comes through `sender`.
    void open(bool export_mode) {
        auto [tx, rx] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
        sender.emplace(std::move(tx));
        open_host_exchange(*app, export_mode, dir / "hosts.csv", std::move(rx));
        window.frames();
    }
    void answer(ExchangeJobMessage message) {
        ASSERT_TRUE(sender->send(std::move(message)));
        window.frames();
    }
    vorlinth_exchange::ImportPreview preview(std::string_view csv) const {
        return *vorlinth_exchange::parse_hosts_csv(csv, service().ensure_personal_vault()->id);
    }
    // Waits for the import job's answer.
    bool job_done() {
        return testing::wait_until([&] {
            window.frames(1);
            return !app->host_exchange.job;
        });
    }
};

constexpr std::string_view kThreeHosts = "name,address,port,username\nweb,a,22,u\ndb,b,22,u\ncache,c,22,u\n";

TEST(HostExchange, APreviewStartsAllSelectedAndAnEmptySelectionCannotImport) {
    ExchangeScene s;
    s.open(false);
    EXPECT_TRUE(s.window.has("호스트 가져오기…"));
    s.answer(ExchangePreview{s.preview(kThreeHosts)});
    EXPECT_EQ(s.app->host_exchange.selection, std::vector<bool>(3, true));
    s.app->host_exchange.selection.assign(3, false);
    ASSERT_TRUE(s.window.click("가져오기"));
    EXPECT_FALSE(s.app->host_exchange.job) << "nothing selected, nothing started";
    EXPECT_TRUE(s.app->host_exchange.open);
}

TEST(HostExchange, ImportingTheSelectionReportsTheCountAndNothingNewTheSecondTime) {
    ExchangeScene s;
    s.open(false);
    s.answer(ExchangePreview{s.preview(kThreeHosts)});
    s.app->host_exchange.selection = {true, false, true};
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.job_done());
    EXPECT_FALSE(s.app->host_exchange.open);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("완료 · 호스트 2개"), false));
    auto hosts = *s.service().search_hosts(std::nullopt);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(s.app->vault_view.hosts.size(), 2u);

    s.open(false);
    s.answer(ExchangePreview{s.preview("name,address,port,username\nweb,a,22,u\n")});
    ASSERT_TRUE(s.window.click("가져오기"));
    ASSERT_TRUE(s.job_done());
    EXPECT_FALSE(s.app->host_exchange.open);
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("가져올 새 항목이 없습니다."), false));
}

TEST(HostExchange, ARunningJobHoldsTheDialogAndItsEndIsReported) {
    ExchangeScene s;
    s.open(true);
    EXPECT_TRUE(s.window.has("호스트 내보내기…"));
    EXPECT_FALSE(s.window.has("가져오기"));
    s.window.key(ui_toolkit::Key::Escape);
    ASSERT_TRUE(s.window.click("취소"));
    EXPECT_TRUE(s.app->host_exchange.open) << "a running job cannot be cancelled";
    s.window.shoot("host-exchange-running");
    s.answer(ExchangeExported{});
    EXPECT_FALSE(s.app->host_exchange.open);
    EXPECT_EQ(s.last_toast(), std::make_pair("저장했습니다: " + (s.dir / "hosts.csv").string(), false));

    // A job gone without an answer fails; the dialog stays to try again.
    s.open(false);
    s.sender.reset();
    s.window.frames();
    EXPECT_EQ(s.app->host_exchange.error, "실패");
    EXPECT_TRUE(s.window.has("실패"));
    s.window.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(s.app->host_exchange.open);
}

TEST(HostExchange, ImportWithoutTheDataFileDoesNothing) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
    window.draw = [&](ui_toolkit::Ui& ui) { (void)app->update(ui); };
    auto [tx, rx] = vorlinth_sessions::oneshot<ExchangeJobMessage>();
    open_host_exchange(*app, false, "hosts.csv", std::move(rx));
    vorlinth_exchange::ImportPreview preview;
    preview.hosts.resize(1);
    ASSERT_TRUE(tx.send(ExchangePreview{preview}));
    window.frames();
    ASSERT_TRUE(window.click("가져오기"));
    EXPECT_FALSE(app->host_exchange.job);
    EXPECT_TRUE(app->host_exchange.open);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
