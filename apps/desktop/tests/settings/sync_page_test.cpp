// The sync page as a person uses it, against a sync file in a temporary
// folder: the rows write what is typed, the four actions say what they did,
// the two conflict questions force their action or leave both sides alone,
// and the remembered passphrase follows the switch.
#include "vorlinth_desktop/settings/sync_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sync_page_window.hpp"
#include "vorlinth_desktop/settings/sync_rows.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using testing::SyncPageWindow;
using testing::kSyncPagePassphrase;
namespace fs = std::filesystem;

std::string sync_engine_text(vorlinth_exchange::SyncError::Kind kind) {
    return vorlinth_i18n::user_error_text(vorlinth_exchange::SyncError(kind));
}

// The first data file pushes; the second takes that, then pushes its own:
// the remote changed since the first's push.
void change_remote_after_push(SyncPageWindow& first, SyncPageWindow& second) {
    for (auto* w : {&first, &second})
        w->app->sync.passphrase = kSyncPagePassphrase;
    ASSERT_EQ(first.press("올리기 (Push)"), "동기화: 올리기 완료.");
    second.press("내려받기 (Pull)");
    ASSERT_EQ(second.press("덮어쓰기 진행"), "동기화: 내려받기 완료.");
    ASSERT_EQ(second.press("올리기 (Push)"), "동기화: 올리기 완료.");
}

TEST(SyncPageRows, TheTargetSwitchesItsRowsAndTheFieldsTakeTextAsTyped) {
    test_support::TempDir dir;
    SyncPageWindow w(dir / "a", dir / "share" / "sync.json");
    w.app->sync.file_path.clear();
    w.frames(2);
    ASSERT_TRUE(w.field(kSyncFilePathHint));
    EXPECT_FALSE(w.field(".vorlinth/sync.json"));
    EXPECT_TRUE(w.node(AccessRole::CheckBox, "시작할 때 원격 변경 확인 후 안전하면 내려받기"));

    // Typed text is kept whole, spaces and all.
    ASSERT_TRUE(w.click(w.field(kSyncFilePathHint)));
    w.type("  /mnt/a b ");
    EXPECT_EQ(w.app->sync.file_path, "  /mnt/a b ");

    // Clicking the selected segment changes nothing; the other one switches.
    ASSERT_TRUE(w.click(w.node("파일 경로")));
    EXPECT_FALSE(w.app->sync.use_sftp);
    ASSERT_TRUE(w.click(w.node("SSH 호스트 (SFTP)")));
    ASSERT_TRUE(w.app->sync.use_sftp);
    w.app->sync.sftp_path.clear();
    w.frames(2);
    EXPECT_TRUE(w.field(".vorlinth/sync.json")) << "the placeholder shows in the emptied field";
    EXPECT_FALSE(w.field(kSyncFilePathHint));
    EXPECT_TRUE(w.painted("호스트 선택"));
    EXPECT_FALSE(w.node(AccessRole::CheckBox, "시작할 때 원격 변경 확인 후 안전하면 내려받기"))
        << "the start-up check reads only a file target";
    EXPECT_FALSE(w.button("상태 확인")->enabled) << "no host and no path";

    // The host picker lists the data's hosts; choosing one sets its id.
    ASSERT_TRUE(w.click(w.last_node("호스트 선택")));
    w.frames(2);
    ASSERT_TRUE(w.click(w.last_node("web")));
    ASSERT_TRUE(w.app->sync.sftp_host);
    EXPECT_EQ(*w.app->sync.sftp_host, w.app->vault_view.hosts.front().id);
    EXPECT_FALSE(w.button("상태 확인")->enabled) << "the remote path is still empty";
    ASSERT_TRUE(w.click(w.field(".vorlinth/sync.json")));
    w.type(" .vorlinth/sync.json");
    EXPECT_EQ(w.app->sync.sftp_path, " .vorlinth/sync.json");
    EXPECT_TRUE(w.button("상태 확인")->enabled);

    // A host that went away: the box says so, the id stays.
    const auto gone = vorlinth_domain::Uuid::new_v4();
    w.app->sync.sftp_host = gone;
    w.frames(2);
    EXPECT_TRUE(w.painted("호스트 선택"));
    EXPECT_EQ(w.app->sync.sftp_host, gone);
    EXPECT_TRUE(w.button("상태 확인")->enabled) << "still configured";

    // Back to the file target: the hidden rows kept their values.
    ASSERT_TRUE(w.click(w.node("파일 경로")));
    EXPECT_FALSE(w.app->sync.use_sftp);
    EXPECT_EQ(w.app->sync.file_path, "  /mnt/a b ");
    EXPECT_EQ(w.app->sync.sftp_path, " .vorlinth/sync.json");
    EXPECT_EQ(w.app->sync.sftp_host, gone);

    // The passphrase is masked: its text is never painted.
    ASSERT_TRUE(w.click(w.node("패스프레이즈")));
    w.type(std::string(kSyncPagePassphrase));
    EXPECT_EQ(w.app->sync.passphrase, kSyncPagePassphrase);
    EXPECT_FALSE(w.painted(kSyncPagePassphrase));
}

