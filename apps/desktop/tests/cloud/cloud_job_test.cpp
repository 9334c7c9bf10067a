// The cloud page's job handling: starting one job at a time, polling without
// waiting, and taking each kind of result in, against the fake provider.
#include <gtest/gtest.h>

#include "cloud_page_fixture.hpp"
#include "vorlinth_desktop/cloud/cloud_page.hpp"
#include "vorlinth_desktop/cloud/cloud_texts.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

namespace vc = vorlinth_cloud;
using testing::cloud_test_droplets;
using testing::cloud_test_instance;
using testing::CloudPageWindow;

// One active server with a public address. Against a vault without hosts it makes exactly one
// change in the preview.
const char* const kCloudJobDroplets =
    R"({"droplets":[{"id":11,"name":"web","status":"active","region":{"slug":"sgp1"},
        "networks":{"v4":[{"ip_address":"203.0.113.11","type":"public"}]}}]})";

nlohmann::json cloud_job_reply(int status, std::string body) {
    return {{"status", status}, {"body", std::move(body)}};
}

struct CloudJobWindow : CloudPageWindow {
    // A copy, not a reference into the list, so its id stays usable when the list grows or is
    // cleared. The initializer runs before the constructor body, so the connection is there when
    // the page opens.
    const vc::Connection connection = add_connection(cloud_test_droplets("prod"));
    CloudJobWindow() {
        store->entries[vc::cloud_secret_account(connection)] = "do-token";
        open_cloud_page();
    }
};

TEST(CloudJob, AJobOutlivesThePageAndItsResultIsTakenInElsewhere) {
    CloudJobWindow w;
    // A sync makes two requests, the account first and then the droplets, and the replies are
    // scripted in that order.
    w.fake().script("do", nlohmann::json::array({cloud_job_reply(200, R"({"account":{"uuid":"acct"}})"),
                                                 cloud_job_reply(200, kCloudJobDroplets)}));
    std::promise<void> release;
    // Must be set before the click, because the job's environment is built when the job starts.
    // The gate is also applied only when the fake is in use, which the script call above has seen
    // to.
    w.hold_runs = std::make_shared<std::shared_future<void>>(release.get_future().share());
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    ASSERT_TRUE(w.state().job);
    // Still running: two frames go by without waiting and change nothing.
    const auto before = w.state().connections;
    w.frame();
    w.frame();
    EXPECT_TRUE(w.state().job);
    EXPECT_EQ(w.state().connections, before);
    EXPECT_NE(w.node("동기화 중…"), nullptr);
    // While the job runs the row offers cancel instead of sync, and the buttons that would edit or
    // delete the connection are disabled.
    ASSERT_NE(w.row_button("prod", "취소"), nullptr);
    EXPECT_FALSE(w.row_button("prod", "연결 끊기")->enabled);
    EXPECT_FALSE(w.row_button("prod", "설정")->enabled);

    // The user goes to the hosts page; the frame's poll takes the result in.
    w.app->vault_section = VaultSection::Hosts;
    // Draws the hosts page while the run is still held, so the result cannot have been taken in on
    // the cloud page.
    w.frame();
    release.set_value();
    ASSERT_TRUE(w.finish_job());
    // The preview is kept in the page's state, so it is there even though another page is on
    // screen.
    ASSERT_TRUE(w.state().preview);
    EXPECT_EQ(w.state().preview->connection_id, w.connection.id);
    ASSERT_EQ(w.state().preview->changes.size(), 1u);
    EXPECT_EQ(w.state().connections[0].last_sync_ms, CloudPageWindow::kNowMs);
    EXPECT_EQ(w.saved(), w.state().connections);

    w.app->vault_section = VaultSection::Cloud;
    w.frame();
    w.frame();
    // The title is filled with provider and connection name for {0} and the number of changes for
    // {1}, here 1.
    EXPECT_NE(w.node(vorlinth_i18n::translate_fmt(vorlinth_i18n::UiLanguage::Ko, "{0} — 바뀐 것 {1}",
                                                  "DigitalOcean · prod", 1)),
              nullptr);
}

TEST(CloudJob, ACancelledSyncClearsTheErrorAndShowsNothing) {
    CloudJobWindow w;
    // An old error is planted so that the test can tell clearing it from never having had one.
    w.state().connections[0].last_error = "earlier failure";
    w.fake().script("do", nlohmann::json::array({cloud_job_reply(200, R"({"account":{"uuid":"acct"}})")}));
    std::promise<void> release;
    w.hold_runs = std::make_shared<std::shared_future<void>>(release.get_future().share());
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    // The run is still held at the gate, so it finds the cancel as soon as it is let go.
    ASSERT_TRUE(w.click(w.row_button("prod", "취소")));
    ASSERT_TRUE(w.state().job) << "the row keeps syncing until the result is in";
    EXPECT_NE(w.node("동기화 중…"), nullptr);
    release.set_value();
    ASSERT_TRUE(w.finish_job());
    const vc::Connection& after = w.state().connections[0];
    // A cancel is not a failure: the old error goes and the time is stamped, but neither a message
    // nor a preview appears.
    EXPECT_FALSE(after.last_error);
    EXPECT_EQ(after.last_sync_ms, CloudPageWindow::kNowMs);
    EXPECT_FALSE(w.status());
    EXPECT_FALSE(w.state().preview);
    EXPECT_TRUE(w.fake().requests("do").empty()) << "stopped before its first request";
}

