// The cloud sync panel over a scripted account service, driven by clicks:
// the sign-in prompt, the document's counts and revision, the confirmation
// that belongs to one revision, and the three buttons.
#include <gtest/gtest.h>

#include "cloud_panel_harness.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"

namespace vorlinth_desktop {
namespace {

using testing::cloud_panel_document;
using testing::cloud_panel_payload;
using testing::CloudPanelHarness;
namespace cloud_account = kestrune_ui_kit::account;

// The first string is the user id that ends up in the panel's commands and status id; the second
// is the text shown as a label.
const cloud_account::User kCloudPanelMina{"u-1", "mina@example.com"};

TEST(CloudSyncPanel, SignedOutShowsTheSignInButtonWhichAsksForTheAccountPage) {
    CloudPanelHarness h;
    EXPECT_TRUE(h.label("호스트 · 그룹 · 포트 포워딩 · 스니펫 · 설정"));
    EXPECT_TRUE(h.label("비밀번호·키·로컬 경로·세션 기록은 전송하지 않습니다."));
    EXPECT_TRUE(h.label("스니펫 명령도 클라우드에 저장됩니다."));
    // ASSERT stops the test here, since the button is dereferenced two lines below and would be
    // null if it were missing.
    ASSERT_TRUE(h.button("로그인"));
    EXPECT_TRUE(h.enabled("로그인"));
    EXPECT_EQ(h.button("로그인")->rect.height(), 34);
    EXPECT_FALSE(h.button("새로 고침")) << "nothing else while signed out";
    EXPECT_FALSE(h.find(ui_toolkit::AccessRole::CheckBox, "클라우드 저장 또는 로컬 적용을 확인합니다."));

    // The request is kept in the GUI memory until the settings window takes it.
    h.press("로그인");
    // Taking the request also clears it. The last check of this test depends on that: a request
    // left over from this click would make it fail.
    EXPECT_EQ(vorlinth_app_widgets::take_open_account_request(h.window.app->context()), true);
    EXPECT_TRUE(h.sent().empty()) << "the sign-in itself happens on the account page";
    EXPECT_TRUE(h.actions.empty());

    // Still signed out, but with the service busy. The click on the disabled button must leave no
    // request behind.
    h.show(std::nullopt, std::nullopt, /*busy=*/true);
    EXPECT_FALSE(h.enabled("로그인"));
    h.press("로그인");
    EXPECT_FALSE(vorlinth_app_widgets::take_open_account_request(h.window.app->context()));
}

TEST(CloudSyncPanel, ASignedInUserSeesTheCountsAndTheVersionAndSavesAfterConfirming) {
    CloudPanelHarness h;
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()));
    EXPECT_TRUE(h.label("mina@example.com"));
    EXPECT_TRUE(h.label("호스트 2 · 그룹 1 · 스니펫 0"));
    EXPECT_TRUE(h.label("버전: 5"));
    EXPECT_TRUE(h.label("로컬 항목을 유지하며 병합합니다."));
    EXPECT_FALSE(h.label("가져오려면 열린 터미널을 닫으세요."));
    EXPECT_TRUE(h.enabled("새로 고침"));
    // The document would allow both buttons, so the unticked confirmation is the one thing that
    // holds them back here.
    EXPECT_FALSE(h.enabled("클라우드에 저장")) << "not confirmed";
    EXPECT_FALSE(h.enabled("가져와 적용"));
    EXPECT_EQ(h.button("클라우드에 저장")->rect.height(), 28);

