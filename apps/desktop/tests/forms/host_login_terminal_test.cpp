// The host form's login method, its password and passphrase hints and its
// terminal page headless: what a person sees and what each choice leaves in
// the form, with screenshots of every state in both themes and languages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop_test_support.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/host_terminal_page.hpp"
#include "vorlinth_desktop/settings/terminal_theme_choices.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_desktop::forms {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Rect;
using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

// Korean source text is the lookup key, and the language is read at the moment of the call, so a
// string fetched before a LoginPageLanguage guard is set stays in the earlier language. Copying
// into a std::string lets the result be joined or passed on freely.
std::string login_page_tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

// The language is set without naming a window or context, so the choice outlives any one window.
// The destructor puts back Korean, not the language found on entry: tests that look up Korean
// literals rely on that, and an inner guard that ends would leave an outer one with Korean.
struct LoginPageLanguage {
    explicit LoginPageLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~LoginPageLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// A headless window drawing `draw` 560 points wide, or `page` over it all.
struct LoginPageWindow {
    // The window callback keeps a pointer to this object, so it has to stay where it was built.
    // Moving it would leave the callback reading the old address.
    std::unique_ptr<ui_toolkit::Application> app = testing::headless_app();
    ui_toolkit::WindowHandle window{};
    // Both callbacks may be assigned after construction because they are looked up again on each
    // frame. They usually capture a form by reference, so that form must live until the last frame
    // is drawn.
    std::function<void(Ui&)> draw{};
    std::function<void(Ui&)> page{};

    LoginPageWindow() {
        // A set `page` wins and `draw` is then ignored. Modal dialogs use `page` because they need
        // the full window, while single sections use `draw` inside the fixed form area.
        window = app->open_window({.title = "login page", .size = {1000, 860}}, [this](Ui& ui) {
            if (page) {
                page(ui);
                return;
            }
            ui.child(Rect::from_min_size({20, 20}, {560, 800}), ui.make_id("form"), [&](Ui& c) {
                if (draw) draw(c);
            });
        });
    }
    // Changes to a form or to the callbacks show up in node() only after a frame has been drawn,
    // so call this between a change and a lookup.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Needs at least one drawn frame, since the last output is dereferenced. Label and role must
    // both match: "비밀번호" names a segment (ListItem) as well as a text field, so the label alone
    // would be ambiguous. The first match is returned as a copy, which does not follow later
    // frames; look the node up again after a change.
    std::optional<ui_toolkit::AccessNode> node(std::string_view label, AccessRole role) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label && n.role == role) return n;
        return std::nullopt;
    }
    // Draws first so that the rectangle used for the pointer position is current. A true result
    // means only that the node was found and the pointer events were queued, so callers still
    // check the form for the effect.
    bool click(std::string_view label, AccessRole role) {
        frames();
        const auto n = node(label, role);
        if (!n) return false;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        // Press and release fall in separate frames, so the widget sees the button held before it
        // is let go. The two frames after the release let the change reach the form and then the
        // access nodes.
        frames(1);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frames(2);
        return true;
    }
    // Only the visuals are replaced in a copy of the current style, so the other style settings
    // survive. It takes effect in the frames drawn afterwards.
    void dark(bool on) {
        auto style = ui_toolkit::style(app->context());
        style.visuals = on ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
        ui_toolkit::set_style(app->context(), style);
    }
};