TEST(SyncPageRows, WithoutADataFileNothingCanRunAndNothingIsLookedUp) {
    testing::FrameWindow w(1280);
    auto secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    int reads = 0;
    secrets->on_read = [&](auto&) { ++reads; };
    w.app->session_registry.secrets = secrets;
    w.app->store_error.reset();
    w.app->sync.remember_passphrase = true;
    w.app->sync.file_path = "/mnt/share/sync.json";
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Sync);
    for (int i = 0; i < 3; ++i)
        w.frame();
    for (std::string_view label : {"상태 확인", "올리기 (Push)", "내려받기 (Pull)", "상태 초기화"}) {
        ASSERT_TRUE(w.button(label)) << label;
        EXPECT_FALSE(w.button(label)->enabled) << label;
    }
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "패스프레이즈를 OS 키체인에 보관")));
    EXPECT_FALSE(w.app->sync.remember_passphrase);
    EXPECT_EQ(reads, 0);
}

TEST(SyncPageFile, CheckPushPullAndResetSayWhatTheyDid) {
    testing::SyncPageKorean korean;
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow w(dir / "a", remote);
    w.app->sync.passphrase = kSyncPagePassphrase;
    w.frames(1);

    EXPECT_EQ(w.press("상태 확인"), "(no message)") << "a check says nothing on success";
    ASSERT_TRUE(w.app->sync.status);
    EXPECT_TRUE(w.painted("원격 데이터 있음"));
    EXPECT_FALSE(w.painted("원격 리비전")) << "no revision without remote data";

    EXPECT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    EXPECT_FALSE(w.last_toast_is_error());
    ASSERT_TRUE(fs::exists(remote));
    ASSERT_TRUE(w.app->sync.status && w.app->sync.status->remote_revision);
    w.frames(1);
    const std::string revision = w.app->sync.status->remote_revision->hyphenated().substr(0, 8);
    EXPECT_TRUE(w.painted(revision)) << "the revision's first group, " << revision;
    EXPECT_TRUE(w.painted("원격 리비전"));

    EXPECT_EQ(w.press("내려받기 (Pull)"), "동기화: 내려받기 완료.");
    EXPECT_FALSE(w.last_toast_is_error());
    EXPECT_EQ(w.host_count(), 1U);

    // The reset asks first, and "취소" leaves the state alone.
    ASSERT_TRUE(fs::exists(w.state_file()));
    EXPECT_EQ(w.press("상태 초기화"), "(no message)");
    ASSERT_EQ(w.app->sync.confirm, SyncConfirm::ResetState);
    EXPECT_TRUE(w.node(AccessRole::Label, SyncPageWindow::question_text(SyncConfirm::ResetState)));
    w.press("취소");
    EXPECT_FALSE(w.question_shown());
    EXPECT_TRUE(fs::exists(w.state_file()));

    // Reset twice: the state file goes, then there is none; the status goes
    // and the next check finds no shared state.
    w.press("상태 초기화");
    EXPECT_EQ(w.press("초기화"), "동기화 상태를 초기화했습니다.");
    EXPECT_FALSE(w.last_toast_is_error());
    EXPECT_FALSE(fs::exists(w.state_file()));
    EXPECT_FALSE(w.app->sync.status);
    EXPECT_FALSE(w.painted("원격 데이터 있음"));
    w.press("상태 초기화");
    EXPECT_EQ(w.press("초기화"), "초기화할 상태가 없습니다.");
    EXPECT_FALSE(w.last_toast_is_error());
    w.press("상태 확인");
    ASSERT_TRUE(w.app->sync.status);
    EXPECT_FALSE(w.app->sync.status->has_state);
    EXPECT_TRUE(w.app->sync.status->remote_exists);
    EXPECT_TRUE(fs::exists(remote)) << "a reset leaves the remote alone";
}

