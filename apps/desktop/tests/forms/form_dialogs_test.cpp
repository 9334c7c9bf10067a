// The form dialogs drawn headless as a person meets them: the host dialog's
// tabs and save attempts, quick connect's message, the SFTP dialogs while an
// action is in flight, and the masked secrets of a reopened dialog.
#include <gtest/gtest.h>

#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {
namespace {

using ui_toolkit::Ui;
using vorlinth_app_widgets::AppModal;
using vorlinth_i18n::UiLanguage;

// Puts one UI language in force for a scope. The destructor sets Korean rather than the language
// found on entry, so guards do not nest: an inner one leaves Korean behind for the rest of the
// outer scope.
struct DialogsLanguageGuard {
    explicit DialogsLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~DialogsLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// Takes the Korean text as the key and looks it up in the language in force at the call, so a
// title drawn under a guard changes with it on the next frame.
std::string dialogs_tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// One headless window whose content is whatever `draw` holds at the moment. The window's callback
// captures `this`, so a harness has to stay where it was built.
struct DialogHarness {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    ui_toolkit::WindowHandle window{};
    std::function<void(Ui&)> draw{};

    DialogHarness() {
        window = app->open_window({.title = "dialogs", .size = {1000, 860}}, [this](Ui& ui) {
            // An empty `draw` draws nothing, so the window can exist before a test sets its scene.
            if (draw) draw(ui);
        });
    }
    // Several frames by default, because a state changed late in one frame, such as the tab picked
    // by a save attempt, is drawn only by the next.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Sends the press without a release and draws a single frame, so what a dialog answers to the
    // key has to be caught in that frame.
    void key(ui_toolkit::Key key) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .pressed = true});
        frames(1);
    }
    // Finds the first node whose whole label matches; a part of a label is no match. The pointer
    // leads into the last output's list, so use it before drawing on.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) return &n;
        return nullptr;
    }
    bool has(std::string_view label) const { return node(label) != nullptr; }
    ui_toolkit::Image shot() { return *app->screenshot(window, 1); }
};

// The host dialog as the app draws it: the wrapper, the body and the
// footer's save attempt.
struct HostDialogScene {
    NewHostForm form{};
    std::vector<NamedId> groups{{Uuid::new_v4(), "Production"}, {Uuid::new_v4(), "Staging"}};
    std::vector<NamedId> hosts{{Uuid::new_v4(), "bastion-1"}, {Uuid::new_v4(), "bastion-2"}};
    // Set by a test to stand for one press of the save button; the next frame uses it up.
    bool save_pressed = false;

    // Draws the modal from the form as it stands, buttons included, so a test changes the form
    // between frames and sees the result without any other call.
    void frame(Ui& ui) {
        const auto buttons = host_dialog_buttons(form);
        const auto r = vorlinth_app_widgets::app_modal(
            ui, AppModal::NewHost, dialogs_tr("새 호스트"), dialogs_tr("연결 정보"), buttons,
            [&](Ui& body) { new_host_dialog_body(body, {.form = &form, .groups = groups, .hosts = hosts}); });
        // The attempt comes after the modal is drawn, so the tab and messages it brings show from
        // the following frame. Clearing the flag keeps one press from being tried again on each
        // frame.
        if (save_pressed) {
            host_dialog_try_save(ui.ctx(), form);
            save_pressed = false;
        }
        (void)r;
    }
};

// Something to show on every tab: two hops and a proxy among them.
void fill_every_tab(HostDialogScene& scene) {
    scene.form.address = "db.internal";
    scene.form.display_name = "DB primary";
    // Both ids come from the scene's own hosts, so neither hop reads as deleted and the summary
    // counts two.
    scene.form.jump_host_ids = {scene.hosts[0].id, scene.hosts[1].id};
    scene.form.use_tmux = true;
    scene.form.proxy_enabled = true;
    scene.form.proxy_address = "proxy.internal";
    scene.form.proxy_port = "1080";
}