TEST(LoginMethodSelector, SegmentsMapToMethodsAndTheLitOneChangesNothing) {
    struct Case {
        LoginMethod from;
        std::size_t segment;
        LoginMethod to;
    };
    // Segment 2 stands for two methods. Choosing it from Identity keeps Identity, as it is already
    // lit, while choosing it from Password gives KeyFile. Segment 9 does not exist and leaves the
    // method alone.
    const std::vector<Case> cases = {
        {LoginMethod::Identity, 2, LoginMethod::Identity},  {LoginMethod::KeyFile, 2, LoginMethod::KeyFile},
        {LoginMethod::Password, 2, LoginMethod::KeyFile},   {LoginMethod::Identity, 1, LoginMethod::Password},
        {LoginMethod::Password, 0, LoginMethod::AskPassword}, {LoginMethod::AskPassword, 3, LoginMethod::Agent},
        {LoginMethod::Agent, 3, LoginMethod::Agent},         {LoginMethod::Agent, 9, LoginMethod::Agent},
    };
    for (const auto& c : cases) {
        LoginMethod method = c.from;
        choose_login_segment(method, c.segment);
        EXPECT_EQ(method, c.to) << static_cast<int>(c.from) << " segment " << c.segment;
    }
    // The way back is not one to one: KeyFile and Identity both give segment 2, so a segment
    // number alone cannot tell which of them the form holds.
    EXPECT_EQ(login_method_segment(LoginMethod::AskPassword), 0u);
    EXPECT_EQ(login_method_segment(LoginMethod::Password), 1u);
    EXPECT_EQ(login_method_segment(LoginMethod::KeyFile), 2u);
    EXPECT_EQ(login_method_segment(LoginMethod::Identity), 2u);
    EXPECT_EQ(login_method_segment(LoginMethod::Agent), 3u);
}

TEST(LoginMethodSelector, AKeychainKeyLightsSshKeyAndStaysWhenItIsChosenAgain) {
    LoginPageWindow w;
    NewHostForm form;
    form.login_method = LoginMethod::Identity;
    w.draw = [&](Ui& ui) { login_method_selector(ui, form.login_method); };
    w.frames();
    const auto lit = w.node("SSH 키", AccessRole::ListItem);
    ASSERT_TRUE(lit);
    // `selected` is itself optional, so comparing with a filled optional fails both for an unlit
    // segment and for a node that reports no selection state.
    EXPECT_EQ(lit->selected, std::optional(true));
    ASSERT_TRUE(w.click("SSH 키", AccessRole::ListItem));
    EXPECT_EQ(form.login_method, LoginMethod::Identity);
    ASSERT_TRUE(w.click("비밀번호", AccessRole::ListItem));
    EXPECT_EQ(form.login_method, LoginMethod::Password);
    // The earlier Identity is not remembered once Password has been chosen. The same click that
    // kept Identity above now yields KeyFile.
    ASSERT_TRUE(w.click("SSH 키", AccessRole::ListItem));
    EXPECT_EQ(form.login_method, LoginMethod::KeyFile);
}

TEST(LoginHints, ThePasswordRowKeepsTheStoredPasswordOnlyForASavedOne) {
    // Both conditions are needed for a hint: the flag must be true and the method must be
    // Password. AskPassword stores nothing, so there is no password to keep.
    EXPECT_FALSE(host_password_hint(true, LoginMethod::AskPassword));
    EXPECT_FALSE(host_password_hint(false, LoginMethod::Password));
    EXPECT_EQ(host_password_hint(true, LoginMethod::Password),
              std::optional<std::string_view>("비워 두면 지금 비밀번호를 유지합니다"));
    for (const LoginMethod method : {LoginMethod::AskPassword, LoginMethod::Password}) {
        // A fresh window for each method keeps widget state from the first pass out of the second.
        LoginPageWindow w;
        NewHostForm form;
        form.login_method = method;
        w.draw = [&](Ui& ui) {
            login_credential_fields(ui, vorlinth_app_widgets::login_form_layout(ui, "host-login-form"), form, {}, true);
        };
        w.frames();
        // The caption changes with the method, so finding the field by this text also checks that
        // the right row was drawn.
        const std::string caption = method == LoginMethod::Password ? "비밀번호" : "비밀번호 (저장 안 함)";
        const auto field = w.node(caption, AccessRole::TextField);
        ASSERT_TRUE(field) << caption;
        EXPECT_EQ(field->placeholder, method == LoginMethod::Password ? "비워 두면 지금 비밀번호를 유지합니다" : "")
            << caption;
    }
}