// What an action says comes under the buttons into room the page kept for
// it, and nothing scrolls to it: at the program's own window size, on the
// page as it opens (the buttons at its foot, what comes under them out of
// view) and scrolled to its end as a person reaches the buttons, they stay
// where the pointer left them while the job runs and when it has answered.
// The status line says the outcome wherever the page stands.
TEST(SyncPageFile, WhatAnActionSaysComesBelowTheButtonsWithoutMovingThem) {
    for (const bool to_end : {false, true}) {
        SCOPED_TRACE(to_end ? "scrolled to its end" : "as the page opens");
        test_support::TempDir dir;
        SyncPageWindow w(dir / "a", dir / "share" / "sync.json",
                         std::make_shared<vorlinth_secrets::testing::MemorySecretStore>(), {}, {1180, 760});
        w.app->sync.passphrase = kSyncPagePassphrase;
        w.frames(1);
        if (to_end) w.to_end();
        const auto* push = w.button("올리기 (Push)");
        ASSERT_NE(push, nullptr);
        const ui_toolkit::Rect before = push->rect;
        ASSERT_TRUE(w.click(push));
        const auto stays = [&](std::string_view when) {
            const auto* now = w.button("올리기 (Push)");
            ASSERT_NE(now, nullptr) << when;
            EXPECT_EQ(now->rect.min.y, before.min.y) << when << ": the buttons moved under the pointer";
        };
        if (w.app->sync.job) stays("while the job runs");
        ASSERT_TRUE(w.settle());
        w.frames(2);
        EXPECT_EQ(w.toasts_saying("동기화: 올리기 완료."), 1);
        ASSERT_TRUE(w.app->sync.status) << "the status list came under the buttons";
        stays("with its outcome");
        w.shoot(std::string("sync-page-after-push-") + (to_end ? "end" : "top"));
    }
}

// A question is what the person answers next: on the page as it opens, the
// refused push's question is brought into view, whole, by the least scroll.
TEST(SyncPageFile, AQuestionUnderTheButtonsIsBroughtWholeIntoView) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow first(dir / "a", remote, std::make_shared<vorlinth_secrets::testing::MemorySecretStore>(), {},
                         {1180, 760});
    SyncPageWindow second(dir / "b", remote);
    ASSERT_NO_FATAL_FAILURE(change_remote_after_push(first, second));
    // Back to the page's top, where the buttons are at its foot.
    first.wheel({760, 400}, {0, 4000});
    ASSERT_TRUE(first.click(first.button("올리기 (Push)")));
    ASSERT_TRUE(first.settle());
    first.frames(3);
    ASSERT_EQ(first.app->sync.confirm, SyncConfirm::OverwriteRemote);
    const auto* question = first.node(AccessRole::Label, SyncPageWindow::question_text(SyncConfirm::OverwriteRemote));
    const auto* confirm = first.button("덮어쓰기 진행");
    const auto* window = first.node(AccessRole::Window, "설정");
    ASSERT_TRUE(question && confirm && window);
    EXPECT_GE(question->rect.min.y, window->rect.min.y);
    EXPECT_LE(confirm->rect.max.y, window->rect.max.y - 40) << "its buttons in view, above the window's footer";
    first.shoot("sync-page-question-in-view");
}