void shoot_host_tabs(DialogHarness& h, const std::string& lang) {
    static constexpr std::array<const char*, 4> names = {"general", "credentials", "terminal", "advanced"};
    // The tab numbers are the indexes of `names`: 0 general, 1 credentials, 2 terminal, 3
    // advanced. The loop ends on 3, and callers rely on the advanced tab still being open
    // afterwards.
    for (std::uint8_t tab = 0; tab < 4; ++tab) {
        set_host_editor_page(h.app->context(), tab);
        // The chain section opened, to show its editor too.
        if (tab == 3)
            h.app->context().memory().insert(ui_toolkit::Id::from("host-adv").with("chain").with("open"), true);
        h.frames();
        // The page is kept in the context's memory; drawing it must not move it elsewhere.
        EXPECT_EQ(host_editor_page(h.app->context()), tab);
        testing::keep_screenshot(h.shot(), "host-dialog-" + lang + "-" + names[tab]);
    }
}

TEST(HostDialog, FourTabsInKoreanAndEnglish) {
    DialogHarness h;
    HostDialogScene scene;
    fill_every_tab(scene);
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    shoot_host_tabs(h, "ko");
    // Looked up on the advanced tab, where shoot_host_tabs stopped.
    EXPECT_TRUE(h.has("경유 2개")) << "the chain summary of two hops";
    {
        // The inner block ends the guard, which brings Korean back before the Korean lookup at the
        // end of the test.
        DialogsLanguageGuard english(UiLanguage::En);
        shoot_host_tabs(h, "en");
        EXPECT_FALSE(h.has("경유 2개"));
        EXPECT_TRUE(h.has(dialogs_tr("호스트 체인")));
    }
    // The advanced tab is still open, so the emptied chain shows at once as a direct connection.
    scene.form.jump_host_ids.clear();
    h.frames();
    EXPECT_TRUE(h.has("직접 연결"));
}

// In every language (the long words of German and Finnish, Cyrillic, Greek,
// CJK) every label of every tab shows whole (a cut one needs a tooltip) and
// no glyph is missing.
TEST(HostDialog, FourTabsWholeInEveryLanguage) {
    // One window serves all languages: text is translated anew on each frame, so changing the
    // language between frames is enough.
    DialogHarness h;
    HostDialogScene scene;
    fill_every_tab(scene);
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    static constexpr std::array<const char*, 4> tabs = {"general", "credentials", "terminal", "advanced"};
    for (const auto& facts : vorlinth_i18n::kLanguages) {
        // Declared inside the loop, so each language is dropped before the next is set and the
        // last one does not leak into other tests.
        DialogsLanguageGuard guard(facts.language);
        const std::string code(facts.code);
        for (std::uint8_t tab = 0; tab < 4; ++tab) {
            set_host_editor_page(h.app->context(), tab);
            if (tab == 3)
                h.app->context().memory().insert(ui_toolkit::Id::from("host-adv").with("chain").with("open"), true);
            h.frames();
            // Each finding is added as its own failure without stopping, so one run lists the cut
            // labels of every language and tab.
            for (const auto& fault :
                 ui_toolkit::testing::label_faults(ui_toolkit::testing::check_labels(*h.app, h.window)))
                ADD_FAILURE() << code << " " << tabs[tab] << ": " << fault;
            // Finding the title by its translation shows that the dialog was really drawn in this
            // language.
            EXPECT_TRUE(h.has(dialogs_tr("새 호스트"))) << code;
            testing::keep_screenshot(h.shot(), "i18n-host-dialog-" + code + "-" + tabs[tab]);
        }
    }
}