TEST(LoginHints, ThePassphraseKeepsTheStoredOneOnlyForItsOwnCredentialAndPath) {
    const Uuid key = Uuid::new_v4();
    const Uuid cert = Uuid::new_v4();
    // The second identity has no path, so no typed path can match it.
    const std::vector<KeyPickerIdentity> identities = {{key, "deploy", "/keys/deploy"}, {cert, "signed", std::nullopt}};
    const std::string_view keep = "비워 두면 지금 비밀번호를 유지합니다";
    const std::string_view blank = "암호문이 없으면 비워 두세요";
    struct Case {
        const char* name;
        bool editing;
        std::string passphrase;
        std::optional<Uuid> linked;
        std::string path;
        std::string_view hint;
    };
    // The first two rows meet every condition for the "keep" hint, and the second shows that
    // spaces and tabs around the path are ignored. Each later row breaks exactly one condition:
    // editing, an empty passphrase, a linked id, an id present in the list, an identity with a
    // path, or an equal path. For example, "/keys/other" differs from "/keys/deploy", so a blank
    // field no longer means the stored passphrase is kept.
    const std::vector<Case> cases = {
        {"the linked credential's path", true, "", key, "/keys/deploy", keep},
        {"spaces around the path still match", true, "", key, "  /keys/deploy \t", keep},
        {"a new host", false, "", key, "/keys/deploy", blank},
        {"a typed passphrase", true, "x", key, "/keys/deploy", blank},
        {"no linked credential", true, "", std::nullopt, "/keys/deploy", blank},
        {"a credential that is gone", true, "", Uuid::new_v4(), "/keys/deploy", blank},
        {"a certificate", true, "", cert, "/keys/deploy", blank},
        {"another path", true, "", key, "/keys/other", blank},
    };
    for (const auto& c : cases) {
        NewHostForm form;
        form.login_method = LoginMethod::KeyFile;
        form.key_passphrase = c.passphrase;
        form.key_identity_id = c.linked;
        form.key_path = c.path;
        EXPECT_EQ(key_passphrase_hint(form, c.editing, identities), c.hint) << c.name;
    }
    // The field shows it.
    LoginPageWindow w;
    NewHostForm form;
    form.login_method = LoginMethod::KeyFile;
    form.key_identity_id = key;
    // The leading space sends the drawn field through the same trimming as the table row above.
    form.key_path = " /keys/deploy";
    w.draw = [&](Ui& ui) {
        login_credential_fields(ui, vorlinth_app_widgets::login_form_layout(ui, "host-login-form"), form,
                                {.identities = identities}, true);
    };
    w.frames();
    const auto field = w.node("키 암호문 (저장 안 함)", AccessRole::TextField);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder, keep);
}

TEST(HostTerminalFont, TheOverrideStartsFromTheAppsFontWithinNineToTwentyTwo) {
    struct Case {
        float app;
        float host;
    };
    // Ordinary sizes are clamped: 30 becomes 22, 6 becomes 9 and 14.5 stays. NaN needs its own
    // fallback of 12.5, because comparisons with it are false and a plain clamp would hand it
    // back.
    for (const auto& c : std::vector<Case>{{30, 22}, {6, 9}, {14.5f, 14.5f}, {std::nanf(""), 12.5f}}) {
        const auto font = host_font_override(std::string("Mono Test"), c.app);
        EXPECT_EQ(font.family, std::optional<std::string>("Mono Test"));
        EXPECT_FLOAT_EQ(font.size, c.host) << c.app;
    }
    EXPECT_FALSE(host_font_override(std::nullopt, 12).family);
    NewHostForm form;
    EXPECT_FLOAT_EQ(host_preview_font_size(form, 30), 30) << "without an override the app's size, unclamped";
    // Infinity also falls back to 12.5 instead of clamping to 22, so the test for a finite number
    // has to come before the clamp.
    form.terminal_font = vorlinth_desktop_prefs::HostTerminalFont{.family = std::nullopt, .size = std::numeric_limits<float>::infinity()};
    EXPECT_FLOAT_EQ(host_preview_font_size(form, 30), 12.5f);
}