    h.confirm();
    EXPECT_TRUE(h.confirmed());
    EXPECT_TRUE(h.enabled("클라우드에 저장"));
    EXPECT_TRUE(h.enabled("가져와 적용"));
    h.press("클라우드에 저장");
    ASSERT_EQ(h.actions.size(), 1u);
    const auto* save = std::get_if<CloudSyncAction::Save>(&h.actions[0].kind);
    ASSERT_TRUE(save);
    // The action carries the revision the user was looking at when confirming, so whoever saves
    // can tell that the cloud has changed in the meantime.
    EXPECT_EQ(save->base_revision, 5u);
    EXPECT_EQ(save->user_id, "u-1");
    EXPECT_EQ(save->status_id, cloud_sync_status_id("u-1"));
    EXPECT_FALSE(h.confirmed()) << "each button unticks the confirmation";
    EXPECT_FALSE(h.enabled("클라우드에 저장"));

    // Saving has unticked the box, so applying needs a confirmation of its own. One tick never
    // covers two actions.
    h.confirm();
    h.press("가져와 적용");
    ASSERT_EQ(h.actions.size(), 2u);
    const auto* apply = std::get_if<CloudSyncAction::Apply>(&h.actions[1].kind);
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->payload, cloud_panel_payload());
    EXPECT_TRUE(h.sent().empty()) << "saving and applying are the settings window's";
}

TEST(CloudSyncPanel, WhatADocumentOffersDependsOnItsProductRevisionAndPayload) {
    struct Case {
        const char* what;
        std::optional<nlohmann::json> document;
        bool counts;
        // No value means that no version line may appear.
        std::optional<std::string> version;
        bool save;
        bool apply;
    };
    // Saving needs a revision to build on, and applying needs a payload to take. With a null
    // payload and revision 5 only saving is offered; without a revision only applying is. Revision
    // 0 is a real revision and not a missing one, while -1 is treated as missing.
    const std::vector<Case> cases = {
        {"no document", std::nullopt, false, std::nullopt, false, false},
        {"another product", cloud_panel_document(5, cloud_panel_payload(), "other"), false, std::nullopt, false, false},
        {"a null payload", cloud_panel_document(5, nullptr), false, "버전: 5", true, false},
        {"no revision", cloud_panel_document(std::nullopt, cloud_panel_payload()), true, std::nullopt, false, true},
        {"a negative revision",
         [] {
             // The helper takes an unsigned revision and could not pass -1, so the document is
             // built without one and the field is added by hand.
             auto d = cloud_panel_document(std::nullopt, cloud_panel_payload());
             d["revision"] = -1;
             return d;
         }(),
         true, std::nullopt, false, true},
        {"revision 0", cloud_panel_document(0, cloud_panel_payload()), true, "버전: 0", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloudPanelHarness h;
        h.show(kCloudPanelMina, c.document);
        // The box is ticked in each case, even without a document, so a disabled button can only
        // be due to the document.
        h.confirm();
        EXPECT_TRUE(h.confirmed());
        EXPECT_EQ(h.label("호스트 2 · 그룹 1 · 스니펫 0"), c.counts);
        if (c.version) {
            EXPECT_TRUE(h.label(*c.version));
        } else {
            // An absent label cannot be searched for by pattern, so the two version texts that
            // occur in this table are ruled out by name.
            EXPECT_FALSE(h.label("버전: 5"));
            EXPECT_FALSE(h.label("버전: 0"));
        }
        EXPECT_EQ(h.enabled("클라우드에 저장"), c.save);
        EXPECT_EQ(h.enabled("가져와 적용"), c.apply);
        EXPECT_TRUE(h.enabled("새로 고침"));
    }
}

TEST(CloudSyncPanel, AnOpenTerminalKeepsApplyDisabledAndSaysWhy) {
    CloudPanelHarness h;
    // Set before show(), because the harness reads this flag each time it draws and show() draws
    // the frames that are checked.
    h.terminals_open = true;
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()));
    h.confirm();
    EXPECT_TRUE(h.label("가져오려면 열린 터미널을 닫으세요."));
    // Saving does not touch local data, so an open terminal does not block it.
    EXPECT_TRUE(h.enabled("클라우드에 저장"));
    EXPECT_FALSE(h.enabled("가져와 적용"));
    h.press("가져와 적용");
    EXPECT_TRUE(h.actions.empty());
}

