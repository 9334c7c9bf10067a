// The cloud connection editor driven by synthetic input: the checks, the
// secret going straight to the credential store (never to the file), and
// the provider and kind switches.
#include "vorlinth_desktop/cloud/cloud_editor.hpp"

#include <gtest/gtest.h>

#include "cloud_page_fixture.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {
namespace {

namespace vc = vorlinth_cloud;
using testing::CloudPageWindow;
using testing::cloud_test_droplets;

// Each test builds its own window, already on the cloud page. No test here starts the fake
// provider, so a job that runs has only unreachable endpoints to talk to and cannot bring back an
// inventory.
struct CloudEditorWindow : CloudPageWindow {
    CloudEditorWindow() { open_cloud_page(); }

    // "연결 추가", then the provider.
    void add(std::string_view provider) {
        ASSERT_TRUE(click(button("연결 추가")));
        ASSERT_TRUE(state().editor);
        ASSERT_TRUE(click(node(ui_toolkit::AccessRole::ListItem, provider)));
    }
    // Dereferences the optional, so it is valid only while the editor is open. A completed save
    // and sync resets it, which is why tests check state().editor first.
    CloudEditor& editor() { return *state().editor; }
    // Only the Message alternative carries text. A passed connection test or the default status
    // gives nullopt, so comparing with a string also proves which kind of status is set.
    std::optional<std::string> status_text() {
        const auto* message = std::get_if<CloudEditorStatus::Message>(&editor().status.value);
        return message ? std::optional(message->text) : std::nullopt;
    }
};

TEST(CloudEditor, ANewTokenIsStoredTrimmedAndNeverReachesTheFile) {
    CloudEditorWindow w;
    w.add("DigitalOcean");
    EXPECT_NE(w.node("클라우드 연결 추가"), nullptr);
    EXPECT_EQ(w.editor().working.username, "root");

    // Without a secret a new connection is refused with the kind's text.
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    ASSERT_TRUE(w.state().editor);
    EXPECT_EQ(w.status_text(), "API 토큰을 넣으세요");
    // The refusal comes before anything is written: no list entry and no file.
    EXPECT_TRUE(w.state().connections.empty());
    EXPECT_FALSE(std::filesystem::exists(w.connections_file()));
    EXPECT_NE(w.node("API 토큰을 넣으세요"), nullptr);

    const std::string typed = "dop_v1_9f8e7d6c5b4a";
    ASSERT_TRUE(w.type_into(w.field("dop_v1_…"), "  " + typed + "  "));
    // The editor holds exactly what was typed, two spaces on each side included. Trimming happens
    // on the way to the store, where the same entry is compared with the bare text.
    ASSERT_EQ(w.editor().secret, "  " + typed + "  ");
    ASSERT_TRUE(w.click(w.button("연결 시험")));
    ASSERT_TRUE(w.state().editor) << "a test keeps the editor open";
    // The connection test saves first, so list, store and file are already filled right after the
    // click, before the job has answered.
    ASSERT_EQ(w.state().connections.size(), 1u);
    const vc::Connection& saved = w.state().connections[0];
    EXPECT_EQ(w.store->entries[vc::cloud_secret_account(saved)], typed);
    // Once the store has the secret the editor drops its copy, and is_new turns false so that the
    // form now stands for the kept connection.
    EXPECT_TRUE(w.editor().secret.empty());
    EXPECT_FALSE(w.editor().is_new);
    EXPECT_EQ(w.file_text().find(typed), std::string::npos) << w.file_text();
    // saved() parses the file back, so this shows that disk and memory hold the same list.
    EXPECT_EQ(w.saved(), w.state().connections);
    ASSERT_TRUE(w.finish_job());
    w.frame();
    // Saved, so the title and the secret's hint are those of a kept one.
    EXPECT_NE(w.node("클라우드 연결 설정"), nullptr);
    EXPECT_NE(w.field("비워 두면 저장된 값을 그대로 씁니다"), nullptr);
    EXPECT_TRUE(w.status_text()) << "the closed port fails the test";

    // Cancel keeps what the test saved.
    ASSERT_TRUE(w.click(w.button("취소")));
    EXPECT_FALSE(w.state().editor);
    EXPECT_EQ(w.state().connections.size(), 1u);
}

TEST(CloudEditor, AnExistingConnectionSavedWithAnEmptySecretKeepsTheStoredOne) {
    CloudEditorWindow w;
    vc::Connection& kept = w.add_connection(cloud_test_droplets("prod"));
    // The account name is taken as a string at once, because kept refers to an element of the
    // connections vector.
    const std::string account = vc::cloud_secret_account(kept);
    w.store->entries[account] = "stored-token";
    // row_button searches the last drawn frame, so the new row has to be drawn before it can be
    // clicked.
    w.frame();
    ASSERT_TRUE(w.click(w.row_button("prod", "설정")));
    ASSERT_TRUE(w.state().editor);
    EXPECT_FALSE(w.editor().is_new);
    // The typed text is added to the name already in the field: "prod" and " 2" give "prod 2". The
    // secret field is left empty on purpose.
    ASSERT_TRUE(w.type_into(w.field_labelled("이름"), " 2"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    EXPECT_FALSE(w.state().editor) << "save and sync closes the editor";
    // For a kept connection an empty secret means unchanged, whereas a new connection is refused
    // without one.
    EXPECT_EQ(w.store->entries[account], "stored-token");
    EXPECT_EQ(w.state().connections[0].name, "prod 2");
    ASSERT_TRUE(w.finish_job());
    // The stamp proves that a run ended, not that it succeeded: the provider is unreachable here,
    // and a failed sync is stamped too.
    EXPECT_EQ(w.state().connections[0].last_sync_ms, CloudPageWindow::kNowMs) << "the sync ran";
    EXPECT_EQ(w.file_text().find("stored-token"), std::string::npos);
}

// Each corrected field uncovers the next check, so the order of the messages is part of what is
// tested.
TEST(CloudEditor, InputChecksComeFirstAndSaveNothing) {
    CloudEditorWindow w;
    w.add("Azure");
    // Azure starts with the CLI kind, which asks for no secret, so the subscription is the first
    // thing that can be refused.
    EXPECT_EQ(w.editor().working.credential, vc::Credential{vc::Credential::AzureCli{}});
    // A pasted portal address is no subscription id.
    ASSERT_TRUE(w.type_into(w.field("00000000-0000-0000-0000-000000000000"), "portal.azure.com/#sub/1234"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    EXPECT_EQ(w.status_text(), "구독 ID 를 찾지 못했거나 형식이 맞지 않습니다");
    EXPECT_TRUE(w.state().connections.empty());

    // Cancelling throws the form away, and the next add starts with an empty subscription field.
    ASSERT_TRUE(w.click(w.button("취소")));
    w.add("Azure");
    ASSERT_TRUE(w.type_into(w.field("00000000-0000-0000-0000-000000000000"), "0f1e2d3c-aaaa-bbbb-cccc-000000000001"));
    // Changing the kind keeps the subscription: the next refusal is about the tenant and client,
    // not about the subscription again.
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "서비스 주체")));
    ASSERT_TRUE(w.editor().working.credential.is<vc::Credential::ServicePrincipal>());
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    ASSERT_TRUE(w.state().editor);
    EXPECT_EQ(w.status_text(), "테넌트 ID 와 클라이언트 ID 를 넣으세요") << w.editor().working.subscription;
    // Neither value has the shape of a subscription id, yet the next message has moved on to the
    // secret. These two fields are not held to that format.
    ASSERT_TRUE(w.type_into(w.field_labelled("테넌트 ID"), "tenant"));
    ASSERT_TRUE(w.type_into(w.field_labelled("클라이언트 ID"), "client-0123456789"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    EXPECT_EQ(w.status_text(), "클라이언트 비밀을 넣으세요");

    // The provider is switched inside the same open editor, without a cancel, and the AWS checks
    // take over from the Azure ones.
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "AWS")));
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "직접 입력")));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    EXPECT_EQ(w.status_text(), "액세스 키 ID 를 넣으세요");
    ASSERT_TRUE(w.type_into(w.field_labelled("액세스 키 ID"), "AKIAEXAMPLE"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    EXPECT_EQ(w.status_text(), "비밀 액세스 키를 넣으세요");
    // Five saves were refused above, and none of them left a connection, a file or a stored secret
    // behind.
    EXPECT_TRUE(w.state().connections.empty());
    EXPECT_FALSE(std::filesystem::exists(w.connections_file()));
    EXPECT_TRUE(w.store->entries.empty());
}

TEST(CloudEditor, AStoreFailureKeepsTheTypedSecretAndSavesNothing) {
    CloudEditorWindow w;
    w.add("DigitalOcean");
    // Set after the editor is open, so the first thing to meet the failing store is the save.
    w.store->fail_with = "no keyring";
    ASSERT_TRUE(w.type_into(w.field("dop_v1_…"), "typed-secret"));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    // The editor stays open with the typed secret still in it, so the user can try again without
    // entering it a second time.
    ASSERT_TRUE(w.state().editor);
    EXPECT_EQ(w.editor().secret, "typed-secret");
    EXPECT_EQ(w.status_text(), vorlinth_i18n::user_error_text(vorlinth_secrets::SecretStoreError::keyring("no keyring")));
    // The store has to accept the secret before the connection is added. In the other order a
    // failure would leave a saved connection without its token.
    EXPECT_TRUE(w.state().connections.empty());
    EXPECT_FALSE(std::filesystem::exists(w.connections_file()));
    EXPECT_FALSE(w.state().job);
}

// Calls choose_cloud_provider on a bare editor, with no window. The editor's provider is never
// set, so the cases rely on AWS being the default.
TEST(CloudEditor, ProviderSwitchesFollowTheDefaults) {
    struct Case {
        const char* what;
        std::string username;
        vc::CloudProvider to;
        std::string expected_username;
        vc::Credential expected_credential;
    };
    for (const Case& c : {
             // "ec2-user" is the AWS default and is replaced by the new provider's default, here
             // "root". "admin" is no default, so it counts as the user's own and stays.
             Case{"the default user follows", "ec2-user", vc::CloudProvider::DigitalOcean, "root",
                  vc::Credential{vc::Credential::Token{}}},
             Case{"a typed user stays", "admin", vc::CloudProvider::DigitalOcean, "admin",
                  vc::Credential{vc::Credential::Token{}}},
             Case{"to Azure", "ec2-user", vc::CloudProvider::Azure, "azureuser",
                  vc::Credential{vc::Credential::AzureCli{}}},
             Case{"the same provider changes nothing", "ec2-user", vc::CloudProvider::Aws, "ec2-user",
                  vc::Credential{vc::Credential::Keys{"AKIA"}}},
         }) {
        SCOPED_TRACE(c.what);
        CloudEditor editor;
        editor.working.username = c.username;
        // Keys is not what any switch leads to, so a credential that was not reset would show up.
        editor.working.credential = vc::Credential{vc::Credential::Keys{"AKIA"}};
        editor.working.all_regions = true;
        editor.status.value = CloudEditorStatus::Message{"old"};
        choose_cloud_provider(editor, c.to);
        EXPECT_EQ(editor.working.username, c.expected_username);
        EXPECT_EQ(editor.working.credential, c.expected_credential);
        // Choosing AWS again must leave the region flag, the key id and the old message alone. A
        // real switch resets all three.
        const bool same = c.to == vc::CloudProvider::Aws;
        EXPECT_EQ(editor.working.all_regions, same);
        EXPECT_EQ(editor.status == CloudEditorStatus{}, !same);
    }
}

TEST(CloudEditor, AllRegionsHidesTheFieldButTheTextIsSaved) {
    CloudEditorWindow w;
    w.add("AWS");
    EXPECT_NE(w.node(ui_toolkit::AccessRole::ComboBox, "default"), nullptr) << "the profile drop-down";
    ASSERT_TRUE(w.type_into(w.field("ap-northeast-2, us-east-1"), " us-east-1, ,eu-west-1 "));
    ASSERT_TRUE(w.click(w.node("모든 지역")));
    EXPECT_TRUE(w.editor().working.all_regions);
    // The field leaves the form, but the editor keeps its text for the save.
    EXPECT_EQ(w.field("ap-northeast-2, us-east-1"), nullptr);
    // No secret is typed: the profile kind that AWS starts with can be saved without one.
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    ASSERT_EQ(w.state().connections.size(), 1u);
    // " us-east-1, ,eu-west-1 " is split at the commas, each part is trimmed, and the blank middle
    // part is dropped, which leaves two regions.
    EXPECT_EQ(w.state().connections[0].regions, (std::vector<std::string>{"us-east-1", "eu-west-1"}));
    EXPECT_TRUE(w.state().connections[0].all_regions);
    ASSERT_TRUE(w.finish_job());
}

// A secret kept under another kind's account before the user switched the
// kind is removed by the save, and deleting a connection removes all three.
TEST(CloudEditor, StaleSecretsOfEarlierKindsAreRemoved) {
    CloudEditorWindow w;
    vc::Connection principal = vc::Connection::create_default();
    principal.name = "azure";
    principal.provider = vc::CloudProvider::Azure;
    principal.subscription = "sub-1";
    principal.credential = vc::Credential{vc::Credential::ServicePrincipal{"tenant", "client"}};
    principal.username = "azureuser";
    // Goes straight into the list and the file, past the editor's checks.
    w.add_connection(principal);
    // Fills every account this id can have, not just the one the service principal uses.
    for (const std::string& account : cloud_secret_accounts(principal.id)) w.store->entries[account] = "old";
    w.frame();
    ASSERT_TRUE(w.click(w.row_button("azure", "설정")));
    ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::ListItem, "Azure CLI")));
    ASSERT_TRUE(w.click(w.button("저장하고 동기화")));
    // The CLI kind keeps no secret, so the save has to remove the service principal's own entry as
    // well as the older ones.
    EXPECT_TRUE(w.store->entries.empty());
    ASSERT_TRUE(w.finish_job());

    // Delete: the first press only arms the row; a press on another row
    // moves the arming; a second press on the same row deletes.
    vc::Connection& token = w.add_connection(cloud_test_droplets("droplets"));
    // Copied, because the reference ends with the connection when the row is deleted.
    const auto id = token.id;
    w.store->entries[vc::cloud_secret_account(token)] = "tok";
    // A token connection does not use this account, so a delete that removed only the current
    // kind's secret would leave it behind.
    w.store->entries["cloud/" + id.hyphenated() + "/secret-access-key"] = "left over";
    w.frame();
    ASSERT_TRUE(w.click(w.row_button("droplets", "연결 끊기")));
    EXPECT_NE(w.row_button("droplets", "한 번 더 누르면 연결을 지웁니다"), nullptr);
    ASSERT_TRUE(w.click(w.row_button("azure", "연결 끊기")));
    EXPECT_NE(w.row_button("droplets", "연결 끊기"), nullptr);
    // The arming had moved to the other row, so this press only arms again, and it takes the next
    // one to delete.
    ASSERT_TRUE(w.click(w.row_button("droplets", "연결 끊기")));
    ASSERT_TRUE(w.click(w.row_button("droplets", "한 번 더 누르면 연결을 지웁니다")));
    ASSERT_EQ(w.state().connections.size(), 1u);
    // The azure row was armed in between but never pressed twice, so it must still be there.
    EXPECT_EQ(w.state().connections[0].name, "azure");
    EXPECT_TRUE(w.store->entries.empty());
    EXPECT_EQ(w.saved(), w.state().connections);
}

}  // namespace
}  // namespace vorlinth_desktop