TEST(HostTerminalFont, UntickingAppDefaultTakesTheAppsSizeClampedAndTickingDropsTheOverride) {
    for (const auto& [app_size, host_size] : std::vector<std::pair<float, float>>{{30, 22}, {6, 9}}) {
        LoginPageWindow w;
        NewHostForm form;
        // The section edits `form` directly while it is drawn, so a click shows up in
        // `form.terminal_font` without a separate save step.
        w.draw = [&](Ui& ui) {
            host_terminal_font_section(ui, form, {.app_family = std::string("Mono Test"), .app_size = app_size});
        };
        w.frames();
        EXPECT_FALSE(w.node("글자 크기", AccessRole::Label)) << "no rows while the app's font is used";
        ASSERT_TRUE(w.click("앱 기본", AccessRole::CheckBox));
        // The override is an optional that stays empty while the app's font is used. Asserting
        // here stops the test before the lines below dereference it.
        ASSERT_TRUE(form.terminal_font);
        EXPECT_FLOAT_EQ(form.terminal_font->size, host_size) << app_size;
        EXPECT_EQ(form.terminal_font->family, std::optional<std::string>("Mono Test"));
        w.frames();
        EXPECT_TRUE(w.node("글자 크기", AccessRole::Label));
        EXPECT_TRUE(w.node("Mono Test", AccessRole::ComboBox)) << "the family picker shows the family";
        ASSERT_TRUE(w.click("앱 기본", AccessRole::CheckBox));
        EXPECT_FALSE(form.terminal_font) << "ticked again: the override is gone at once";
    }
}

TEST(HostTerminalFont, AStoredSizeThatIsNoNumberShowsAsTwelveAndAHalf) {
    LoginPageWindow w;
    NewHostForm form;
    form.terminal_font = vorlinth_desktop_prefs::HostTerminalFont{.family = std::nullopt, .size = std::nanf("")};
    w.draw = [&](Ui& ui) { host_terminal_font_section(ui, form, {.app_size = 14}); };
    w.frames();
    // Drawing the section writes the corrected size back into the form; it does not merely display
    // another value. Here NaN has become 12.5 before any click.
    EXPECT_FLOAT_EQ(form.terminal_font->size, 12.5f);
    EXPECT_TRUE(w.node("12.5", AccessRole::Label));
    ASSERT_TRUE(w.click("글자 크게", AccessRole::Button));
    // One press adds half a point, from 12.5 to 13.
    EXPECT_FLOAT_EQ(form.terminal_font->size, 13);
    // Written straight into the form, past the buttons, so only the next drawn frame can pull 40
    // down to 22. At that upper limit the enlarge button is disabled.
    form.terminal_font->size = 40;
    w.frames();
    EXPECT_FLOAT_EQ(form.terminal_font->size, 22) << "a stored size out of range is pulled in";
    EXPECT_FALSE(w.node("글자 크게", AccessRole::Button)->enabled);
}

TEST(HostTerminalFont, AnEmptyTmuxNameIsValidAndShowsItsHint) {
    NewHostForm form;
    // Address and username are filled in so that the empty tmux name is the only thing left that
    // could be refused.
    form.address = "db.internal";
    form.username = "ops";
    form.use_tmux = true;
    EXPECT_FALSE(quick_connect_form_error(form)) << "an empty name means an automatic one";
    LoginPageWindow w;
    w.page = [&](Ui& ui) {
        const auto buttons = host_dialog_buttons(form);
        vorlinth_app_widgets::app_modal(ui, vorlinth_app_widgets::AppModal::NewHost, "새 호스트", "연결 정보", buttons,
                                        [&](Ui& body) { new_host_dialog_body(body, {.form = &form}); });
    };
    // The page number is held by the interface context, not by the form, so it is set on this
    // window's context before the dialog is drawn. Page 2 holds the terminal settings and page 1
    // the credentials.
    set_host_editor_page(w.app->context(), 2);
    w.frames(3);
    const auto field = w.node("tmux 세션 이름", AccessRole::TextField);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder, "비워 두면 호스트별 자동 이름");
}