TEST(CloudSyncPanel, TheConfirmationBelongsToOneRevisionAndOneUser) {
    CloudPanelHarness h;
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()));
    h.confirm();
    EXPECT_TRUE(h.confirmed());
    // Only the revision changes, from 5 to 6; user and payload stay the same. The lost tick is
    // therefore due to the revision alone.
    h.made.service.update([](cloud_account::AccountShared& s) { s.settings_document = cloud_panel_document(6, cloud_panel_payload()); });
    h.window.frames(2);
    EXPECT_TRUE(h.label("버전: 6"));
    EXPECT_FALSE(h.confirmed()) << "a new revision starts unconfirmed";
    EXPECT_FALSE(h.enabled("클라우드에 저장"));
    h.confirm();
    // The revision stays at 6 this time, so the lost tick can only come from the change of user.
    h.show(cloud_account::User{"u-2", "jun"}, cloud_panel_document(6, cloud_panel_payload()));
    EXPECT_FALSE(h.confirmed()) << "another user starts unconfirmed";
}

TEST(CloudSyncPanel, RefreshPostsAPullAndRemovesTheStatusText) {
    CloudPanelHarness h;
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()));
    // The text is stored under the status id of the signed-in user, which is where the panel looks
    // for it.
    store_cloud_sync_status(h.window.app->context(), cloud_sync_status_id("u-1"), std::string(kCloudMergedText));
    h.window.frames(2);
    EXPECT_TRUE(h.label(kCloudMergedText));
    h.confirm();
    h.press("새로 고침");
    // sent() empties the queue, so the result is kept in a variable; a second call would return
    // nothing. The pointer taken below also points into it.
    const auto sent = h.sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto* pull = std::get_if<cloud_account::AccountCommand::PullSettings>(&sent[0].kind);
    ASSERT_TRUE(pull);
    EXPECT_EQ(pull->user_id, "u-1");
    EXPECT_FALSE(h.label(kCloudMergedText));
    EXPECT_FALSE(h.confirmed());
    EXPECT_TRUE(h.actions.empty());
}

TEST(CloudSyncPanel, WhileBusyEveryButtonIsDisabledAndASpinnerTurns) {
    CloudPanelHarness h;
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()));
    // Confirmed before the service turns busy, so the disabled buttons below cannot be explained
    // by a missing tick.
    h.confirm();
    h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()), /*busy=*/true);
    EXPECT_TRUE(h.confirmed()) << "the same revision keeps its confirmation";
    for (const char* label : {"새로 고침", "클라우드에 저장", "가져와 적용"})
        EXPECT_FALSE(h.enabled(label)) << label;
    // The spinner has no visible text; it is found through the label it exposes in the
    // accessibility tree.
    EXPECT_TRUE(h.label("cloud-sync-spinner"));
    h.press("새로 고침");
    EXPECT_TRUE(h.sent().empty());
}

TEST(CloudSyncPanel, EachErrorCodeShowsItsText) {
    struct Case {
        const char* code;
        std::string_view text;
    };
    // Two codes have a text that tells the user what to do next. The other three share the general
    // failure text.
    const Case cases[] = {
        {"conflict", "다른 장치에서 변경했습니다. 새로 고침 후 다시 확인하세요."},
        {"reauthorize", "동기화 권한이 필요합니다. 로그아웃 후 다시 로그인하세요."},
        {"too_large", kCloudFailedText},
        {"network", kCloudFailedText},
        {"invalid_response", kCloudFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CloudPanelHarness h;
        h.show(kCloudPanelMina, cloud_panel_document(5, cloud_panel_payload()), false, c.code);
        EXPECT_TRUE(h.label(c.text));
        // The function is checked as well as the drawn label, so a failure shows whether the
        // mapping or the drawing is at fault.
        EXPECT_EQ(cloud_sync_error_text(c.code), c.text);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