TEST(SyncPageFile, TheEngineRefusesBadPassphrasesWithItsOwnText) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    auto secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    SyncPageWindow first(dir / "a", remote, secrets);
    first.app->sync.remember_passphrase = true;

    struct Case {
        std::string passphrase;
        vorlinth_exchange::SyncError::Kind kind;
    };
    const Case cases[] = {{"eleven char", vorlinth_exchange::SyncError::Kind::WeakPassphrase},
                          {std::string(1025, 'x'), vorlinth_exchange::SyncError::Kind::PassphraseTooLong}};
    for (const auto& c : cases) {
        first.app->sync.passphrase = c.passphrase;
        EXPECT_EQ(first.press("올리기 (Push)"), sync_engine_text(c.kind)) << c.passphrase.size();
        EXPECT_TRUE(first.last_toast_is_error());
        EXPECT_FALSE(first.question_shown());
    }
    EXPECT_TRUE(secrets->entries.empty()) << "a refused push stores nothing";
    EXPECT_FALSE(fs::exists(remote));

    first.app->sync.passphrase = kSyncPagePassphrase;
    ASSERT_EQ(first.press("올리기 (Push)"), "동기화: 올리기 완료.");
    SyncPageWindow second(dir / "b", remote);
    second.app->sync.passphrase = "not the passphrase at all";
    // A first pull into a data file that holds a host asks first.
    second.press("내려받기 (Pull)");
    ASSERT_TRUE(second.question_shown());
    EXPECT_EQ(second.press("덮어쓰기 진행"),
              sync_engine_text(vorlinth_exchange::SyncError::Kind::AuthenticationFailed));
    EXPECT_TRUE(second.last_toast_is_error());
    EXPECT_TRUE(second.question_shown()) << "a forced pull that fails otherwise keeps its question";
}

TEST(SyncPageFile, ARemoteConflictAsksAndItsOverrideForcesThePush) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow first(dir / "a", remote);
    SyncPageWindow second(dir / "b", remote);
    ASSERT_NO_FATAL_FAILURE(change_remote_after_push(first, second));
    const std::string second_bytes = test_support::read_file(remote);

    // The first data file's push is refused: a question, no error.
    EXPECT_EQ(first.press("올리기 (Push)"), "(no message)");
    ASSERT_EQ(first.app->sync.confirm, SyncConfirm::OverwriteRemote);
    EXPECT_TRUE(first.node(AccessRole::Label, SyncPageWindow::question_text(SyncConfirm::OverwriteRemote)));
    EXPECT_EQ(test_support::read_file(remote), second_bytes);

    // Cancel: the question goes and both sides stay.
    const std::string state = test_support::read_file(first.state_file());
    first.press("취소");
    EXPECT_FALSE(first.app->sync.confirm);
    EXPECT_EQ(test_support::read_file(remote), second_bytes);
    EXPECT_EQ(test_support::read_file(first.state_file()), state);

    first.press("올리기 (Push)");
    ASSERT_TRUE(first.app->sync.confirm);
    EXPECT_EQ(first.press("덮어쓰기 진행"), "동기화: 올리기 완료.");
    EXPECT_FALSE(first.app->sync.confirm);
    EXPECT_FALSE(first.question_shown());
    EXPECT_NE(test_support::read_file(remote), second_bytes);
    ASSERT_TRUE(first.app->sync.status);
    EXPECT_FALSE(first.app->sync.status->remote_changed) << "the status was refreshed";
}