TEST(HostTerminalTheme, ABuiltInChoiceSetsThePreferenceAndAPresetOnlyTheCatalogueTheme) {
    LoginPageWindow w;
    // The number is the stored preference and differs from the position in the list: "미드나잇" is
    // third but stores 1, and "앱 테마 따름" is second but stores 4. Reading the position instead would
    // save the wrong theme.
    const std::vector<vorlinth_app_widgets::ThemePrefChoice> choices{
        {"앱 기본", 0, {}}, {"앱 테마 따름", 4, {}}, {"미드나잇", 1, {}}, {"밝게", 2, {}}, {"고대비", 3, {}}};
    NewHostForm form;
    w.draw = [&](Ui& ui) { host_terminal_theme_section(ui, form, choices); };
    w.frames();
    EXPECT_TRUE(w.node(login_page_tr("터미널 테마"), AccessRole::Label));
    EXPECT_EQ(w.node("앱 기본", AccessRole::ListItem)->selected, std::optional(true)) << "a new host follows the app";
    // Taken after the first frames, so anything drawing alone might write into the form is already
    // part of the baseline.
    const std::uint64_t untouched = host_form_fingerprint(form);

    ASSERT_TRUE(w.click("미드나잇", AccessRole::ListItem));
    EXPECT_EQ(form.terminal_theme, 1);
    EXPECT_FALSE(form.terminal_theme_catalog);
    const auto* preset = vorlinth_terminal::find_terminal_themes("").front();
    // Has to match the section's own label exactly, middle dot included, or the click finds
    // nothing. A source of "classic" is shown as "Classic" and other sources as "VS Code".
    const std::string label = std::string(preset->source == "classic" ? "Classic" : "VS Code") + " \u00b7 " + preset->name;
    ASSERT_TRUE(w.click(label, AccessRole::ListItem));
    EXPECT_EQ(form.terminal_theme_catalog, std::optional(preset->id));
    EXPECT_EQ(form.terminal_theme, 1) << "a preset leaves the preference";
    EXPECT_NE(host_form_fingerprint(form), untouched) << "the change asks before the dialog closes";
    // The app default clears both fields: the preference goes from 1 to 0 and the catalogue theme
    // is emptied. The fingerprint then equals the baseline again, so it depends on the form's
    // values and not on whether something was ever touched.
    ASSERT_TRUE(w.click("앱 기본", AccessRole::ListItem));
    EXPECT_EQ(form.terminal_theme, 0);
    EXPECT_FALSE(form.terminal_theme_catalog);
    EXPECT_EQ(host_form_fingerprint(form), untouched);
}

// The host dialog on one page, for the eye.
struct LoginPageShots {
    NewHostForm form{};
    LocalKeyDiscovery discovery{};
    // One identity with a path and one without, so the key menu has both kinds to list.
    std::vector<KeyPickerIdentity> identities{{Uuid::new_v4(), "deploy (1a2b3c4d)", "/home/me/keys/deploy"},
                                              {Uuid::new_v4(), "signed-ops", std::nullopt}};
    bool editing = true;
    // Feeds only the terminal theme choices. The look of the window is set separately through
    // LoginPageWindow::dark, so a scene that shows those choices needs both.
    bool dark = false;

    // Runs on each frame, so the titles are translated in the language current at that time. The
    // dialog gets pointers to the form and the discovery, and the scene therefore has to outlive
    // the drawing.
    void draw(Ui& ui) {
        const auto buttons = host_dialog_buttons(form);
        vorlinth_app_widgets::app_modal(
            ui, vorlinth_app_widgets::AppModal::NewHost, login_page_tr("호스트 편집"), login_page_tr("연결 정보"),
            buttons, [&](Ui& body) {
                new_host_dialog_body(
                    body, {.form = &form,
                           .editing = editing,
                           .keys = {.discovery = &discovery, .identities = identities, .can_generate = true},
                           .terminal_fonts = {.app_family = std::nullopt,
                                              .app_size = 13,
                                              .theme_choices = terminal_theme_pref_label(
                                                  login_page_tr("앱 기본"), TerminalSettings{}, dark, true)}});
            });
    }
};