TEST(CloudJob, ASecondStartWhileOneRunsDoesNothing) {
    CloudJobWindow w;
    vc::Connection& other = w.add_connection(cloud_test_droplets("stage"));
    w.store->entries[vc::cloud_secret_account(other)] = "do-token-2";
    w.fake().script("do", nlohmann::json::array({cloud_job_reply(200, R"({"account":{"uuid":"acct"}})"),
                                                 cloud_job_reply(200, R"({"droplets":[]})")}));
    std::promise<void> release;
    w.hold_runs = std::make_shared<std::shared_future<void>>(release.get_future().share());
    // The second connection was added after the page was drawn, so its row needs a frame before it
    // can be looked up.
    w.frame();
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    ASSERT_NE(w.row_button("stage", "지금 동기화"), nullptr);
    EXPECT_FALSE(w.row_button("stage", "지금 동기화")->enabled);
    // Called directly, past the disabled button, to show that the function itself refuses a second
    // job and does not rely on the page for that.
    start_cloud_job(*w.app, w.state().connections[1].id, false);
    // The running job still belongs to the first connection; the second start did not replace it.
    EXPECT_EQ(w.state().job->connection_id, w.connection.id);
    release.set_value();
    ASSERT_TRUE(w.finish_job());
    // Nothing to change: the message names the connection and the count.
    EXPECT_EQ(w.status(), std::pair(std::string("prod: 바뀐 것이 없습니다(인스턴스 0개)"), false));
    // The refused start was not queued either: the second connection has no sync time after the
    // first job is done.
    EXPECT_FALSE(w.state().connections[1].last_sync_ms);
}

TEST(CloudJob, AMissingSecretIsSaidAsMissingWithoutAJob) {
    CloudJobWindow w;
    // The store still answers, it just holds nothing. That is a different case from a store that
    // fails, which the next test covers.
    w.store->entries.clear();
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    EXPECT_FALSE(w.state().job);
    // Nothing was sent, so nothing was refused: the text says what is missing.
    const std::string missing = cloud_error_message(vc::CloudError::SecretMissing{}, vc::CloudProvider::DigitalOcean);
    // The two errors must not share a text, or a missing token would read as one the provider had
    // refused.
    EXPECT_NE(missing, cloud_error_message(vc::CloudError::InvalidCredentials{}, vc::CloudProvider::DigitalOcean));
    // No job ran, yet the attempt is recorded like a failed sync, with text, time and file.
    const vc::Connection& after = w.state().connections[0];
    EXPECT_EQ(after.last_error, missing);
    EXPECT_EQ(after.last_sync_ms, CloudPageWindow::kNowMs);
    EXPECT_EQ(w.status(), std::pair(missing, true));
    EXPECT_EQ(w.saved(), w.state().connections);
    w.frame();
    EXPECT_NE(w.node(missing), nullptr) << "the row shows the error";
}

// A failing store says nothing about the connection itself, so the error goes to the status line
// only and the row stays as it was.
TEST(CloudJob, AStoreFailureShowsTheErrorAndStartsNothing) {
    CloudJobWindow w;
    w.store->fail_with = "the keyring is locked";
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    EXPECT_FALSE(w.state().job);
    const auto shown = w.status();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->second);
    // The store's own reason is part of the message, so the user can see what to put right.
    EXPECT_NE(shown->first.find("the keyring is locked"), std::string::npos) << shown->first;
    EXPECT_FALSE(w.state().connections[0].last_sync_ms) << "nothing ran, nothing recorded";
    EXPECT_FALSE(w.state().connections[0].last_error);
}