TEST(SyncPageFile, ALocalConflictAsksAndItsOverrideForcesThePull) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow w(dir / "a", remote);
    w.app->sync.passphrase = kSyncPagePassphrase;
    ASSERT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    ASSERT_TRUE(w.app->store->create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    w.app->refresh_vault_view();
    ASSERT_EQ(w.host_count(), 2U);
    // The file as the desktop's writer thread leaves it.
    vorlinth_storage::wait_for_background_saves(w.app->store->handle());
    const std::string local = test_support::read_file(w.app->store->vault_path());
    const std::string remote_bytes = test_support::read_file(remote);

    // Two changed flags are drawn flagged; the check closes no question yet.
    w.press("상태 확인");
    ASSERT_TRUE(w.app->sync.status);
    EXPECT_TRUE(w.app->sync.status->local_changed);

    EXPECT_EQ(w.press("내려받기 (Pull)"), "(no message)");
    ASSERT_EQ(w.app->sync.confirm, SyncConfirm::ReplaceLocal);
    EXPECT_TRUE(w.node(AccessRole::Label, SyncPageWindow::question_text(SyncConfirm::ReplaceLocal)));
    w.press("취소");
    EXPECT_FALSE(w.question_shown());
    EXPECT_EQ(test_support::read_file(w.app->store->vault_path()), local);
    EXPECT_EQ(test_support::read_file(remote), remote_bytes);

    w.press("내려받기 (Pull)");
    EXPECT_EQ(w.press("덮어쓰기 진행"), "동기화: 내려받기 완료.");
    EXPECT_FALSE(w.app->sync.confirm);
    EXPECT_EQ(w.host_count(), 1U) << "the remote's data replaced the local change";
    EXPECT_EQ(w.app->vault_view.hosts.size(), 1U) << "and the lists were reloaded";
}

// Under a question the status list says what the question says: it is read
// again with the refused push or pull, not left from the last check.
TEST(SyncPageFile, TheStatusUnderAQuestionIsReadWithIt) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow first(dir / "a", remote);
    SyncPageWindow second(dir / "b", remote);
    ASSERT_NO_FATAL_FAILURE(change_remote_after_push(first, second));
    first.press("상태 확인");
    ASSERT_TRUE(first.app->sync.status);
    const auto checked = first.app->sync.status->remote_revision;

    // The first data file changes a host; the second pushes again meanwhile.
    ASSERT_TRUE(first.app->store->create_host_in_default_vault("db", "192.0.2.2", 22, "ops", std::nullopt));
    first.app->refresh_vault_view();
    vorlinth_storage::wait_for_background_saves(first.app->store->handle());
    ASSERT_TRUE(second.app->store->create_host_in_default_vault("web", "192.0.2.3", 22, "ops", std::nullopt));
    second.app->refresh_vault_view();
    vorlinth_storage::wait_for_background_saves(second.app->store->handle());
    ASSERT_EQ(second.press("올리기 (Push)"), "동기화: 올리기 완료.");

    EXPECT_EQ(first.press("올리기 (Push)"), "(no message)");
    ASSERT_EQ(first.app->sync.confirm, SyncConfirm::OverwriteRemote);
    ASSERT_TRUE(first.app->sync.status);
    EXPECT_TRUE(first.app->sync.status->remote_changed) << "the remote's change the question names";
    EXPECT_TRUE(first.app->sync.status->local_changed);
    EXPECT_NE(first.app->sync.status->remote_revision, checked) << "the remote's new revision";
    EXPECT_TRUE(first.node(AccessRole::Label, "마지막 동기화 후 로컬 변경: 예"));
    EXPECT_TRUE(first.node(AccessRole::Label, "다른 기기에서 원격 변경: 예"));
    first.shoot("sync-page-question-with-its-status");
    first.press("취소");

    EXPECT_EQ(first.press("내려받기 (Pull)"), "(no message)");
    ASSERT_EQ(first.app->sync.confirm, SyncConfirm::ReplaceLocal);
    ASSERT_TRUE(first.app->sync.status);
    EXPECT_TRUE(first.app->sync.status->local_changed) << "the local change the question names";
}

