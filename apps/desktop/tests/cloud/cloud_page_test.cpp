// The cloud page end to end against the fake DigitalOcean server, its row
// texts, the preview and its apply, and its looks in both themes.
#include "vorlinth_desktop/cloud/cloud_page.hpp"

#include <gtest/gtest.h>

#include "cloud_page_fixture.hpp"
#include "vorlinth_desktop/cloud/cloud_texts.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

namespace vc = vorlinth_cloud;
using testing::cloud_test_droplets;
using testing::cloud_test_instance;
using testing::CloudPageWindow;

// Builds one scripted reply for the fake server. The body stays a string that itself holds JSON,
// not a nested object, so the code under test has to parse it as it would a real reply.
nlohmann::json cloud_page_reply(int status, std::string body) {
    return {{"status", status}, {"body", std::move(body)}};
}

// Four droplets, each there for a reason: web carries two tags, so the tag filter has one to keep
// and one to drop; api is the one unticked later; db has to survive the second sync unchanged;
// cold is off and has no networks at all, so it gets a row in the preview but cannot be added.
const char* const kCloudPageDroplets = R"({"droplets":[
    {"id":101,"name":"web","status":"active","region":{"slug":"sgp1"},
     "networks":{"v4":[{"ip_address":"203.0.113.1","type":"public"}]},"tags":["env:prod","team:web"]},
    {"id":102,"name":"api","status":"active","region":{"slug":"sgp1"},
     "networks":{"v4":[{"ip_address":"203.0.113.2","type":"public"}]}},
    {"id":103,"name":"db","status":"active","region":{"slug":"nyc3"},
     "networks":{"v4":[{"ip_address":"203.0.113.3","type":"public"}]}},
    {"id":104,"name":"cold","status":"off","region":{"slug":"nyc3"}}]})";