TEST(CloudJob, AFailedSyncKeepsItsTextOnTheRowAndADeletedConnectionsResultIsDropped) {
    CloudJobWindow w;
    // One reply is enough: the refusal of the account request ends the run before it lists
    // anything.
    w.fake().script("do", nlohmann::json::array({cloud_job_reply(
                              401, R"({"id":"unauthorized","message":"Unable to authenticate you"})")}));
    ASSERT_TRUE(w.click(w.row_button("prod", "지금 동기화")));
    ASSERT_TRUE(w.finish_job());
    const std::string refused =
        cloud_error_message(vc::CloudError::InvalidCredentials{"unauthorized"}, vc::CloudProvider::DigitalOcean);
    // Kept as the user was told it, in the words of that moment.
    EXPECT_EQ(w.state().connections[0].last_error, refused);
    EXPECT_NE(w.file_text().find(refused), std::string::npos) << "the file keeps the text";
    EXPECT_EQ(w.status(), std::pair(refused, true));
    w.frame();
    EXPECT_NE(w.node(refused), nullptr) << "the row shows the error";
    // Another language later still shows the words of that moment; the case
    // an earlier version kept is said in the language of this one.
    {
        // The language is global to the process. The destructor puts Korean back when the block
        // ends, so later tests do not run in English.
        const struct English {
            English() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En); }
            ~English() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
        } english;
        // The app has a language of its own besides the global one; both are switched here and
        // both are put back.
        w.app->lang = vorlinth_i18n::UiLanguage::En;
        // The toast of the failure keeps the words it was made with.
        w.app->toasts().items().clear();
        w.frame();
        w.frame();
        EXPECT_NE(w.node(refused), nullptr);
        const std::string english_refused = cloud_error_message(
            vorlinth_i18n::UiLanguage::En, vc::CloudError::InvalidCredentials{}, vc::CloudProvider::DigitalOcean);
        // The stored text is shown as it is and not translated again, so the English wording must
        // not appear.
        EXPECT_EQ(w.node(english_refused), nullptr);
        // Here the stored value is a key rather than a sentence. The row translates it when it is
        // drawn and must not show the key itself.
        w.state().connections[0].last_error = "error:invalid-credentials";
        w.frame();
        EXPECT_NE(w.node(english_refused), nullptr) << "an earlier version's case";
        EXPECT_EQ(w.node("error:invalid-credentials"), nullptr);
        w.app->lang = vorlinth_i18n::UiLanguage::Ko;
    }

    // A result for a connection deleted meanwhile changes nothing.
    w.app->toasts().items().clear();
    const auto id = w.connection.id;
    const std::string before = w.file_text();
    // A running server with an address, which would be a change to preview if its connection still
    // existed.
    vc::CloudInstance server = cloud_test_instance("", "", "1", "running");
    server.public_ip = "1.2.3.4";
    vc::CloudInventory listed{.instances = {server}, .scanned_regions = {"*"}};
    // Clears the list in memory only; the file still names the connection. A save by
    // finish_cloud_job would write the empty list, and the comparison with before would show it.
    w.state().connections.clear();
    // The result is handed over directly, so no job has to be running.
    finish_cloud_job(*w.app, id, false, listed);
    EXPECT_FALSE(w.state().preview);
    EXPECT_FALSE(w.status());
    EXPECT_EQ(w.file_text(), before);
}

TEST(CloudJob, ATestResultGoesToAnOpenEditorOnly) {
    CloudJobWindow w;
    const auto id = w.connection.id;
    // With no editor open the result of a test has nowhere to go and is dropped without a message.
    finish_cloud_job(*w.app, id, true, vc::CloudInventory{.instances = {}, .scanned_regions = {"a", "b"}});
    EXPECT_FALSE(w.state().editor);
    EXPECT_FALSE(w.status());
    EXPECT_FALSE(w.state().connections[0].last_sync_ms) << "a test never touches the connection";

    ASSERT_TRUE(w.click(w.row_button("prod", "설정")));
    ASSERT_TRUE(w.state().editor);
    finish_cloud_job(*w.app, id, true, vc::CloudInventory{.instances = {}, .scanned_regions = {"a", "b"}});
    // The count comes from the two scanned regions. The text drawn for DigitalOcean speaks of the
    // account instead and leaves the number out.
    EXPECT_EQ(w.state().editor->status, (CloudEditorStatus{CloudEditorStatus::TestPassed{2}}));
    w.frame();
    EXPECT_NE(w.node("연결 시험 성공 · 계정을 확인했습니다"), nullptr);
    // A later result replaces the earlier one, so the status goes from passed to the error's text.
    finish_cloud_job(*w.app, id, true, std::unexpected(vc::CloudError::TimedOut{}));
    EXPECT_EQ(w.state().editor->status,
              (CloudEditorStatus{CloudEditorStatus::Message{
                  cloud_error_message(vc::CloudError::TimedOut{}, vc::CloudProvider::DigitalOcean)}}));
    EXPECT_FALSE(w.state().connections[0].last_sync_ms);
}

TEST(CloudJob, ConnectionsFileFailuresAndNoDataFolder) {
    // Uses the plain window, because CloudJobWindow adds a connection when built, which would
    // write the file and mark the list as loaded.
    CloudPageWindow w;
    {
        // The block closes the stream, so the broken text is on disk before the page opens and
        // reads it.
        std::ofstream bad(w.connections_file(), std::ios::binary);
        bad << "{ not json";
    }
    w.open_cloud_page();
    EXPECT_TRUE(w.state().connections.empty());
    ASSERT_TRUE(w.status());
    EXPECT_TRUE(w.status()->second);
    EXPECT_EQ(w.file_text(), "{ not json") << "not rewritten until the list changes";

    // Without a data folder the list lives in memory only, silently.
    CloudPageWindow m;
    // Replaced before the page is opened, so neither the load nor the save in add_connection gets
    // a path.
    m.state().services.connections_path = [] { return std::optional<std::filesystem::path>(); };
    m.open_cloud_page();
    m.add_connection(cloud_test_droplets("memory"));
    // This is the path the fixture would have used otherwise. No file there and no message show
    // that the save was skipped quietly.
    EXPECT_FALSE(std::filesystem::exists(m.connections_file()));
    EXPECT_FALSE(m.status());
}

}  // namespace
}  // namespace vorlinth_desktop