// A push or pull that fails for another reason ends the question an earlier
// one left: what it asked was about that one. A forced answer that fails
// keeps its question (above).
TEST(SyncPageFile, AFailedPullEndsTheQuestionOfAnEarlierPush) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow first(dir / "a", remote);
    SyncPageWindow second(dir / "b", remote);
    ASSERT_NO_FATAL_FAILURE(change_remote_after_push(first, second));
    EXPECT_EQ(first.press("올리기 (Push)"), "(no message)");
    ASSERT_EQ(first.app->sync.confirm, SyncConfirm::OverwriteRemote);

    first.app->sync.passphrase = "not the passphrase at all";
    EXPECT_EQ(first.press("내려받기 (Pull)"),
              sync_engine_text(vorlinth_exchange::SyncError::Kind::AuthenticationFailed));
    EXPECT_FALSE(first.app->sync.confirm);
    EXPECT_FALSE(first.question_shown());
    EXPECT_TRUE(
        first.node(AccessRole::Label, sync_engine_text(vorlinth_exchange::SyncError::Kind::AuthenticationFailed)))
        << "the failure, on the page's own line";
    first.shoot("sync-page-failed-pull-after-a-question");
}

TEST(SyncPageFile, APassphraseThatDoesNotOpenTheRemoteReplacesItOnlyOnItsOwnQuestion) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow w(dir / "a", remote);
    w.app->sync.passphrase = kSyncPagePassphrase;
    ASSERT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    const std::string sealed = test_support::read_file(remote);
    const std::string state = test_support::read_file(w.state_file());

    // A typo: the push asks, saying what a replacement costs, and cancelling
    // leaves both sides as they were.
    w.app->sync.passphrase = "correct horse battery!";
    EXPECT_EQ(w.press("올리기 (Push)"), "(no message)");
    ASSERT_EQ(w.app->sync.confirm, SyncConfirm::ReplacePassphrase);
    EXPECT_TRUE(w.node(AccessRole::Label, SyncPageWindow::question_text(SyncConfirm::ReplacePassphrase)));
    EXPECT_FALSE(w.button("덮어쓰기 진행")) << "its button says what it does";
    EXPECT_EQ(test_support::read_file(remote), sealed);
    w.press("취소");
    EXPECT_FALSE(w.question_shown());
    EXPECT_EQ(test_support::read_file(remote), sealed);
    EXPECT_EQ(test_support::read_file(w.state_file()), state);

    // Confirmed, the remote is sealed under the new passphrase: the old one
    // no longer opens it.
    w.press("올리기 (Push)");
    EXPECT_EQ(w.press("새 패스프레이즈로 다시 암호화"), "동기화: 올리기 완료.");
    EXPECT_FALSE(w.question_shown());
    EXPECT_NE(test_support::read_file(remote), sealed);
    SyncPageWindow other(dir / "b", remote);
    other.app->sync.passphrase = kSyncPagePassphrase;
    other.press("내려받기 (Pull)");
    EXPECT_EQ(other.press("덮어쓰기 진행"), sync_engine_text(vorlinth_exchange::SyncError::Kind::AuthenticationFailed));
}

TEST(SyncPageTarget, AStatusAndAQuestionGoWhenTheRowsNameAnotherTarget) {
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow w(dir / "a", remote);
    w.app->sync.passphrase = kSyncPagePassphrase;
    w.press("상태 확인");
    ASSERT_TRUE(w.app->sync.status);
    w.press("상태 초기화");
    ASSERT_TRUE(w.question_shown());

    // Another path: the old target's status, question and outcome go.
    w.app->sync.file_path = (dir / "elsewhere.json").string();
    w.frames(2);
    EXPECT_FALSE(w.app->sync.status);
    EXPECT_FALSE(w.question_shown());
    EXPECT_FALSE(w.painted("원격 데이터 있음"));

    // Back to the first path: nothing of the other one's comes back, and a
    // check shows this one's again.
    w.app->sync.file_path = remote.string();
    w.frames(2);
    EXPECT_FALSE(w.app->sync.status);
    w.press("상태 확인");
    EXPECT_TRUE(w.app->sync.status);
}