// Each theme and language pair yields eight pictures: four login methods, the key menu, the new
// key panel, and the terminal page with and without an override. Over the four pairs that makes
// 32, each under its own name.
TEST(HostFormScreens, CredentialsForEachMethodKeyMenuPanelAndTerminalPageLightDarkKoreanEnglish) {
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            // Lives for one pass of the loop, so Korean is restored even when an ASSERT leaves the
            // test early.
            LoginPageLanguage guard(language);
            // Gives a suffix such as "dark-en", which keeps the pictures of one state from sharing
            // a name.
            const std::string name =
                std::string(dark ? "dark" : "light") + "-" + (language == UiLanguage::Ko ? "ko" : "en");
            const std::vector<std::pair<LoginMethod, const char*>> methods = {
                {LoginMethod::AskPassword, "ask"}, {LoginMethod::Password, "password"},
                {LoginMethod::KeyFile, "key"},     {LoginMethod::Agent, "agent"}};
            for (const auto& [method, tag] : methods) {
                LoginPageWindow w;
                w.dark(dark);
                LoginPageShots scene;
                scene.discovery.started = true;
                scene.form.address = "db.internal";
                scene.form.username = "ops";
                scene.form.login_method = method;
                scene.form.key_path = "/home/me/keys/deploy";
                // Together with the matching path, an empty passphrase and `editing` set, this
                // meets the conditions for the hint that a blank passphrase keeps the stored one,
                // so the "key" picture is taken in that state.
                scene.form.key_identity_id = scene.identities[0].id;
                w.page = [&](Ui& ui) { scene.draw(ui); };
                set_host_editor_page(w.app->context(), 1);
                w.frames(3);
                EXPECT_TRUE(w.node(login_page_tr("로그인 방식"), AccessRole::Label)) << name << tag;
                testing::keep_screenshot(*w.app->screenshot(w.window, 1),
                                         std::string("host-credentials-") + tag + "-" + name);
            }
            {
                LoginPageWindow w;
                w.dark(dark);
                LoginPageShots scene;
                scene.discovery.started = true;
                // The second candidate is also the path of the first identity, so the menu is
                // drawn with a key known from both sources.
                scene.discovery.candidates = {"/home/me/.ssh/id_ed25519", "/home/me/keys/deploy"};
                scene.form.address = "db.internal";
                scene.form.username = "ops";
                scene.form.login_method = LoginMethod::KeyFile;
                scene.form.key_path = "/home/me/.ssh/id_ed25519";
                w.page = [&](Ui& ui) { scene.draw(ui); };
                set_host_editor_page(w.app->context(), 1);
                // The combo box is labelled with the path currently chosen, so the lookup text
                // must equal `key_path` above. The click draws its own frames first, which is why
                // none are requested before it.
                ASSERT_TRUE(w.click("/home/me/.ssh/id_ed25519", AccessRole::ComboBox)) << name;
                w.frames(2);
                EXPECT_TRUE(w.node("/home/me/keys/deploy", AccessRole::Label)) << name;
                // An identity without a path is still listed, under its name.
                EXPECT_TRUE(w.node("signed-ops", AccessRole::Label)) << name;
                testing::keep_screenshot(*w.app->screenshot(w.window, 1), "host-credentials-key-menu-" + name);
            }
            {
                LoginPageWindow w;
                w.dark(dark);
                LoginPageShots scene;
                scene.form.address = "db.internal";
                scene.form.username = "ops";
                scene.form.login_method = LoginMethod::KeyFile;
                // The panel's open state lives in the form, so it can be shown without clicking
                // through to it.
                scene.form.new_key_panel_open = true;
                scene.form.key_passphrase = "secret";
                w.page = [&](Ui& ui) { scene.draw(ui); };
                set_host_editor_page(w.app->context(), 1);
                w.frames(3);
                EXPECT_TRUE(w.node(login_page_tr("취소"), AccessRole::Button)) << name;
                testing::keep_screenshot(*w.app->screenshot(w.window, 1), "host-credentials-new-key-" + name);
            }
            for (const bool own : {false, true}) {
                LoginPageWindow w;
                w.dark(dark);
                LoginPageShots scene;
                scene.form.address = "db.internal";
                scene.form.use_tmux = true;
                scene.form.tmux_session = "work";
                // Needed on this page because it shows the terminal theme choices, which are built
                // from this flag.
                scene.dark = dark;
                if (own) {
                    scene.form.terminal_font = vorlinth_desktop_prefs::HostTerminalFont{.family = std::nullopt, .size = 16};
                    scene.form.terminal_theme = 1;
                }
                w.page = [&](Ui& ui) { scene.draw(ui); };
                set_host_editor_page(w.app->context(), 2);
                w.frames(3);
                // The box is ticked exactly when the form has no font override, hence `!own`. The
                // CheckBox role matters, since the theme list has an entry with the same label.
                EXPECT_EQ(w.node(login_page_tr("앱 기본"), AccessRole::CheckBox)->selected, std::optional(!own)) << name;
                testing::keep_screenshot(*w.app->screenshot(w.window, 1),
                                         std::string("host-terminal-") + (own ? "override-" : "app-") + name);
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop::forms