TEST(HostDialog, SaveAttemptsShowTheTabThatHoldsTheProblem) {
    DialogHarness h;
    HostDialogScene scene;
    // Only the address is filled in, which leaves the blank user name as the first problem to be
    // met.
    scene.form.address = "db";
    h.draw = [&](Ui& ui) { scene.frame(ui); };
    // Starts on the advanced tab, which holds none of the problems below, so a later move to
    // another tab can only come from the attempt.
    set_host_editor_page(h.app->context(), 3);
    set_host_editor_attempted(h.app->context(), false);
    h.frames();
    EXPECT_FALSE(h.has("사용자 이름을 비워 둘 수 없습니다")) << "nothing shown before a save attempt";
    // The first of the three frames makes the attempt and the others draw its outcome.
    scene.save_pressed = true;
    h.frames();
    EXPECT_EQ(host_editor_page(h.app->context()), 1);
    // Counted by hand because `has` stops at the first match and could not tell one message from
    // two.
    int shown = 0;
    for (const auto& n : h.app->last_output(h.window)->access)
        shown += n.label == "사용자 이름을 비워 둘 수 없습니다";
    EXPECT_EQ(shown, 2) << "under the field and at the bottom";
    testing::keep_screenshot(h.shot(), "host-dialog-blank-user");

    scene.form.username = "ops";
    // With the user name filled, the port is what is left: 70000 is above 65535, so the attempt
    // turns to the general tab.
    scene.form.port = "70000";
    scene.save_pressed = true;
    h.frames();
    EXPECT_EQ(host_editor_page(h.app->context()), 0);
    EXPECT_TRUE(h.has("포트는 1부터 65535 사이여야 합니다"));

    scene.form.port = "22";
    scene.form.use_tmux = true;
    // The port is good again, and the space and the exclamation mark make the session name
    // invalid, so the terminal tab opens.
    scene.form.tmux_session = "bad name!";
    scene.save_pressed = true;
    h.frames();
    EXPECT_EQ(host_editor_page(h.app->context()), 2);

    scene.form.tmux_session = "good";
    // Nothing is wrong any more; an attempt that succeeds also takes back the attempted mark, so a
    // later form does not open with errors.
    scene.save_pressed = true;
    h.frames();
    EXPECT_FALSE(host_editor_attempted(h.app->context()));

    // Writes straight to the memory entry behind the page. A number past the last tab is brought
    // down to 3 when read.
    h.app->context().memory().insert<std::uint8_t>(ui_toolkit::Id::from("host-editor-page"), 7);
    EXPECT_EQ(host_editor_page(h.app->context()), 3) << "a remembered 7 opens the last tab";
}

TEST(HostDialog, UnsavedConfirmationKeepsEditingByDefault) {
    DialogHarness h;
    std::optional<std::size_t> chosen;
    bool keep_focused = false;
    h.draw = [&](Ui& ui) {
        // The name is passed with spaces around it, and the later lookup of the bare name passes
        // only if the dialog trims it.
        const auto r = host_unsaved_modal(ui, dialogs_tr("호스트 편집"), "  DB primary ");
        // The answer belongs to a single frame, so a choice is copied out and later frames without
        // one do not wipe it.
        if (r.chosen) chosen = r.chosen;
        keep_focused = ui.has_focus(ui_toolkit::Id::from("host-unsaved-keep"));
    };
    h.frames(6);
    EXPECT_TRUE(keep_focused);
    EXPECT_TRUE(h.has("호스트 편집"));
    EXPECT_TRUE(h.has("DB primary"));
    testing::keep_screenshot(h.shot(), "host-unsaved-confirm");
    h.key(ui_toolkit::Key::Enter);
    // Choice 0 discards. An empty `chosen` passes too, so Enter may pick the other button or
    // nothing at all.
    EXPECT_NE(chosen, std::optional<std::size_t>(0)) << "Enter never discards";
}