TEST(SyncPageTarget, AStateBoundToAHostIsNamedByTheHostsName) {
    test_support::TempDir dir;
    SyncPageWindow w(dir / "a", dir / "share" / "sync.json");
    const auto& host = w.app->vault_view.hosts.front();
    ASSERT_TRUE(vorlinth_exchange::save_sync_state(
        w.state_file(), {"sftp:" + host.id.hyphenated() + ":.vorlinth/sync.json", std::nullopt, std::nullopt}));
    const std::string said = w.press("상태 확인");
    EXPECT_TRUE(w.last_toast_is_error());
    EXPECT_EQ(said, "동기화 상태가 다른 원격(web:.vorlinth/sync.json)의 것입니다");
    EXPECT_EQ(said.find(host.id.hyphenated()), std::string::npos) << "no internal id";

    const std::vector<vorlinth_domain::Host> none;
    EXPECT_EQ(sync_remote_label("sftp:" + host.id.hyphenated() + ":p", none), "(삭제된 호스트):p");
    EXPECT_EQ(sync_remote_label("/mnt/share/sync.json", none), "/mnt/share/sync.json");
}

TEST(SyncPageFile, TheStatusListFlagsOnlyTheChanges) {
    vorlinth_exchange::SyncStatus status{.has_state = true,
                                         .remote_exists = true,
                                         .remote_revision = *vorlinth_domain::Uuid::parse(
                                             "0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9"),
                                         .local_changed = true,
                                         .remote_changed = true};
    const auto items = sync_status_items(status);
    ASSERT_EQ(items.size(), 4U);
    EXPECT_EQ(items[0].value, "예");
    EXPECT_FALSE(items[0].flagged) << "remote data is never a warning";
    EXPECT_TRUE(items[1].flagged);
    EXPECT_TRUE(items[2].flagged);
    EXPECT_EQ(items[3].value, "0a1b2c3d");
    EXPECT_TRUE(items[3].monospace);
    status.remote_revision.reset();
    status.local_changed = false;
    const auto quiet = sync_status_items(status);
    ASSERT_EQ(quiet.size(), 3U);
    EXPECT_EQ(quiet[1].value, "아니요");
    EXPECT_FALSE(quiet[1].flagged);
}

TEST(SyncPagePrefs, TheStartUpCheckReachesUiJsonWhenTheWindowCloses) {
    test_support::TempDir dir;
    SyncPageWindow w(dir / "a", dir / "share" / "sync.json");
    const fs::path ui_json = w.prefs.path() / "ui.json";
    fs::remove(ui_json);
    ASSERT_TRUE(w.click(w.node(AccessRole::CheckBox, "시작할 때 원격 변경 확인 후 안전하면 내려받기")));
    ASSERT_TRUE(w.app->sync.auto_check);
    EXPECT_FALSE(fs::exists(ui_json)) << "the page itself saves nothing";
    const ui_toolkit::AccessNode* close = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.role == AccessRole::Button && n.label == "닫기") close = &n;
    ASSERT_TRUE(w.click(close));
    EXPECT_FALSE(w.app->settings_open);
    const std::string saved = test_support::read_file(ui_json);
    EXPECT_NE(saved.find("\"sync_auto_check\": true"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"sync_remote_path\": \"" + (dir / "share" / "sync.json").string() + "\""),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find(kSyncPagePassphrase), std::string::npos);
}

}  // namespace
}  // namespace vorlinth_desktop
