// The checks behind the form dialogs' buttons and messages.
#include <gtest/gtest.h>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "vorlinth_app_widgets/file_name_check.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_desktop/forms/dialog_bodies.hpp"
#include "vorlinth_desktop/forms/form_draft.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {
namespace {

using vorlinth_i18n::UiLanguage;

// Checks the rules behind the forms by filling plain form structs and calling the functions that
// judge them. A check gives the first problem, a flag or a list of buttons; for the host form the
// problem's text then decides which tab is shown. Most tests need no window, but the badge row at
// the end is drawn in a harness and pressed. Expected texts are Korean, so the guard here, which
// sets a language for one scope, goes back to Korean when it ends.
struct ChecksLanguageGuard {
    explicit ChecksLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    // Sets Korean rather than the language found at construction, so a guard inside another would
    // not bring the outer language back.
    ~ChecksLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// Fills just the address and the user name. The defaults of the other fields already pass the
// check, so a test starts from a valid form and changes one thing at a time.
NewHostForm filled_host_form() {
    NewHostForm f;
    f.address = "db.example.com";
    f.username = "ops";
    return f;
}

// Each step mends the problem reported before it and keeps the rest of the form, so a new message
// can be traced to the field just changed.
TEST(HostFormCheck, FirstProblemInOrder) {
    NewHostForm f;
    EXPECT_EQ(quick_connect_form_error(f), "호스트 주소를 비워 둘 수 없습니다") << "address and user both empty";
    // Blanks around the address are ignored, while a blank inside it is refused, as the address
    // test below shows.
    f.address = "  db  ";
    EXPECT_EQ(quick_connect_form_error(f), "사용자 이름을 비워 둘 수 없습니다");
    f.username = " ops";
    EXPECT_EQ(quick_connect_form_error(f), std::nullopt);
    // Takes in both values just outside the range, 0 and 65536. An empty port is refused here,
    // unlike in form_port_ok, where empty text is accepted.
    for (const char* bad : {"0", "65536", "ssh", "", "+", "-1", "22 2"}) {
        f.port = bad;
        EXPECT_EQ(quick_connect_form_error(f), "포트는 1부터 65535 사이여야 합니다") << bad;
    }
    // A leading plus and blanks around the number are accepted, so the text has to be trimmed and
    // parsed before it is used as a port.
    f.port = " +2222 ";
    EXPECT_EQ(quick_connect_form_error(f), std::nullopt);
    f.login_method = LoginMethod::KeyFile;
    EXPECT_EQ(quick_connect_form_error(f), "개인 키 경로를 비워 둘 수 없습니다");
    // The key path is still empty here, so the open panel comes before the missing path in the
    // order of problems.
    f.new_key_panel_open = true;
    EXPECT_EQ(quick_connect_form_error(f), "새 개인 키 생성");
    f.new_key_panel_open = false;
    f.key_path = "/home/ops/.ssh/id_ed25519";
    f.use_tmux = true;
    EXPECT_EQ(quick_connect_form_error(f), std::nullopt) << "an empty tmux name takes the automatic one";
    f.tmux_session = "work space";
    // The blank makes the name invalid. An empty name is the exception to the 1 to 64 characters
    // in the message, since it passed just above.
    EXPECT_EQ(quick_connect_form_error(f), "tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다");
    f.tmux_session = "work_space-1";
    EXPECT_EQ(quick_connect_form_error(f), std::nullopt);
}

// The address and user name a connection can never use are refused in the
// field, by the domain's rule, before a save; what it can use passes.
TEST(HostFormCheck, AddressAndUserNameThatCanNeverConnect) {
    NewHostForm f;
    f.username = "ops";
    // nullopt marks an address that must pass. A single colon, as in "db:22", is taken for an
    // attached port, while IPv6 addresses pass with a zone or in brackets.
    const std::pair<const char*, std::optional<std::string_view>> addresses[] = {
        {"db server", "호스트 주소에 공백이나 제어 문자를 넣을 수 없습니다"},
        {"db\nx", "호스트 주소에 공백이나 제어 문자를 넣을 수 없습니다"},
        {"db:22", "호스트 주소에 포트를 붙일 수 없습니다. 포트는 포트 칸에 따로 적으세요"},
        {"999.1.1.1", "호스트 주소가 호스트 이름이나 IPv4 · IPv6 주소가 아닙니다"},
        {"db;reboot", "호스트 주소가 호스트 이름이나 IPv4 · IPv6 주소가 아닙니다"},
        {"fe80::1%eth0", std::nullopt},
        {"[2001:db8::1]", std::nullopt},
        {"build_agent.internal", std::nullopt},
    };
    for (const auto& [address, problem] : addresses) {
        f.address = address;
        EXPECT_EQ(quick_connect_form_error(f), problem) << address;
        if (problem) {
            // The tab is found from the message text alone, so a reworded message also has to be
            // known to host_problem_tab, or the form could turn to the wrong tab.
            EXPECT_EQ(host_problem_tab(*problem), 0) << address;
        }
    }
    f.address = "db";
    f.username = "ops team";
    const auto problem = quick_connect_form_error(f);
    EXPECT_EQ(problem, "사용자 이름에 공백이나 제어 문자를 넣을 수 없습니다");
    // value_or keeps the test from failing on an empty optional if the check above has already
    // found no problem.
    EXPECT_EQ(host_problem_tab(problem.value_or("")), 1);
    // The Korean sentence is itself the key for the translation, so changing its wording in the
    // check without changing the table would lose the English text.
    EXPECT_EQ(vorlinth_i18n::translate(UiLanguage::En,
                                       "호스트 주소에 포트를 붙일 수 없습니다. 포트는 포트 칸에 따로 적으세요"),
              "Host address must not include a port. Enter the port in the Port field");
}

// Address and port lie on tab 0, the user name and key path on tab 1, and the tmux session on tab
// 2.
TEST(HostFormCheck, ProblemTabs) {
    EXPECT_EQ(host_problem_tab("호스트 주소를 비워 둘 수 없습니다"), 0);
    EXPECT_EQ(host_problem_tab("포트는 1부터 65535 사이여야 합니다"), 0);
    EXPECT_EQ(host_problem_tab("사용자 이름을 비워 둘 수 없습니다"), 1);
    EXPECT_EQ(host_problem_tab("개인 키 경로를 비워 둘 수 없습니다"), 1);
    EXPECT_EQ(host_problem_tab("tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다"), 2);
}

TEST(HostFormCheck, ChainSummary) {
    EXPECT_EQ(chain_summary(0), "직접 연결");
    EXPECT_EQ(chain_summary(2), "경유 2개");
    ChecksLanguageGuard english(UiLanguage::En);
    // The English wording is left open: the Korean word must be gone, and the count must still
    // appear.
    EXPECT_EQ(chain_summary(0).find("직접"), std::string::npos);
    EXPECT_NE(chain_summary(2).find('2'), std::string::npos);
}

TEST(HostForm, FingerprintSeesEveryChangeAndResetWipes) {
    NewHostForm f = filled_host_form();
    const auto base = host_form_fingerprint(f);
    // A second form with the same content gives the same fingerprint, so it depends on the values
    // and not on the object.
    EXPECT_EQ(host_form_fingerprint(filled_host_form()), base);
    NewHostForm g = f;
    g.appearance_color = 3;
    EXPECT_NE(host_form_fingerprint(g), base);
    g = f;
    // A list counts as well as the plain fields, so adding one jump host has to change the
    // fingerprint.
    g.jump_host_ids.push_back(Uuid::new_v4());
    EXPECT_NE(host_form_fingerprint(g), base);
    g = f;
    // The last letter moves from the address to the tags. Joined without a boundary,
    // "db.example.co" and "m" would read the same as "db.example.com" and "", so the fingerprint
    // has to keep fields apart.
    g.address = "db.example.co";
    g.tags = "m";
    NewHostForm h = f;
    h.address = "db.example.com";
    h.tags = "";
    EXPECT_NE(host_form_fingerprint(g), host_form_fingerprint(f));
    g = f;
    g.password = "hunter2";
    g.reset();
    EXPECT_TRUE(g.password.empty());
    // Reset returns to the defaults, not to empty text: the port is 22 again, and the form matches
    // a new one.
    EXPECT_EQ(g.port, "22");
    EXPECT_EQ(host_form_fingerprint(g), host_form_fingerprint(NewHostForm{}));
}

TEST(HostForm, PrefillAndKeyFile) {
    NewHostForm f;
    // A password typed for an earlier target must not go along to the new one, so a successful
    // prefill clears it.
    f.password = "x";
    EXPECT_TRUE(f.prefill("root@10.0.0.5:2222"));
    EXPECT_EQ(f.username, "root");
    EXPECT_EQ(f.address, "10.0.0.5");
    EXPECT_EQ(f.port, "2222");
    EXPECT_TRUE(f.password.empty());
    // Not a target: the form keeps what it had.
    EXPECT_FALSE(f.prefill("@10.0.0.5"));
    EXPECT_FALSE(f.prefill("root@10.0.0.5:0"));
    EXPECT_EQ(f.address, "10.0.0.5");
    // A bracketed address keeps its port apart; without brackets an
    // address with more than one colon is taken whole.
    EXPECT_TRUE(f.prefill("[fe80::1]:2200"));
    EXPECT_EQ(f.address, "fe80::1");
    EXPECT_EQ(f.port, "2200");
    EXPECT_TRUE(f.prefill("fe80::1"));
    EXPECT_EQ(f.address, "fe80::1");
    // A target without a port sets the default again, so the 2200 of the call before does not
    // linger.
    EXPECT_EQ(f.port, "22");
    f.use_key_file("/tmp/k");
    EXPECT_EQ(f.login_method, LoginMethod::KeyFile);
    EXPECT_EQ(f.key_path, "/tmp/k");
}

TEST(HostForm, ChosenKeyFileOfAStoredCredentialLinksIt) {
    const std::vector<KeyCredential> stored{{Uuid::new_v4(), "/home/ops/.ssh/id_work"}};
    NewHostForm f = filled_host_form();
    f.key_passphrase = "typed";
    // The path equals that of a stored credential, so its id is linked and the typed passphrase is
    // dropped.
    use_chosen_key_file(f, "/home/ops/.ssh/id_work", stored);
    EXPECT_EQ(f.login_method, LoginMethod::KeyFile);
    EXPECT_EQ(f.key_identity_id, stored[0].id);
    EXPECT_TRUE(f.key_passphrase.empty());
    // No stored credential has this path, so the earlier link must go. Otherwise the form would
    // name one key file and carry the id of another.
    use_chosen_key_file(f, "/tmp/other", stored);
    EXPECT_EQ(f.key_path, "/tmp/other");
    EXPECT_EQ(f.key_identity_id, std::nullopt);
}

TEST(HostForm, UntouchedFormClosesAtOnceAnEditedOneAsks) {
    NewHostForm f;
    // Taken when the form opens and compared at closing, so the decision rests on content and not
    // on whether a field was touched.
    const auto at_open = host_form_fingerprint(f);
    EXPECT_EQ(close_decision(at_open, f), CloseDecision::Close);
    f.address = "x";
    EXPECT_EQ(close_decision(at_open, f), CloseDecision::Confirm);
    f.address.clear();
    EXPECT_EQ(close_decision(at_open, f), CloseDecision::Close) << "typed and erased again";
}

TEST(FormPortRule, SignedEmptyAndBounds) {
    // Empty or blank text counts as valid, meaning that no port was given. The size is written
    // out, so taking a row away without lowering it would leave a last entry with a null text.
    const std::array<std::pair<const char*, bool>, 10> cases = {{
        {"", true},
        {"   ", true},
        {"22", true},
        {"+22", true},
        {"65535", true},
        {"0", false},
        {"-1", false},
        {"+", false},
        {"65536", false},
        {"2x", false},
    }};
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(form_port_ok(text), ok) << text;
}

TEST(EntityChecks, GroupForwardSnippet) {
    FormDraft d;
    d.group_name = "   ";
    EXPECT_FALSE(group_save_enabled(d)) << "a name of spaces";
    d.group_name = "Production";
    EXPECT_TRUE(group_save_enabled(d));
    d.group_port = "+22";
    EXPECT_TRUE(group_save_enabled(d));
    d.group_port = "65536";
    EXPECT_FALSE(group_save_enabled(d));

    FormDraft f;
    EXPECT_EQ(f.bind_host, "127.0.0.1");
    EXPECT_EQ(f.target_host, "127.0.0.1");
    // With false as the second argument a missing host is tolerated and saving stays enabled. With
    // true the same draft is flagged and cannot be saved.
    EXPECT_TRUE(forward_checks(f, false).save_enabled) << "first enabled without a host";
    auto c = forward_checks(f, true);
    EXPECT_TRUE(c.host_missing);
    EXPECT_FALSE(c.save_enabled);
    f.forward_host = Uuid::new_v4();
    EXPECT_TRUE(forward_checks(f, true).save_enabled);
    f.target_port = "99999";
    EXPECT_TRUE(forward_checks(f, true).target_port_invalid);
    // The target port still holds "99999". Changing the kind takes the field out of the check
    // without clearing it.
    f.forward_kind = ForwardKind::Dynamic;
    c = forward_checks(f, true);
    EXPECT_FALSE(c.target_port_invalid) << "a dynamic rule has no target";
    EXPECT_TRUE(c.save_enabled);
    // The bind port is checked for a dynamic rule too, so 0 blocks saving.
    f.bind_port = "0";
    EXPECT_FALSE(forward_checks(f, true).save_enabled);
    FormDraft edited;
    // A draft that edits an existing rule is not asked for a host, even with true as the second
    // argument.
    edited.editing = true;
    EXPECT_FALSE(forward_checks(edited, true).host_missing);

    FormDraft s;
    s.snippet_name = "Restart";
    // Blanks, line feeds and tabs count as an empty script.
    s.snippet_script = " \n\t ";
    EXPECT_FALSE(snippet_save_enabled(s));
    s.snippet_script = "uptime";
    EXPECT_TRUE(snippet_save_enabled(s));
}

TEST(EntityChecks, ForwardPortFlagsByPortText) {
    struct Case {
        const char* port;
        bool invalid;
    };
    const std::array<Case, 7> cases = {{
        {"+8080", false},
        {"", false},
        {"+", true},
        {"-1", true},
        {"0", true},
        {"65536", true},
        {"80a", true},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        FormDraft f;
        // With a host set, the ports alone can block saving, so save_enabled must be the opposite
        // of the expected flag.
        f.forward_host = Uuid::new_v4();
        f.bind_port = c.port;
        f.target_port = c.port;
        auto checks = forward_checks(f, true);
        EXPECT_EQ(checks.bind_port_invalid, c.invalid);
        EXPECT_EQ(checks.target_port_invalid, c.invalid);
        EXPECT_EQ(checks.save_enabled, !c.invalid);
        // A dynamic rule drops the target's flag at once, and switching back
        // checks the kept text again.
        f.bind_port = "1080";
        f.forward_kind = ForwardKind::Dynamic;
        checks = forward_checks(f, true);
        EXPECT_FALSE(checks.target_port_invalid);
        EXPECT_TRUE(checks.save_enabled);
        f.forward_kind = ForwardKind::Remote;
        EXPECT_EQ(forward_checks(f, true).target_port_invalid, c.invalid);
    }
}

TEST(IdentityChecks, VaultAddressAndPassword) {
    FormDraft d;
    d.identity_name = "Ops";
    // A name is enough to enable saving for a password identity. The missing password is reported
    // by a function of its own, and only when its second argument is true.
    EXPECT_TRUE(identity_save_enabled(d));
    EXPECT_TRUE(identity_password_missing(d, true));
    EXPECT_FALSE(identity_password_missing(d, false));
    d.identity_password = "x";
    EXPECT_FALSE(identity_password_missing(d, true));

    d.identity_kind = IdentityFormKind::PrivateKey;
    EXPECT_FALSE(identity_save_enabled(d));
    d.identity_key_path = "/k";
    EXPECT_TRUE(identity_save_enabled(d));

    d.identity_kind = IdentityFormKind::VaultCertificate;
    d.vault_key_identity = Uuid::new_v4();
    d.vault_role = "dev";
    d.vault_token = "s.token";
    // The rest of the draft is complete, so the change from http to https alone turns saving on.
    d.vault_address = "http://vault:8200";
    EXPECT_FALSE(identity_save_enabled(d));
    d.vault_address = "https://vault:8200";
    EXPECT_TRUE(identity_save_enabled(d));
    d.vault_role = " ";
    EXPECT_FALSE(identity_save_enabled(d));
    d.vault_role = "dev";

    // Switching the kind keeps what was typed for the others.
    d.identity_kind = IdentityFormKind::Password;
    EXPECT_EQ(d.vault_address, "https://vault:8200");
    EXPECT_EQ(d.identity_password, "x");
    // Reset wipes the secrets of each kind, including those of kinds that are not selected at the
    // moment.
    d.reset();
    EXPECT_TRUE(d.vault_token.empty());
    EXPECT_TRUE(d.identity_password.empty());
}

TEST(IdentityChecks, EditSecretRowByKind) {
    EXPECT_EQ(identity_secret_label(StoredIdentityKind::Password), "새 비밀번호 (비우면 유지)");
    EXPECT_EQ(identity_secret_label(StoredIdentityKind::PrivateKey), "새 키 패스프레이즈 (비우면 유지)");
    EXPECT_EQ(identity_secret_label(StoredIdentityKind::VaultCertificate), "새 Vault 토큰 (비우면 유지)");
    // nullopt means that the edit form has no secret to offer for this kind. An unknown kind is
    // treated the same way.
    EXPECT_EQ(identity_secret_label(StoredIdentityKind::Agent), std::nullopt);
    EXPECT_EQ(identity_secret_label(StoredIdentityKind::WindowsHello), std::nullopt);
    EXPECT_EQ(identity_secret_label(std::nullopt), std::nullopt);
    EXPECT_FALSE(identity_rename_save_enabled("  "));
}

TEST(SftpActionStatus, InFlightTexts) {
    // The most specific text wins: a worker's own status comes before the note that the server has
    // started, and that before the plain note that the request is waiting.
    EXPECT_EQ(sftp_pending_action_status({}), std::nullopt);
    EXPECT_EQ(sftp_pending_action_status({.in_flight = true}), "요청 접수됨 · 서버 응답 대기");
    EXPECT_EQ(sftp_pending_action_status({.in_flight = true, .server_started = true}), "서버에서 처리 중…");
    EXPECT_EQ(sftp_pending_action_status({.in_flight = true, .worker_status = "3/10", .server_started = true}), "3/10");
}

TEST(FileName, RemoteAndLocalRules) {
    // The local column follows the Windows naming rules: no reserved characters, no dot at the
    // end, no device names. "Nul.tar.gz" is refused for the part before its first dot, while
    // ".con" has nothing there and passes. COM0 and COM10 are not device names by this rule, but a
    // superscript digit after "com" makes one.
    const std::array<std::tuple<const char*, bool, bool>, 22> cases = {{
        // name, valid remotely, valid locally
        {"  report.txt  ", true, true}, {"", false, false},        {"   ", false, false},      {".", false, false},
        {"..", false, false},           {"a/b", false, false},     {"a:b", true, false},       {"what?", true, false},
        {"x|y", true, false},           {"end.", true, false},     {"con", true, false},       {"con.txt", true, false},
        {"Nul.tar.gz", true, false},    {"LPT9", true, false},     {"com\u00B9", true, false}, {"COM0", true, true},
        {"COM10", true, true},          {"CONSOLE", true, true},   {"lpt", true, true},        {".con", true, true},
        {"a\tb", true, false},          {"한글 파일", true, true},
    }};
    for (const auto& [name, remote, local] : cases) {
        // The validator returns the problem, so an empty result means a valid name, and the result
        // is negated to compare it with the table.
        EXPECT_EQ(!vorlinth_app_widgets::validate_file_name(name, false).has_value(), remote) << name;
        EXPECT_EQ(!vorlinth_app_widgets::validate_file_name(name, true).has_value(), local) << name;
    }
    // The length is given by hand, because a plain literal would end at the null byte and be
    // checked as the valid name "a". Unlike a tab, a null byte is refused for remote names too.
    EXPECT_TRUE(vorlinth_app_widgets::validate_file_name(std::string_view("a\0b", 3), false).has_value());
    EXPECT_TRUE(vorlinth_app_widgets::validate_file_name("a\x7f", true).has_value());
    EXPECT_EQ(vorlinth_app_widgets::validate_file_name("", false), "파일 이름이 올바르지 않습니다");
}

TEST(DialogButtons, EnabledByTheSameChecks) {
    NewHostForm f;
    f.address = "db";
    auto qc = quick_connect_buttons(f);
    ASSERT_EQ(qc.size(), 2u);
    EXPECT_EQ(qc[0].label, "저장 후 접속");
    EXPECT_FALSE(qc[0].enabled) << "an address alone";
    // The second button asks for less than the first: an address is enough, even with no user
    // name.
    EXPECT_TRUE(qc[1].enabled);
    // An empty form leaves the first two buttons enabled, so their handlers cannot take an enabled
    // button as proof of a complete form.
    auto host = host_dialog_buttons(NewHostForm{});
    ASSERT_EQ(host.size(), 4u);
    EXPECT_TRUE(host[0].enabled);
    EXPECT_TRUE(host[1].enabled) << "저장 stays enabled";
    EXPECT_EQ(host[3].label, "연결 테스트");
    EXPECT_FALSE(host[3].enabled) << "no connection test without an address";
    EXPECT_EQ(host[3].role, kestrune_ui_kit::dialog::ButtonRole::Leading);
    EXPECT_EQ(host[3].kind, kestrune_ui_kit::ButtonKind::Ghost);
    EXPECT_FALSE(connection_password_buttons("")[0].enabled);
    EXPECT_TRUE(connection_password_buttons("p")[0].enabled);
    const auto unsaved = host_unsaved_buttons();
    EXPECT_EQ(unsaved[0].kind, kestrune_ui_kit::ButtonKind::Danger);
    EXPECT_EQ(unsaved[1].id, ui_toolkit::Id::from("host-unsaved-keep"));
}

}  // namespace
}  // namespace vorlinth_desktop::forms

namespace vorlinth_desktop::forms {
namespace {

TEST(BadgeRow, APressOnAGlyphButtonChoosesItAtOnce) {
    ui_toolkit::testing::Harness h;
    std::uint8_t colour = 0;
    std::uint8_t glyph = 0;
    const auto frame = [&] { h.frame([&](ui_toolkit::Ui& ui) { badge_row(ui, colour, glyph); }); };
    frame();
    // The glyph buttons by their accessible name.
    std::vector<ui_toolkit::Rect> glyphs;
    const auto out = h.frame([&](ui_toolkit::Ui& ui) { badge_row(ui, colour, glyph); });
    for (const auto& node : out.access)
        if (node.label == "배지 글리프") glyphs.push_back(node.rect);
    ASSERT_EQ(glyphs.size(), vorlinth_app_widgets::host_glyphs.size());
    h.press(glyphs[3].center());
    frame();
    EXPECT_EQ(glyph, 3) << "a press is enough";
    // The release must not choose again or undo the choice, so the value is checked once more
    // after it. The colour stays at 0 throughout, as the two choices are independent.
    h.release(glyphs[3].center());
    frame();
    EXPECT_EQ(glyph, 3);
    EXPECT_EQ(colour, 0);
}

}  // namespace
}  // namespace vorlinth_desktop::forms