TEST(EntityDialogs, ForwardRuleGroupSnippetAndCredential) {
    DialogHarness h;
    FormDraft draft;
    std::vector<NamedId> hosts{{Uuid::new_v4(), "web-1"}};
    bool tried = false;
    // Picks the dialog to draw, so one window and one draft go through all four in turn.
    int which = 0;
    bool browse = false;
    h.draw = [&](Ui& ui) {
        switch (which) {
            case 0: {
                // Worked out on every frame from the draft and `tried`; the buttons and the body
                // get the same result and cannot disagree.
                const auto checks = forward_checks(draft, tried);
                vorlinth_app_widgets::app_modal(ui, AppModal::NewForward, dialogs_tr("새 규칙"),
                                                dialogs_tr("로컬 · 원격 · 동적 포트 포워딩"), forward_buttons(checks),
                                                [&](Ui& body) { new_forward_dialog_body(body, draft, hosts, checks); });
                break;
            }
            case 1:
                vorlinth_app_widgets::app_modal(ui, AppModal::NewGroup, dialogs_tr("새 그룹"), "", group_buttons(draft),
                                                [&](Ui& body) { new_group_dialog_body(body, draft); });
                break;
            case 2:
                vorlinth_app_widgets::app_modal(ui, AppModal::NewSnippet, dialogs_tr("새 스니펫"), "",
                                                snippet_buttons(draft),
                                                [&](Ui& body) { new_snippet_dialog_body(body, draft); });
                break;
            default:
                vorlinth_app_widgets::app_modal(
                    ui, AppModal::NewIdentity, dialogs_tr("새 자격 증명"),
                    dialogs_tr("비밀번호 · 개인 키 · SSH 에이전트"), identity_buttons(draft),
                    [&](Ui& body) { new_identity_dialog_body(body, draft, false, browse, {}); });
        }
    };
    h.frames();
    EXPECT_TRUE(h.has("호스트 선택"));
    EXPECT_TRUE(h.has("대상 호스트"));
    // The missing host is named only once a save was tried; the frames before this show just the
    // prompt in the box.
    tried = true;
    h.frames();
    EXPECT_TRUE(h.has("규칙을 붙일 호스트를 고르세요"));
    testing::keep_screenshot(h.shot(), "forward-rule-no-host");
    draft.forward_kind = ForwardKind::Dynamic;
    h.frames();
    EXPECT_FALSE(h.has("대상 호스트")) << "a dynamic rule hides the target";
    // The id is copied before the list is emptied, which leaves the rule pointing at a host that
    // is no longer there.
    draft.forward_host = hosts[0].id;
    draft.editing = true;
    hosts.clear();
    h.frames();
    EXPECT_TRUE(h.has("(삭제된 호스트)"));

    which = 1;
    draft.group_port = "-1";
    h.frames();
    EXPECT_TRUE(h.has("포트는 1부터 65535 사이여야 합니다"));
    testing::keep_screenshot(h.shot(), "group-bad-port");
    which = 2;
    h.frames();
    testing::keep_screenshot(h.shot(), "snippet");
    which = 3;
    // The body gets an empty list as its last argument, so there is no key to sign with and the
    // form asks for one first.
    draft.identity_kind = IdentityFormKind::VaultCertificate;
    h.frames();
    EXPECT_TRUE(h.has("먼저 개인 키 자격 증명을 만드세요")) << "no Windows Hello key to name here";
    testing::keep_screenshot(h.shot(), "credential-vault");
}

TEST(QuickConnect, AnAddressAloneAsksForTheUser) {
    DialogHarness h;
    NewHostForm form;
    form.address = "10.0.0.5";
    bool browse = false;
    // Kept outside the callback so the test can read the buttons of the last frame.
    std::vector<DialogButton> buttons;
    h.draw = [&](Ui& ui) {
        buttons = quick_connect_buttons(form);
        vorlinth_app_widgets::app_modal(ui, AppModal::QuickConnect, dialogs_tr("빠른 연결"),
                                        dialogs_tr("SSH 연결을 저장합니다"), buttons,
                                        [&](Ui& body) { quick_connect_dialog_body(body, form, browse); });
    };
    h.frames();
    // Quick connect names the blank user without a save attempt, unlike the host dialog.
    EXPECT_TRUE(h.has("사용자 이름을 비워 둘 수 없습니다"));
    EXPECT_FALSE(buttons[0].enabled);
    testing::keep_screenshot(h.shot(), "quick-connect-address-only");
    form.username = "root";
    // Zero lies just below the lowest port allowed.
    form.port = "0";
    h.frames();
    EXPECT_TRUE(h.has("포트는 1부터 65535 사이여야 합니다"));
}