// One long run in which each step needs the one before: the connection is added, its sync gives a
// preview, the apply writes the vault, and a second sync is merged against what that apply left
// there.
TEST(CloudPage, AddSyncPreviewUntickApplyAgainstTheFakeServer) {
    CloudPageWindow w;
    // Replies are given out in request order, so the account must come before the droplets.
    w.fake().script("do", nlohmann::json::array({cloud_page_reply(200, R"({"account":{"uuid":"acct-1"}})"),
                                                 cloud_page_reply(200, kCloudPageDroplets)}));
    w.open_cloud_page();
    EXPECT_NE(w.node("연결이 없습니다. 「연결 추가」로 AWS 계정을 이으세요."), nullptr);

    ASSERT_TRUE(w.click(w.button("연결 추가")));
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "DigitalOcean")));
    ASSERT_TRUE(w.type_into(w.field("dop_v1_…"), "dop_v1_secret"));
    // This is the list of tag keys to keep. It decides the tags expected on web after the apply:
    // env:prod passes, team:web does not.
    ASSERT_TRUE(w.type_into(w.field("team, env"), "env"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    ASSERT_FALSE(w.state().editor);
    // The preview exists only once the job is finished, and the frame after it draws the rows
    // looked up below.
    ASSERT_TRUE(w.finish_job());
    w.frame();
    w.shoot("cloud-page-preview-light");

    ASSERT_TRUE(w.state().preview);
    // A reference into the preview, which the apply empties; it must not be used after that click.
    const auto& changes = w.state().preview->changes;
    ASSERT_EQ(changes.size(), 4u);
    // Four rows but three to apply: web, api and db are ticked and have addresses, while cold has
    // none and is told so in its row.
    EXPECT_NE(w.node("반영 (3)"), nullptr);
    EXPECT_NE(w.node("주소가 없어 넣을 수 없습니다(멈춘 서버)"), nullptr);
    const std::vector<std::string> sent = [&] {
        std::vector<std::string> paths;
        for (const auto& r : w.fake().requests("do")) paths.push_back(r.path);
        return paths;
    }();
    // One request for the account and one for the droplets: the single page of four asks for no
    // further page.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "/do/v2/account");

    // The user unticks api and applies the other two.
    ASSERT_TRUE(w.click(w.node("api")));
    // The button follows the ticks: three less api leaves two.
    EXPECT_NE(w.node("반영 (2)"), nullptr);
    ASSERT_TRUE(w.click(w.node("반영 (2)")));
    EXPECT_FALSE(w.state().preview);
    // The second half of the status tells whether it is an error, so false here means a plain
    // notice. The counts are for new hosts, renames, changed addresses and vanished hosts, in that
    // order.
    EXPECT_EQ(w.status(), std::pair(std::string("반영했습니다 · 추가 2 · 이름 0 · 주소 0 · 사라짐 0"), false));

    // Read back from storage and not from the app's lists, so the checks below prove that the
    // apply was written.
    const auto data = vorlinth_storage::load_vault(w.service().handle());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->groups.size(), 1u);
    // The group is named after the provider and the connection; the second part is also the name
    // by which the row is found for the next sync.
    EXPECT_EQ(data->groups[0].name, "DigitalOcean · 운영");
    ASSERT_EQ(data->hosts.size(), 2u);
    // Looked up after the apply because that is what fills in the group id; the saved copy must
    // match it, or the next start would not know the connection's group.
    const vc::Connection& connection = w.state().connections[0];
    EXPECT_EQ(connection.group_id, data->groups[0].id);
    EXPECT_EQ(w.saved(), w.state().connections) << "the group id is saved with the connection";
    // The hosts come in the provider's order with api left out, so db takes index 1. The size was
    // asserted above, which makes both indexes valid.
    for (const auto& [host, name, address] : {std::tuple{&data->hosts[0], "web", "203.0.113.1"},
                                              std::tuple{&data->hosts[1], "db", "203.0.113.3"}}) {
        EXPECT_EQ(host->name, name);
        EXPECT_EQ(host->address, address);
        EXPECT_EQ(host->group_id, data->groups[0].id);
        // The origin is optional, so it is asserted before it is read. It ties a host to its
        // connection and account; acct-1 is the uuid from the first scripted reply.
        ASSERT_TRUE(host->cloud_origin);
        EXPECT_EQ(host->cloud_origin->provider, "digitalocean");
        EXPECT_EQ(host->cloud_origin->connection_id, connection.id);
        EXPECT_EQ(host->cloud_origin->account, "acct-1");
    }
    // Only the tag whose key was asked for is kept, and it is stored whole, key and value.
    EXPECT_EQ(data->hosts[0].tags, std::vector<std::string>{"env:prod"});
    EXPECT_EQ(w.app->vault_view.hosts.size(), 2u) << "the app's lists were reloaded";

    w.frame();
    w.frame();
    // The expected time goes through the page's own formatter with the fixture's fixed clock, so
    // the check holds in any time zone. The string is used again at the end with a suffix.
    const std::string counts = "호스트 2 · " + last_sync_text(CloudPageWindow::kNowMs);
    EXPECT_NE(w.node(counts), nullptr) << counts;
    w.shoot("cloud-page-after-apply-light");

    // Web goes away at the provider: the next sync marks it, and the row
    // counts it.
    // The fake counts on from the first sync's two replies.
    w.fake().script("do", nlohmann::json::array({cloud_page_reply(200, R"({"account":{"uuid":"acct-1"}})"),
                                                 cloud_page_reply(200, kCloudPageDroplets),
                                                 cloud_page_reply(200, R"({"account":{"uuid":"acct-1"}})"),
                                                 cloud_page_reply(200, R"({"droplets":[
        {"id":103,"name":"db","status":"active","region":{"slug":"nyc3"},
         "networks":{"v4":[{"ip_address":"203.0.113.3","type":"public"}]}}]})")}));
    ASSERT_TRUE(w.click(w.row_button("운영", "지금 동기화")));
    ASSERT_TRUE(w.finish_job());
    w.frame();
    // If no preview came, the page's own message is printed, as it is the likeliest hint to what
    // failed.
    ASSERT_TRUE(w.state().preview) << (w.status() ? w.status()->first : "no message");
    // Only web makes a change. db came back with the same name and address, and api and cold,
    // though gone too, were not added to the vault and so have nothing to mark.
    ASSERT_EQ(w.state().preview->changes.size(), 1u);
    EXPECT_NE(w.node("클라우드에서 사라짐"), nullptr);
    // A vanished host is not counted on the button, yet the button must still work at zero: this
    // click is what records the mark.
    ASSERT_TRUE(w.click(w.node("반영 (0)")));
    w.frame();
    w.frame();
    // The host count stays at 2: a host gone from the provider is marked and kept, not deleted.
    EXPECT_NE(w.node(counts + " · 사라짐 1"), nullptr);
}

// An apply either goes through whole or changes nothing: after a refusal the vault, the preview
// and its ticks must all be as they were.
TEST(CloudPage, AFailedApplyKeepsThePreviewAndTheFile) {
    CloudPageWindow w;
    w.open_cloud_page();
    // Held by reference because the port must change in the connection the app itself holds, not
    // in a copy.
    vc::Connection& c = w.add_connection(cloud_test_droplets("prod"));
    c.port = 0;  // as a hand-edited file may hold
    vc::CloudInstance one = cloud_test_instance("a", "sgp1", "1", "running");
    one.public_ip = "1.2.3.4";
    one.name = "one";
    // Hands the app a finished inventory directly, so this test needs no scripted replies. The id
    // must be that of a connection already in the list. One instance unknown to the vault gives
    // one change.
    finish_cloud_job(*w.app, c.id, false, vc::CloudInventory{.instances = {one}, .scanned_regions = {"*"}});
    ASSERT_TRUE(w.state().preview);
    // Ticked by hand, so the button reads 1 whatever the merge picked.
    w.state().preview->changes[0].selected = true;
    // Taken before the click. Comparing the whole vault later also catches a group left behind
    // without its host.
    const auto before = vorlinth_storage::load_vault(w.service().handle());
    w.frame();
    ASSERT_TRUE(w.click(w.node("반영 (1)")));
    ASSERT_TRUE(w.state().preview) << "the preview stays";
    // The tick is kept as well, so the user can try again without choosing anew.
    EXPECT_TRUE(w.state().preview->changes[0].selected);
    const auto shown = w.status();
    ASSERT_TRUE(shown);
    // True marks the message as an error, unlike the notice after a successful apply.
    EXPECT_TRUE(shown->second);
    EXPECT_EQ(shown->first, "SSH 포트는 0보다 커야 합니다") << "told in the UI language";
    EXPECT_EQ(vorlinth_storage::load_vault(w.service().handle()), before);

    // Cancel drops it without changing anything.
    ASSERT_TRUE(w.click(w.node("취소")));
    EXPECT_FALSE(w.state().preview);
    EXPECT_EQ(vorlinth_storage::load_vault(w.service().handle()), before);
}

// The line under a connection's name: how it signs in, then the subscription for Azure, then the
// regions.
TEST(CloudPageTexts, ConnectionSummaries) {
    // Every connection gets a subscription, so the AWS and DigitalOcean cases also show that it is
    // left out for them.
    const auto with = [](vc::CloudProvider provider, vc::Credential credential, std::vector<std::string> regions = {},
                         bool all = false) {
        vc::Connection c = vc::Connection::create_default();
        c.provider = provider;
        c.credential = std::move(credential);
        c.regions = std::move(regions);
        c.all_regions = all;
        c.subscription = "sub-1";
        return c;
    };
    using C = vc::Credential;
    struct Case {
        vc::Connection connection;
        std::string expected;
    };
    // A key shows its last four characters: AKIA1234WXYZ gives WXYZ, and AK is too short to cut. A
    // principal shows its first eight. Both count characters, not bytes: the six Korean letters,
    // three bytes each in UTF-8, still end in four whole ones. With no regions named, AWS says the
    // default region and the others say all regions; the all-regions flag wins over a list, as in
    // the case with x.
    for (const Case& c : {
             Case{with(vc::CloudProvider::Aws, C{C::Profile{"work"}}), "프로필 work · 기본 지역"},
             Case{with(vc::CloudProvider::Aws, C{C::Keys{"AKIA1234WXYZ"}}, {"us-east-1", "eu-west-1"}),
                  "액세스 키 …WXYZ · us-east-1, eu-west-1"},
             Case{with(vc::CloudProvider::Aws, C{C::Keys{"AK"}}, {"x"}, true), "액세스 키 …AK · 모든 지역"},
             Case{with(vc::CloudProvider::Aws, C{C::Keys{"키아이디다섯"}}), "액세스 키 …이디다섯 · 기본 지역"},
             Case{with(vc::CloudProvider::DigitalOcean, C{C::Token{}}), "API 토큰 · 모든 지역"},
             Case{with(vc::CloudProvider::Azure, C{C::AzureCli{}}), "Azure CLI · sub-1 · 모든 지역"},
             Case{with(vc::CloudProvider::Azure, C{C::ServicePrincipal{"t", "0123456789ab"}}),
                  "서비스 주체 01234567 · sub-1 · 모든 지역"},
             Case{with(vc::CloudProvider::Azure, C{C::ServicePrincipal{"t", "짧은id"}}), "서비스 주체 짧은id · sub-1 · 모든 지역"},
         }) {
        EXPECT_EQ(cloud_connection_summary(c.connection), c.expected);
    }
}

// The sort must be stable: it groups changes by kind but may not reorder two of the same kind.
TEST(CloudPageTexts, PreviewSectionsKeepTheMergeOrderWithinEach) {
    const auto id = vorlinth_domain::Uuid::new_v4();
    // The kinds are mixed on purpose, with the two new hosts far apart. Three changes are ticked,
    // but the host named one has no address, so the apply count at the end is 2.
    std::vector<vc::CloudChange> changes = {
        {.value = vc::CloudChange::Vanished{id}, .selected = false},
        {.value = vc::CloudChange::Address{id, "a", "b"}, .selected = true},
        {.value = vc::CloudChange::NewHost{{}, "one", ""}, .selected = true},
        {.value = vc::CloudChange::NameKept{id, "k"}, .selected = false},
        {.value = vc::CloudChange::Reappeared{id}, .selected = false},
        {.value = vc::CloudChange::Rename{id, "x", "y", "y"}, .selected = false},
        {.value = vc::CloudChange::NewHost{{}, "two", "1.1.1.1"}, .selected = true},
    };
    sort_cloud_changes(changes);
    std::vector<std::size_t> kinds;
    for (const auto& change : changes) kinds.push_back(change.value.index());
    // These are the positions of the alternatives in the variant. 2 stands before 1, so the order
    // shown is not the order of declaration, and sorting by index alone would fail here.
    EXPECT_EQ(kinds, (std::vector<std::size_t>{0, 0, 2, 1, 3, 4, 5}));
    // Both new hosts have the same kind, so only a stable sort is sure to keep this one first.
    EXPECT_EQ(changes[0].get_if<vc::CloudChange::NewHost>()->host_name, "one");
    // Only the picked rename, address or addressed new host counts.
    EXPECT_EQ(cloud_apply_count(changes), 2u);
}

// A row's long error never runs into its own buttons: it takes lines of its
// own under the summary, cut after the last with the whole text on hover;
// a short status stays beside the name. Korean and English, at the
// default window and at 800 points, at each scale a person may use.
TEST(CloudPageLooks, ALongErrorStaysClearOfTheRowsButtons) {
    // Written out in full, so a change to the Korean message shows up here and is not hidden by
    // asking the same function for the expected text.
    const std::string korean_error =
        "OS 키체인에 이 연결의 비밀이 없어 공급자에 아무것도 보내지 않았습니다. 연결을 편집해 비밀을 다시 넣으세요";
    struct Case {
        vorlinth_i18n::UiLanguage language;
        float width;
        const char* name;
    };
    // The UI language belongs to the whole process. A destructor puts it back even when an ASSERT
    // leaves the test early; otherwise later tests would look for Korean labels on an English
    // page.
    struct KoreanAgain {
        ~KoreanAgain() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } korean_again;
    for (const Case c :
         {Case{vorlinth_i18n::UiLanguage::Ko, 800, "ko-800"}, Case{vorlinth_i18n::UiLanguage::Ko, 1180, "ko-1180"},
          Case{vorlinth_i18n::UiLanguage::En, 800, "en-800"}, Case{vorlinth_i18n::UiLanguage::En, 1180, "en-1180"}}) {
        SCOPED_TRACE(c.name);
        // Set before the error below is made: that message is kept as finished text, in the
        // language current when it was built.
        vorlinth_i18n::set_ui_language(c.language);
        CloudPageWindow w(c.width, 760);
        w.open_cloud_page();
        vc::Connection secretless = cloud_test_droplets("droplets");
        secretless.last_error = cloud_error_message(vc::CloudError::SecretMissing{}, secretless.provider);
        w.add_connection(secretless);
        // The long name takes width from the same line as the buttons, so this row tests the name
        // as well as the error.
        vc::Connection offline = cloud_test_droplets("offline provider with a rather long connection name");
        // As an earlier version kept it.
        offline.last_error = "error:network";
        w.add_connection(offline);
        // A row without an error, where the short status stands beside the name.
        vc::Connection fine = cloud_test_droplets("fine");
        fine.last_sync_ms = CloudPageWindow::kNowMs;
        w.add_connection(fine);
        w.frame();
        w.frame();
        const std::string sync = vorlinth_i18n::translate_current("지금 동기화");
        // These point into the last frame's output, so no frame may be drawn while they are in
        // use.
        std::vector<const ui_toolkit::AccessNode*> buttons;
        for (const auto& n : w.last_output().access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == sync) buttons.push_back(&n);
        // One per connection; fewer would mean that a row was not drawn or its button lost its
        // label.
        ASSERT_EQ(buttons.size(), 3u);
        // "지금 동기화" is the leftmost of a row's buttons: no text of the
        // page beside it reaches it.
        int beside = 0;
        for (const auto& n : w.last_output().access) {
            if (n.role != ui_toolkit::AccessRole::Label) continue;
            for (const auto* button : buttons) {
                // Skips labels that share no height with the button. Touching edges count as
                // apart: a label from 10 to 30 does not sit beside a button from 30 to 50.
                if (n.rect.max.y <= button->rect.min.y || n.rect.min.y >= button->rect.max.y) continue;
                ++beside;
                EXPECT_LE(n.rect.max.x, button->rect.min.x) << "\"" << n.label << "\" runs into the row's buttons";
            }
        }
        // Without this the loop would pass when no label met any button's height.
        EXPECT_GE(beside, 3) << "each row's texts were looked at";
        // The label must carry the whole text even where the painted lines are cut. The kept
        // sentence comes back unchanged, and the old error code is turned into a sentence in this
        // case's language.
        for (const auto& connection : w.state().connections) {
            if (connection.last_error) {
                EXPECT_NE(w.node(cloud_last_error_text(c.language, connection)), nullptr) << "the whole error is told";
            }
        }
        if (c.language == vorlinth_i18n::UiLanguage::Ko) {
            EXPECT_NE(w.node(korean_error), nullptr);
        }
        // The same frame is rendered at three scales. Times ten gives whole numbers, 10, 15 and
        // 20, and so no dot in the file name.
        for (const float scale : {1.0F, 1.5F, 2.0F}) {
            const auto shot = w.platform().screenshot(w.window(), scale);
            ASSERT_TRUE(shot);
            testing::keep_screenshot(*shot, std::string("cloud-row-long-error-") + c.name + "-" +
                                                std::to_string(static_cast<int>(scale * 10)));
        }
    }
}

TEST(CloudPageLooks, EmptyListEditorsAndPreviewInBothThemes) {
    CloudPageWindow w(1000, 1400);
    w.open_cloud_page();
    // Two frames are drawn after each change of theme before the picture is taken. The theme is
    // light again at the end, but no frame is drawn for it, so a lookup right after this call sees
    // the dark frame.
    const auto both = [&](const std::string& name) {
        for (auto [theme, suffix] : {std::pair{vorlinth_desktop_prefs::ThemeMode::Light, "light"},
                                     std::pair{vorlinth_desktop_prefs::ThemeMode::Dark, "dark"}}) {
            w.app->theme = theme;
            w.frame();
            w.frame();
            w.shoot(name + "-" + suffix);
        }
        w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
    };
    both("cloud-page-empty");

    // Has both an error and a time of last sync, as a connection that once worked and then failed
    // would.
    vc::Connection failed = cloud_test_droplets("droplets");
    failed.last_error = cloud_error_message(vc::CloudError::InvalidCredentials{"x"}, vc::CloudProvider::DigitalOcean);
    failed.last_sync_ms = CloudPageWindow::kNowMs;
    w.add_connection(failed);
    vc::Connection synced = vc::Connection::create_default();
    synced.name = "production";
    synced.credential = vc::Credential{vc::Credential::Keys{"AKIAEXAMPLE1234"}};
    synced.regions = {"ap-northeast-2", "us-east-1"};
    synced.last_sync_ms = CloudPageWindow::kNowMs;
    w.add_connection(synced);
    both("cloud-page-list");
    EXPECT_NE(w.node(*failed.last_error), nullptr);

    // An empty kind leaves the sign-in choice the editor opens with for that provider.
    struct Editor {
        std::string name;
        std::string provider;
        std::string kind;
    };
    for (const Editor& e : {Editor{"aws-profile", "AWS", ""}, Editor{"aws-keys", "AWS", "직접 입력"},
                            Editor{"digitalocean-token", "DigitalOcean", ""}, Editor{"azure-cli", "Azure", ""},
                            Editor{"azure-principal", "Azure", "서비스 주체"}}) {
        ASSERT_TRUE(w.click(w.button("연결 추가")));
        ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, e.provider)));
        if (!e.kind.empty()) {
            ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, e.kind)));
        }
        both("cloud-editor-" + e.name);
        // The editor must be closed before the next round can add a connection again.
        ASSERT_TRUE(w.click(w.button("취소")));
        ASSERT_FALSE(w.state().editor) << e.name;
    }

    const auto& hosts = w.app->vault_view.hosts;
    // With no hosts in the vault, both instances below can only come out as new.
    ASSERT_TRUE(hosts.empty());
    vc::CloudInstance web = cloud_test_instance("1", "ap-northeast-2", "i-0abc1234", "running");
    web.public_dns = "ec2-3-4.compute.amazonaws.com";
    web.name = "web";
    vc::CloudInstance batch = cloud_test_instance("1", "us-east-1", "i-0def5678", "stopped");
    batch.name = "batch";
    // Index 1 is production, the second connection added above; the regions scanned are the ones
    // it lists.
    finish_cloud_job(*w.app, w.state().connections[1].id, false,
                     vc::CloudInventory{.instances = {web, batch}, .scanned_regions = {"ap-northeast-2", "us-east-1"}});
    ASSERT_TRUE(w.state().preview);
    both("cloud-page-preview");
}

}  // namespace
}  // namespace vorlinth_desktop