TEST(SftpDialogs, RenameInFlightCannotBeClosedOrEdited) {
    DialogHarness h;
    std::string name = "notes.txt";
    // The state holds a pointer to `name`, so typing would change that string directly; it has to
    // outlive the frames.
    SftpDialogState state{.dialog = SftpDialog::Rename, .title = "이름 바꾸기", .busy = true, .name = &name};
    state.message = sftp_pending_action_status({.in_flight = true});
    kestrune_ui_kit::dialog::DialogResponse last{};
    bool closed = false;
    h.draw = [&](Ui& ui) {
        last = sftp_file_modal(ui, state);
        // Gathered over all frames, so a close asked for in any one of them is not lost.
        closed = closed || last.close_requested || last.chosen.has_value();
    };
    h.frames();
    EXPECT_FALSE(h.has("닫기 (Esc)")) << "no close button while busy";
    EXPECT_TRUE(h.has("요청 접수됨 · 서버 응답 대기"));
    h.key(ui_toolkit::Key::Escape);
    EXPECT_FALSE(closed);
    // Text goes to whichever field has the keyboard; the name stays as it was because a busy
    // dialog takes no edits.
    h.app->input(h.window)->push(ui_toolkit::TextEvent{"x"});
    h.frames(1);
    EXPECT_EQ(name, "notes.txt") << "the field is disabled";
    testing::keep_screenshot(h.shot(), "sftp-rename-in-flight");

    // Once the action is over, the same dialog can be closed again and the same key that did
    // nothing now works.
    state.busy = false;
    state.message = "파일 이름이 올바르지 않습니다";
    h.frames();
    EXPECT_TRUE(h.has("닫기 (Esc)"));
    h.key(ui_toolkit::Key::Escape);
    EXPECT_TRUE(closed);
}

TEST(SftpDialogs, DeleteOpensWithFocusOnCancel) {
    DialogHarness h;
    SftpDialogState state{.dialog = SftpDialog::Delete, .title = "notes.txt 을(를) 삭제할까요?"};
    h.draw = [&](Ui& ui) { sftp_file_modal(ui, state); };
    h.frames(6);
    const auto options = sftp_dialog_buttons(state);
    ASSERT_EQ(options.size(), 2u);
    // Delete is the first button, yet the keyboard starts on Cancel, so order alone does not
    // decide the focus.
    EXPECT_EQ(options[0].kind, kestrune_ui_kit::ButtonKind::Danger);
    bool cancel_focused = false;
    // Focus can be read only while drawing, so after six frames to settle, the callback is
    // replaced by one that also asks for it.
    h.draw = [&](Ui& ui) {
        sftp_file_modal(ui, state);
        cancel_focused = ui.has_focus(ui_toolkit::Id::from("sftp-delete-cancel"));
    };
    h.frames(1);
    EXPECT_TRUE(cancel_focused);
    testing::keep_screenshot(h.shot(), "sftp-delete");
}

TEST(CredentialDialog, ReopenedStartsMasked) {
    DialogHarness h;
    FormDraft draft;
    draft.identity_password = "secret";
    bool open = true;
    bool browse = false;
    h.draw = [&](Ui& ui) {
        // A closed dialog draws nothing but still clears the reveal states; they live in the
        // context's memory and would otherwise outlast the dialog.
        if (!open) {
            clear_identity_reveal_states(ui.ctx());
            return;
        }
        const auto buttons = identity_buttons(draft);
        vorlinth_app_widgets::app_modal(ui, AppModal::NewIdentity, "새 자격 증명", "", buttons,
                                        [&](Ui& body) { new_identity_dialog_body(body, draft, false, browse, {}); });
    };
    h.frames();
    const auto id = ui_toolkit::Id::from("vorlinth_identity_password");
    // Sets the same entry that the reveal button would, under the password field's own id; the
    // next check proves that the id is right.
    h.app->context().memory().insert(id.with("kestrune_ui_kit::field::reveal"), true);
    EXPECT_TRUE(kestrune_ui_kit::field::is_revealed(h.app->context(), id));
    open = false;
    // One closed frame has to be enough to mask the password again.
    h.frames(1);
    open = true;
    h.frames(1);
    EXPECT_FALSE(kestrune_ui_kit::field::is_revealed(h.app->context(), id));
}

}  // namespace
}  // namespace vorlinth_desktop::forms
