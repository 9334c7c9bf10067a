// The vault's library pages in the main window over a real data file: the
// header and its count, the empty states, the one armed card, deletions
// with their clean-up, and the "new" and edit buttons' forms.
#include "vorlinth_desktop/library/vault_library_page.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/library_add.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// The two keys differ, so a test can tell the lines apart by key as well as by host. Most
// known_hosts lines here pair A with a.example and B with b.example.
constexpr std::string_view kVaultLibraryHostKeyA =
    "AAAAC3NzaC1lZDI1NTE5AAAAIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr std::string_view kVaultLibraryHostKeyB =
    "AAAAC3NzaC1lZDI1NTE5AAAAIBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

// A data folder of its own holding the data file and the known_hosts file.
struct VaultLibraryData {
    test_support::TempDir dir{"vorlinth-vault-library"};
    // Opens the same vault.json anew on each call. A test can therefore write through a handle of
    // its own while the window holds another, but the window shows such a write only after a
    // reload.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    std::filesystem::path known_hosts() const { return dir / "known_hosts"; }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next line of a test reads it or reloads the page.
    void write_known_hosts(const std::string& text) const {
        std::ofstream(known_hosts(), std::ios::binary | std::ios::trunc) << text;
    }
    // Reads the bytes unchanged so that tests can compare the file exactly, line ends included. A
    // file that cannot be opened gives an empty string, not an error.
    std::string read_known_hosts() const {
        std::ifstream in(known_hosts(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// The order of the bases matters: VaultLibraryData is built first, so its folder exists when the
// FrameWindow constructor is handed service(), and it is destroyed last, after the window has let
// go of the data file.
struct VaultLibraryWindow : VaultLibraryData, testing::FrameWindow {
    explicit VaultLibraryWindow(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : FrameWindow(VaultLibraryData::service(), 1180) {
        app->theme = theme;
        // Points the page at the file in the test's own folder, so that a card deleted on the
        // known hosts page rewrites that file. It is set before any test calls show(), which is
        // when the list gets read.
        app->known_hosts_path = known_hosts();
    }
    // Switches to the vaults tab and the section, then reloads, so data written before the call is
    // on the page. It does not choose a snippet source: a test that wants the user's own list
    // clicks "내 스니펫" afterwards.
    void show(VaultSection section) {
        app->current_tab = {DesktopTab::Vaults{}};
        app->vault_section = section;
        reload();
    }
    // Needed after each write made behind the window's back, through service() or straight to
    // known_hosts. The frames that follow make last_output() describe the refreshed data and not
    // what was drawn before.
    void reload() {
        app->refresh_vault_view();
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Compares whole labels of the last frame, so "항목 1개" is not found inside a longer text. Tests
    // that look for only a part of a label walk painted_labels themselves.
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The widget labelled `label` inside the card titled `card`.
    const ui_toolkit::AccessNode* in_card(std::string_view card, std::string_view label) {
        // The card is looked up by role and title first. Without such a card the result is null,
        // which lets a test also use this function to assert that a button is absent.
        const auto* row = node(ui_toolkit::AccessRole::ListItem, card);
        if (!row) return nullptr;
        // Cards repeat the same button labels, so a button is matched to its card by position: its
        // centre must lie within the card's rectangle. The pointer refers to the last frame's
        // output, so look the button up again after drawing.
        for (const auto& n : last_output().access)
            if (n.label == label && n.role == ui_toolkit::AccessRole::Button && row->rect.contains(n.rect.center()))
                return &n;
        return nullptr;
    }
    // The first click arms, the second (on the pair's "삭제") deletes.
    void delete_card(std::string_view card) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards. The card's title is streamed in to tell which call
        // failed.
        ASSERT_TRUE(click(in_card(card, "삭제"))) << card;
        ASSERT_EQ(app->library_pages.armed_row.has_value(), true);
        ASSERT_TRUE(in_card(card, "취소")) << "the pair shows on the armed card";
        // The button is looked up afresh because arming has redrawn the card, and the "삭제" found
        // now belongs to the pair and not to the resting card.
        ASSERT_TRUE(click(in_card(card, "삭제")));
        frames(2);
    }
    // Gives the toast's text and whether it is an error: a finished deletion is expected as
    // {"삭제했습니다", false}, a refused one has true as its second value.
    std::pair<std::string, bool> toast() { return testing::last_toast_once_saved(*this, *app); }
};

// Serves both traces and screenshot names, so the light and the dark run of one page do not
// overwrite each other's picture.
std::string vault_library_theme_name(vorlinth_desktop_prefs::ThemeMode theme) {
    return theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light";
}

// One credential of each group, a rule, a snippet and two known hosts.
void vault_library_fill(VaultLibraryWindow& w) {
    const auto service = w.service();
    // The host comes first because the forwarding rule below is attached to its id. The host
    // itself appears in none of the counts checked on the library pages.
    const auto host = service.create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt);
    ASSERT_TRUE(host);
    ASSERT_TRUE(service.create_password_identity("deploy password", "deploy"));
    const auto key = testing::ed25519_test_key('k');
    // The metadata is taken from a generated test key, so algorithm, fingerprint and public key
    // agree with one another. The keychain page builds the card's "형식 ed25519 · 패스프레이즈" line from
    // it.
    auto metadata = vorlinth_domain::SshKeyMetadata::create(std::string(key.algorithm()), key.fingerprint(),
                                                            key.to_openssh(), true, false);
    ASSERT_TRUE(metadata);
    // Only the path is handed over. No test here writes a private key to it, as listing and
    // deleting the credential do not call for one.
    ASSERT_TRUE(service.create_private_key_identity("laptop key", std::nullopt, (w.dir / "id_ed25519").string(),
                                                    *metadata));
    ASSERT_TRUE(service.create_forward_rule(host->id, "db tunnel", vorlinth_domain::ForwardRuleKind::Local,
                                            "127.0.0.1", 15432, "db.internal", 5432, false, false));
    ASSERT_TRUE(service.create_snippet("disk usage", "free space", "df -h", std::nullopt));
    // b.example stands on the second line on purpose: the deletion test puts a line above both and
    // relies on this entry having moved.
    w.write_known_hosts("a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n" +
                        "b.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyB) + "\n");
}

TEST(VaultLibraryPage, EachPageShowsItsHeaderCountAndCards) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        SCOPED_TRACE(vault_library_theme_name(theme));
        VaultLibraryWindow w(theme);
        vault_library_fill(w);
        // One page with what it must show: title, main button, count and card titles. An empty
        // card list means that only the title, button and count are checked; `shot` is the middle
        // part of the screenshot's name.
        struct Case {
            VaultSection section;
            const char* title;
            const char* button;
            const char* count;
            std::vector<const char*> cards;
            const char* shot;
        };
        // The counts follow from vault_library_fill: one key and one password make "항목 2개" in the
        // keychain, one rule makes "항목 1개", and two known_hosts lines make "항목 2개".
        const Case cases[] = {
            {VaultSection::Keychain, "키체인", "새 자격 증명", "항목 2개", {"laptop key", "deploy password"}, "keychain"},
            {VaultSection::PortForwarding, "포트 포워딩", "새 규칙", "항목 1개", {"db tunnel"}, "port-forwarding"},
            {VaultSection::KnownHosts, "알려진 호스트", "가져오기", "항목 2개", {"a.example", "b.example"},
             "known-hosts"},
            // The built-in catalogue is the first source: its 103 entries.
            {VaultSection::Snippets, "스니펫", "새 스니펫", "항목 103개", {}, "snippets-catalogue"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.title);
            w.show(c.section);
            EXPECT_TRUE(w.painted(c.title));
            EXPECT_TRUE(w.button(c.button));
            EXPECT_TRUE(w.painted(c.count));
            for (const char* card : c.cards)
                EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, card)) << card;
            // The name joins page and theme, for instance "vault-library-keychain-light", which
            // gives eight different pictures over the four pages and two themes.
            w.shoot("vault-library-" + std::string(c.shot) + "-" + vault_library_theme_name(theme));
        }
        // Both keychain groups, keys first.
        w.show(VaultSection::Keychain);
        // The group headings are found by label alone, whatever their role, and both must exist
        // before their positions are compared.
        const auto* keys = w.node("키");
        const auto* others = w.node("자격 증명");
        ASSERT_TRUE(keys && others);
        // y grows downwards, so the smaller value is the group nearer the top of the page.
        EXPECT_LT(keys->rect.min.y, others->rect.min.y);
        EXPECT_TRUE(w.painted("형식 ed25519 · 패스프레이즈"));
        // The user's own snippets: the one card, and the count follows.
        w.show(VaultSection::Snippets);
        // The page opens on the built-in catalogue, so the source has to be switched by a click.
        // The count must then fall from 103 to the one snippet that was filled in.
        ASSERT_TRUE(w.click("내 스니펫"));
        w.frames(2);
        EXPECT_TRUE(w.painted("항목 1개"));
        EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "disk usage"));
        w.shoot("vault-library-my-snippets-" + vault_library_theme_name(theme));
    }
}

TEST(VaultLibraryPage, EmptyPagesAndSearchesThatMatchNothing) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        VaultLibraryWindow w(theme);
        // Nothing has been written to the data file, so there is neither a rule nor a host. The
        // page needs to show both the empty notice and a count of zero.
        w.show(VaultSection::PortForwarding);
        EXPECT_TRUE(w.node("이 볼트에는 아직 항목이 없습니다."));
        EXPECT_TRUE(w.painted("항목 0개"));
        // No host: no rule can be made, and the hover says why.
        const auto* add = w.button("새 규칙");
        // The button must still be there while disabled: a button left out would give the user
        // nothing to hover for the reason.
        ASSERT_TRUE(add);
        EXPECT_FALSE(add->enabled);
        // Only a pointer move is pushed, with no press, so what appears is due to the hover alone.
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{add->rect.center()});
        // The hint may come after a delay, so frames are drawn with a step of 0.1 until it is
        // painted, 40 at most. The check after the loop is what fails if it never comes.
        for (int i = 0; i < 40 && !w.painted("포워딩 규칙을 붙일 호스트를 먼저 만드세요."); ++i)
            w.frame(0.1);
        EXPECT_TRUE(w.painted("포워딩 규칙을 붙일 호스트를 먼저 만드세요."));
        w.shoot("vault-library-empty-" + vault_library_theme_name(theme));
        // The click itself has to be delivered, which is what the ASSERT covers; the disabled
        // button must then not open the form.
        ASSERT_TRUE(w.click(w.button("새 규칙")));
        EXPECT_FALSE(w.app->editors.forward.open);
    }
    // A fresh window with data of its own for the search part. The snippet is there as a row of
    // another section and must not enter the keychain's count, which stays at one.
    VaultLibraryWindow w;
    ASSERT_TRUE(w.service().create_snippet("disk usage", "free space", "df -h", std::nullopt));
    ASSERT_TRUE(w.service().create_password_identity("deploy password", "deploy"));
    w.show(VaultSection::Keychain);
    // An empty search and one of nothing but spaces and a tab must both count as no search. Were
    // the blanks taken literally, "deploy password" would not match them and would vanish.
    for (const char* blank : {"", "   \t"}) {
        w.app->vault_view.search = blank;
        w.frames(2);
        EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "deploy password")) << "blank search keeps every row";
    }
    w.app->vault_view.search = "  DEPLOY ";
    w.frames(2);
    EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "deploy password")) << "trimmed and lower-cased";
    w.app->vault_view.search = "nothing like it";
    w.frames(2);
    // Two kinds of emptiness are kept apart: no match for the search, and a vault without items.
    // The second text would wrongly tell the user that the credential is gone.
    EXPECT_TRUE(w.node("검색과 일치하는 항목이 없습니다."));
    EXPECT_FALSE(w.node("이 볼트에는 아직 항목이 없습니다."));
    EXPECT_TRUE(w.painted("항목 1개")) << "the count is of the rows before the search";
    w.shoot("vault-library-no-match");
}

// A known_hosts that cannot be read is no empty list: the page names the
// file and says, in the UI language, what stands there instead, for each
// way a file can be unreadable; a readable one brings the list back.
TEST(VaultLibraryPage, AnUnreadableKnownHostsFileIsNamedWithItsReason) {
    namespace fs = std::filesystem;
    // `make` puts the unreadable thing at the known_hosts path, and `reason` is the part of the
    // page's text that must name it. The expected part is kept short because the label around it
    // holds more.
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    // Two of these would hang a plain read: opening a pipe for reading waits for a writer, and
    // /dev/zero never ends. Reaching the checks at all shows that the page does not try to read
    // them through.
    const std::vector<Damage> damages = {
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "일반 파일이 아닌 이름 있는 파이프입니다"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "일반 파일이 아닌 문자 장치입니다"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "파일이 아니라 폴더입니다"},
        {"200 MB",
         [](const fs::path& p) {
             // resize_file works only on an existing file, so an empty one is created first. 200u
             // << 20 is 209,715,200 bytes, fifty times the 4 MiB limit that the message names.
             std::ofstream(p).close();
             fs::resize_file(p, 200u << 20);
         },
         "안전 한도(4 MiB)"},
        {"mode 000",
         [](const fs::path& p) {
             // The content goes in before the permissions are taken away, since afterwards the
             // file could not be opened for writing. The line is a sound one, so the mode is the
             // sole reason for the failure.
             std::ofstream(p) << "a.example ssh-ed25519 " << kVaultLibraryHostKeyA << "\n";
             fs::permissions(p, fs::perms::none);
         },
         "권한이 없습니다"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        if (std::string_view(damage.name) == "mode 000" && ::geteuid() == 0) continue;  // root reads it anyway
        VaultLibraryWindow w;
        // The damage must be in place before show(), because that is when the page reads the file.
        damage.make(w.known_hosts());
        w.show(VaultSection::KnownHosts);
        const std::string path = w.known_hosts().string();
        EXPECT_TRUE(w.painted("known_hosts 파일을 읽지 못했습니다: " + path));
        bool reason = false;
        for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output())) {
            if (label.text.find(damage.reason) != std::string::npos) reason = true;
            // These two phrases belong to the untranslated, lower-level error texts. Finding
            // either in any label means that such a text was passed on to the user instead of a
            // Korean reason.
            EXPECT_EQ(label.text.find("not a regular file"), std::string::npos) << label.text;
            EXPECT_EQ(label.text.find("os error"), std::string::npos) << label.text;
        }
        EXPECT_TRUE(reason) << "the reason, \"" << damage.reason << "\", is said";
        EXPECT_FALSE(w.node("이 볼트에는 아직 항목이 없습니다.")) << "not told as a fresh start";
        // The folder case gets a picture of its own, while the other kinds share one name.
        w.shoot(std::string("vault-library-known-hosts-unreadable-") +
                (std::string_view(damage.name) == "folder" ? "folder" : "other"));
        fs::permissions(w.known_hosts(), fs::perms::owner_all);
        fs::remove_all(w.known_hosts());
        w.write_known_hosts("a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n");
        // The same window goes on with a readable file, so the notice has to disappear and the
        // card appear through a refresh alone, without a restart of the app.
        w.reload();
        EXPECT_FALSE(w.painted("known_hosts 파일을 읽지 못했습니다: " + path));
        EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "a.example"));
    }
}

// A known_hosts that another user could have changed is read, but its keys
// prove no host: the page says so, the reason in the UI language with the
// place that let them, not as a file it could not read.
TEST(VaultLibraryPage, AKnownHostsFileOthersCanChangeIsSaidToProveNoHost) {
    // One theme with one language and the texts expected in it. `reason` and `why` are the two
    // halves of a sentence around the file's path, joined further down.
    struct Look {
        vorlinth_desktop_prefs::ThemeMode theme;
        vorlinth_i18n::UiLanguage language;
        const char* heading;
        const char* reason;  // the file's place to come before and after
        const char* why;
    };
    const Look looks[] = {
        {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_i18n::UiLanguage::Ko,
         "다른 사용자가 바꿀 수 있는 known_hosts 파일입니다: ",
         "다른 사용자가 바꿀 수 있는 known_hosts 라 그 호스트 키를 믿지 않습니다: ",
         " 은(는) 다른 사용자도 바꿀 수 있습니다"},
        {vorlinth_desktop_prefs::ThemeMode::Dark, vorlinth_i18n::UiLanguage::En,
         "Another user can change the known_hosts file: ",
         "Another user can change known_hosts, so its host keys are not trusted: ", " can be written by other users"},
    };
    // The UI language outlives a window and a test, and the other tests look up Korean labels. The
    // destructor restores Korean on each way out, also when a failed ASSERT leaves the test early.
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } language_back;
    for (const Look& look : looks) {
        SCOPED_TRACE(vault_library_theme_name(look.theme));
        // The language is set before the window is built, so that none of its text is made in the
        // language of the round before.
        vorlinth_i18n::set_ui_language(look.language);
        VaultLibraryWindow w(look.theme);
        w.write_known_hosts("a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n");
        // Gives mode 0606: owner and others may read and write, the group nothing. It is set
        // explicitly after the write because a new file's mode depends on the umask, which usually
        // removes the others' write bit.
        std::filesystem::permissions(w.known_hosts(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::others_read | std::filesystem::perms::others_write);
        w.reload();
        w.show(VaultSection::KnownHosts);
        EXPECT_TRUE(w.painted(look.heading + w.known_hosts().string()));
        // The reason names the file by its resolved path, whereas the heading uses the path as
        // configured. The two differ when the temporary folder is reached through a symbolic link,
        // so each is compared with its own form.
        const std::string reason = look.reason + std::filesystem::canonical(w.known_hosts()).string() + look.why;
        bool said = false;
        for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output())) {
            if (label.text.find(reason) != std::string::npos) said = true;
            // The English sentence itself contains "can be written", so the phrase is a sign of
            // untranslated text only when the UI is in another language.
            if (look.language != vorlinth_i18n::UiLanguage::En) {
                EXPECT_EQ(label.text.find("can be written"), std::string::npos) << "no untranslated text";
            }
        }
        EXPECT_TRUE(said) << reason;
        // The file can be read, so the host would be easy to list. Its absence shows that a key
        // from a file others can change is not offered as a known one.
        EXPECT_FALSE(w.node(ui_toolkit::AccessRole::ListItem, "a.example")) << "its keys are listed as trusted";
        w.shoot(std::string("vault-library-known-hosts-untrusted-") + vault_library_theme_name(look.theme));
    }
}

// A known_hosts whose content is damaged (a key cut short, what the console
// refuses to connect with) is no empty list either: the page names the file
// and the first line it could not read, above the list of the lines it
// could, in the UI language; the mended file brings the notice down.
TEST(VaultLibraryPage, ADamagedKnownHostsLineIsNamed) {
    const std::string good_a = "a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA);
    const std::string good_b = "b.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyB);
    // Host and key type take the first 22 characters of the line, and half its length lies beyond
    // them. The cut therefore falls within the key: the line keeps its three fields, but the last
    // one is incomplete.
    const std::string cut_a = good_a.substr(0, good_a.size() / 2);
    // `line` is the number the page must name, counted from 1, and `listed` holds the hosts whose
    // cards must remain in spite of the damage.
    struct Case {
        const char* name;
        std::string text;
        std::size_t line;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"the only key cut short", cut_a + "\n", 1, {}},
        {"a cut key between sound ones", good_b + "\n# kept\n" + cut_a + "\n" + cut_a + "\n", 3, {"b.example"}},
    };
    // The heading is a template: {0} stands for the path and {1} for the line number. Their order
    // differs between the languages, so they are filled in by name and not by position.
    struct Look {
        vorlinth_desktop_prefs::ThemeMode theme;
        vorlinth_i18n::UiLanguage language;
        const char* heading;  // with the line and the path to come
    };
    const Look looks[] = {
        {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_i18n::UiLanguage::Ko,
         "known_hosts 파일의 {1}번째 줄을 읽을 수 없습니다: {0}"},
        {vorlinth_desktop_prefs::ThemeMode::Dark, vorlinth_i18n::UiLanguage::En,
         "Line {1} of the known_hosts file cannot be read: {0}"},
    };
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } language_back;
    for (const Case& c : cases) {
        for (const Look& look : looks) {
            SCOPED_TRACE(std::string(c.name) + ", " + vault_library_theme_name(look.theme));
            vorlinth_i18n::set_ui_language(look.language);
            VaultLibraryWindow w(look.theme);
            w.write_known_hosts(c.text);
            // The console's look-up refuses the same line.
            const auto looked_up = vorlinth_ssh::list_known_host_keys(w.known_hosts(), "a.example", 22);
            // A hard stop, because the next two checks read error(), which is there only when the
            // look-up has failed.
            ASSERT_FALSE(looked_up);
            EXPECT_EQ(looked_up.error().kind, vorlinth_ssh::KnownHostsError::Kind::UndecodableKey);
            EXPECT_EQ(looked_up.error().line, c.line);

            w.show(VaultSection::KnownHosts);
            std::string heading = look.heading;
            heading.replace(heading.find("{1}"), 3, std::to_string(c.line));
            heading.replace(heading.find("{0}"), 3, w.known_hosts().string());
            EXPECT_TRUE(w.painted(heading)) << heading;
            // The empty notice is looked for in both languages, since the loop runs each damaged
            // file under Korean and English.
            EXPECT_FALSE(w.node("이 볼트에는 아직 항목이 없습니다.")) << "not told as a fresh start";
            EXPECT_FALSE(w.node("This vault has no items yet.")) << "not told as a fresh start";
            for (const auto& host : c.listed)
                EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, host)) << host << " stays listed";
            // This phrase comes from the lower-level error. It is unwanted in the English round
            // too, where the heading says "cannot be read" instead.
            for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
                EXPECT_EQ(label.text.find("cannot be decoded"), std::string::npos) << "no untranslated text";
            const std::string shot = std::string("vault-library-known-hosts-damaged-") +
                                     (c.listed.empty() ? "alone-" : "listed-") + vault_library_theme_name(look.theme);
            // The factor of ten keeps the dot out of the file names: scales 1.0, 1.5 and 2.0 end
            // in 10, 15 and 20. A screenshot that fails is passed on as an empty image.
            for (const float scale : {1.0F, 1.5F, 2.0F})
                testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                         shot + "-" + std::to_string(static_cast<int>(scale * 10)));

            // Both lines are whole again. a.example, whose key was cut in both cases, must now
            // have a card, and the heading must go after a plain reload.
            w.write_known_hosts(good_a + "\n" + good_b + "\n");
            w.reload();
            EXPECT_FALSE(w.painted(heading)) << "a mended file is told no more";
            EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "a.example"));
        }
    }
}

// A certificate authority the file trusts is listed with the host keys,
// named as one, under the host patterns it signs for; a revoked key is no
// trust and stays off the page. Its card can be deleted like any other.
TEST(VaultLibraryPage, ACertificateAuthorityIsListedAndNamedAsOne) {
    const std::string host = "a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA);
    // One line trusts the authority for two patterns, separated by a comma. The card is titled
    // with the whole field as written, not with one card for each pattern.
    const std::string authority =
        "@cert-authority *.example.com,10.0.0.* ssh-ed25519 " + std::string(kVaultLibraryHostKeyB);
    // The revoked line carries the same key as the authority. The page must therefore leave it out
    // because of its marker, and cannot do so by looking at the key alone.
    const std::string revoked = "@revoked b.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyB);
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } language_back;
    const struct {
        vorlinth_desktop_prefs::ThemeMode theme;
        vorlinth_i18n::UiLanguage language;
        const char* named;
    } looks[] = {
        {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_i18n::UiLanguage::Ko, "인증 기관 · ssh-ed25519 · "},
        {vorlinth_desktop_prefs::ThemeMode::Dark, vorlinth_i18n::UiLanguage::En,
         "Certificate authority · ssh-ed25519 · "},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.named);
        vorlinth_i18n::set_ui_language(look.language);
        VaultLibraryWindow w(look.theme);
        w.write_known_hosts(host + "\n" + authority + "\n" + revoked + "\n");
        w.show(VaultSection::KnownHosts);
        EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "a.example"));
        EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "*.example.com,10.0.0.*"));
        // The second line: the kind, then the key's fingerprint.
        const auto second_lines = [&](std::string_view start) {
            std::size_t found = 0;
            for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
                found += label.text.starts_with(start) && label.text.find("SHA256:") != std::string::npos;
            return found;
        };
        EXPECT_EQ(second_lines(look.named), 1u);
        // Exactly one also rules out the revoked entry, which would have added a second line
        // beginning this way had it been listed as an ordinary host.
        EXPECT_EQ(second_lines("ssh-ed25519 · "), 1u) << "the host's own key is no authority";
        EXPECT_FALSE(w.node(ui_toolkit::AccessRole::ListItem, "b.example")) << "a revoked key is no trust";
        for (const float scale : {1.0F, 1.5F, 2.0F})
            testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                     std::string("vault-library-known-hosts-authority-") +
                                         vault_library_theme_name(look.theme) + "-" +
                                         std::to_string(static_cast<int>(scale * 10)));
    }
    // The loop ends in English and the guard restores Korean only when the test is over. The rest
    // of the test looks up "편집" and "삭제", so the language has to be set back here.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    VaultLibraryWindow w;
    w.write_known_hosts(host + "\n" + authority + "\n");
    w.show(VaultSection::KnownHosts);
    EXPECT_FALSE(w.in_card("*.example.com,10.0.0.*", "편집")) << "deleted, never edited, as every known host";
    w.delete_card("*.example.com,10.0.0.*");
    // Only the authority's line has gone; the host's line before it is left byte for byte,
    // including its line end.
    EXPECT_EQ(w.read_known_hosts(), host + "\n");
}

// A snippet saved from the built-in list's page shows at once: the page
// turns to "내 스니펫", where the new card is, and so do the rails' lists.
TEST(VaultLibraryPage, ASavedNewSnippetIsShownOnItsOwnList) {
    VaultLibraryWindow w;
    w.show(VaultSection::Snippets);
    EXPECT_TRUE(w.painted("항목 103개")) << "the built-in list first";
    ui_toolkit::Context& ctx = w.platform().context();
    // Puts the rails on the built-in source beforehand. Without this, finding 0 at the end could
    // simply be the state they started in and would not show that saving changed it.
    ctx.memory().insert(ui_toolkit::Id::from("rail-snippet-source"), std::size_t{1});
    ASSERT_TRUE(w.click(w.button("새 스니펫")));
    ASSERT_TRUE(w.app->editors.snippet.open);
    // The form's fields are set directly instead of being typed in, and frames are drawn before
    // the click so that the save button works on the filled form.
    w.app->editors.snippet.form.snippet_name = "disk usage";
    w.app->editors.snippet.form.snippet_script = "df -h";
    w.frames(2);
    ASSERT_TRUE(w.click(w.button("스니펫 저장")));
    w.frames(3);
    EXPECT_FALSE(w.app->editors.snippet.open);
    // "내 스니펫" has not been clicked, so the card and the count of one can only be seen because
    // saving turned the page. The catalogue would still show 103.
    EXPECT_TRUE(w.node(ui_toolkit::AccessRole::ListItem, "disk usage")) << "the new card is shown";
    EXPECT_TRUE(w.painted("항목 1개"));
    // The fallback is 1, the built-in source, so an entry that had been dropped would fail the
    // check just like one that was not changed.
    EXPECT_EQ(ctx.memory().get_or<std::size_t>(ui_toolkit::Id::from("rail-snippet-source"), 1), 0u)
        << "the rails show the user's own snippets too";
    w.shoot("vault-library-snippet-saved");
}

TEST(VaultLibraryPage, OneArmedCardThatEscapeAndHidingSearchesDisarm) {
    VaultLibraryWindow w;
    ASSERT_TRUE(w.service().create_snippet("disk usage", "free space", "df -h", std::nullopt));
    ASSERT_TRUE(w.service().create_snippet("uptime", "load", "uptime", std::nullopt));
    w.show(VaultSection::Snippets);
    ASSERT_TRUE(w.click("내 스니펫"));
    w.frames(2);
    ASSERT_TRUE(w.click(w.in_card("disk usage", "삭제")));
    // Kept as a copy, to compare with the armed row after the second card's button has been
    // clicked.
    const auto first = w.app->library_pages.armed_row;
    ASSERT_TRUE(first);
    EXPECT_TRUE(w.in_card("disk usage", "취소"));
    EXPECT_FALSE(w.in_card("uptime", "취소")) << "only the armed card shows the pair";
    w.shoot("vault-library-armed");
    // A single click both disarms "disk usage" and arms "uptime". If both stayed armed, a later
    // click on the first card could delete it without a new confirmation.
    ASSERT_TRUE(w.click(w.in_card("uptime", "삭제")));
    EXPECT_NE(w.app->library_pages.armed_row, first) << "arming another card replaces the armed one";
    EXPECT_FALSE(w.in_card("disk usage", "취소"));

    w.press(ui_toolkit::Key::Escape);
    w.frames(1);
    EXPECT_FALSE(w.app->library_pages.armed_row);

    // A modal dialog open: Escape belongs to it.
    ASSERT_TRUE(w.click(w.in_card("uptime", "삭제")));
    ASSERT_TRUE(w.app->library_pages.armed_row);
    // The dialog is drawn for one frame before the key is pressed, so it is already open when
    // Escape arrives. It is closed again before the check, which leaves the armed row as the only
    // state that matters.
    w.app->help_open = true;
    w.frames(1);
    w.press(ui_toolkit::Key::Escape);
    w.app->help_open = false;
    w.frames(1);
    EXPECT_TRUE(w.app->library_pages.armed_row) << "Escape under a modal does not disarm";

    // "uptime" is armed and does not match "disk". Hiding it has to end the arming, or the card
    // would come back with its confirming button already out.
    w.app->vault_view.search = "disk";
    w.frames(1);
    EXPECT_FALSE(w.app->library_pages.armed_row) << "hidden by the search";
    w.app->vault_view.search.clear();
    w.frames(2);
    EXPECT_FALSE(w.app->library_pages.armed_row) << "clearing the search does not re-arm";
    EXPECT_FALSE(w.in_card("uptime", "취소"));
}

TEST(VaultLibraryPage, DeletionsChangeTheDataFileAndReload) {
    VaultLibraryWindow w;
    vault_library_fill(w);
    // A second handle on the same data file. The checks through it read what was stored, not the
    // list the window keeps in memory.
    const auto service = w.service();

    w.show(VaultSection::PortForwarding);
    w.delete_card("db tunnel");
    EXPECT_EQ(w.toast(), std::make_pair(std::string("삭제했습니다"), false));
    EXPECT_TRUE(service.forward_rules_for_host(std::nullopt)->empty());
    EXPECT_FALSE(w.app->library_pages.armed_row);
    EXPECT_FALSE(w.node(ui_toolkit::AccessRole::ListItem, "db tunnel")) << "reloaded";

    w.show(VaultSection::Snippets);
    ASSERT_TRUE(w.click("내 스니펫"));
    w.frames(2);
    w.delete_card("disk usage");
    EXPECT_EQ(w.toast(), std::make_pair(std::string("삭제했습니다"), false));
    EXPECT_TRUE(service.list_snippets()->empty());

    w.show(VaultSection::Keychain);
    w.delete_card("deploy password");
    EXPECT_EQ(w.toast(), std::make_pair(std::string("삭제했습니다"), false));
    // Of the two credentials filled in, only the key remains, so the deletion reached the chosen
    // row and nothing beside it.
    ASSERT_EQ(service.list_identities()->size(), 1u);

    // known_hosts: another writer adds a line above the entry after the
    // list was read; the entry's id no longer matches and nothing changes.
    w.show(VaultSection::KnownHosts);
    const std::string before = w.read_known_hosts();
    // The window is deliberately not reloaded after this write. Its list still has b.example as
    // the second line, while in the file it is now the third.
    w.write_known_hosts("new.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n" + before);
    const std::string changed = w.read_known_hosts();
    w.delete_card("b.example");
    // The refusal must be reported as an error. Deleting by the old position would have removed
    // a.example, which now stands on the second line.
    EXPECT_EQ(w.toast().second, true);
    EXPECT_EQ(w.read_known_hosts(), changed) << "the file is unchanged";
    EXPECT_FALSE(w.app->library_pages.armed_row);
    // Reading the file again gives the entry an id that fits its new place, so the same deletion
    // now succeeds.
    w.reload();
    w.delete_card("b.example");
    EXPECT_EQ(w.toast(), std::make_pair(std::string("삭제했습니다"), false));
    // Both other lines stay in their order, the one from the other writer included: the deletion
    // works on the file as it is now and does not write back an older list.
    EXPECT_EQ(w.read_known_hosts(), "new.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n" +
                                         "a.example ssh-ed25519 " + std::string(kVaultLibraryHostKeyA) + "\n");
}

TEST(VaultLibraryPage, ADeletedCredentialTakesItsSecretsAndCertificateWithIt) {
    // The credential store needs a running secret service. The test stops here with the session's
    // error if there is none, instead of failing later on each read and write.
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    VaultLibraryWindow w;
    const auto service = w.service();
    const auto key = testing::ed25519_test_key('c');
    auto metadata = vorlinth_domain::SshKeyMetadata::create(std::string(key.algorithm()), key.fingerprint(),
                                                            key.to_openssh(), false, false);
    ASSERT_TRUE(metadata);
    // A certificate credential refers to a key credential by id, so this one must exist first. It
    // is not deleted in this test and is the one that remains at the end.
    auto signer =
        service.create_private_key_identity("signer", std::nullopt, (w.dir / "id_ed25519").string(), *metadata);
    ASSERT_TRUE(signer);
    // Makes certificate credentials that differ only in name and share the signer, so the two
    // cases below differ only in whether a token and a file exist.
    const auto make = [&](std::string name) {
        return *service.create_vault_certificate_identity(std::move(name), std::nullopt,
                                                          {.key_identity_id = signer->id,
                                                           .address = "https://vault.example",
                                                           .mount = "ssh",
                                                           .role = "ops",
                                                           .ttl = {},
                                                           .ca_file = {}});
    };
    kestrune_paths::AppDirs dirs;
    // The folder is passed to each deletion, so the clean-up of certificates takes place below the
    // test's own temporary folder.
    dirs.data_dir = w.dir / "data";
    std::filesystem::create_directories(dirs.file_path("certificates"));
    vorlinth_secrets::OsSecretStore secrets;

    // Token and certificate present: both go.
    const auto full = make("with token");
    // The file is named by the credential's id followed by "-cert.pub". Clean-up finds it by this
    // name, so the two have to stay in step.
    const auto cert = dirs.file_path("certificates") / (full.id.hyphenated() + "-cert.pub");
    // Only the file's existence is checked later, so its content need not be a complete
    // certificate.
    std::ofstream(cert) << "ssh-ed25519-cert-v01@openssh.com AAAA\n";
    const auto account = vorlinth_secrets::identity_vault_token_account(full.id);
    ASSERT_TRUE(secrets.write_secret(account, "hvs.token"));
    w.reload();
    // Calls the deletion directly instead of through the card, because that allows `dirs` to be
    // passed in. No row is armed here, and the outcome is read from status_message. The reload
    // before it lets the window know the new credential.
    delete_library_item(*w.app, VaultSection::Keychain, full.id.hyphenated(), &dirs);
    EXPECT_EQ(w.app->status_message, "삭제했습니다");
    EXPECT_FALSE(std::filesystem::exists(cert));
    // There are two levels to check: the outer value says that the store could be read, the inner
    // one whether a secret was found. Testing only the inner one would not tell a failed read from
    // a deleted token.
    const auto token = secrets.read_secret(account);
    ASSERT_TRUE(token);
    EXPECT_FALSE(*token) << "the token left the credential store";

    // Neither a token nor a file: the credential goes all the same.
    const auto bare = make("without token");
    w.reload();
    delete_library_item(*w.app, VaultSection::Keychain, bare.id.hyphenated(), &dirs);
    EXPECT_EQ(w.app->status_message, "삭제했습니다");
    // Having nothing to clean up is no failure, so the message must not be marked as an error.
    EXPECT_EQ(w.app->status_is_error, false);

    // A password credential's password goes with it too.
    const auto typed = *service.create_password_identity("typed", std::nullopt);
    const auto password = vorlinth_secrets::identity_password_account(typed.id);
    ASSERT_TRUE(secrets.write_secret(password, "typed password"));
    w.reload();
    delete_library_item(*w.app, VaultSection::Keychain, typed.id.hyphenated(), &dirs);
    EXPECT_EQ(w.app->status_message, "삭제했습니다");
    const auto left = secrets.read_secret(password);
    ASSERT_TRUE(left);
    EXPECT_FALSE(*left) << "the password left the credential store";
    // Four credentials were made: signer, two certificates and a password. Three are deleted, so
    // one is left, both in the data file and, after the reload, in the window's list.
    ASSERT_EQ(service.list_identities()->size(), 1u);
    EXPECT_EQ(w.app->vault_view.identities.size(), 1u) << "reloaded";
}

TEST(VaultLibraryPage, WithoutADataFileAConfirmedDeleteOnlyDisarms) {
    VaultLibraryWindow w;
    w.show(VaultSection::Snippets);
    // The store is dropped only after show(), and the list and the armed row are then set by hand.
    // No reload may follow, since the point is a page that has nothing but its cached rows.
    w.app->store.reset();
    vorlinth_domain::Snippet snippet;
    snippet.id = vorlinth_domain::Uuid::new_v4();
    snippet.name = "cached only";
    w.app->vault_view.snippets = {snippet};
    // A row is armed by its id in the hyphenated form, the same form in which delete_library_item
    // is given ids.
    w.app->library_pages.armed_row = snippet.id.hyphenated();
    w.frame();
    // The arming was set while the built-in list was still the source, and it has to last through
    // the switch to the user's own list for the pair to be seen below.
    ASSERT_TRUE(w.click("내 스니펫"));
    w.frame();
    // Armed on a cached list: the pair shows, and its "삭제" changes nothing.
    const auto* card = w.node(ui_toolkit::AccessRole::ListItem, "cached only");
    ASSERT_TRUE(card);
    const ui_toolkit::AccessNode* confirm = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.label == "삭제" && n.role == ui_toolkit::AccessRole::Button && card->rect.contains(n.rect.center()))
            confirm = &n;
    ASSERT_TRUE(w.node("취소"));
    ASSERT_TRUE(w.click(confirm));
    // The cached row must stay: with no data file nothing was deleted, and taking it off the page
    // would claim otherwise.
    EXPECT_EQ(w.app->vault_view.snippets.size(), 1u);
    EXPECT_TRUE(w.app->toasts().items().empty()) << "no data file: nothing to report";
}

TEST(VaultLibraryPage, NewAndEditFillTheirForms) {
    VaultLibraryWindow w;
    const auto service = w.service();
    const auto first = service.create_host_in_default_vault("alpha", "10.0.0.1", 22, "a", std::nullopt);
    const auto second = service.create_host_in_default_vault("beta", "10.0.0.2", 22, "b", std::nullopt);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(service.create_forward_rule(first->id, "socks", vorlinth_domain::ForwardRuleKind::Dynamic,
                                            "127.0.0.2", 1080, std::nullopt, std::nullopt, false, false));
    w.show(VaultSection::PortForwarding);
    ASSERT_TRUE(w.click(w.button("새 규칙")));
    EXPECT_TRUE(w.app->editors.forward.open);
    EXPECT_FALSE(w.app->editors.forward.editing);
    // Compared with the first host of the window's own list and not with "alpha", so the check
    // does not depend on how the list is sorted.
    EXPECT_EQ(w.app->editors.forward.form.forward_host, w.app->vault_view.hosts.front().id) << "the first host";
    // The form is closed by hand before each next step, so that the following click goes to the
    // page and the next check sees a newly opened form.
    w.app->editors.forward.open = false;
    w.app->selected_host = second->id;
    w.frames(1);
    ASSERT_TRUE(w.click(w.button("새 규칙")));
    EXPECT_EQ(w.app->editors.forward.form.forward_host, second->id) << "the host selected on the hosts screen";
    w.app->editors.forward.open = false;
    w.frames(1);
    ASSERT_TRUE(w.click(w.in_card("socks", "편집")));
    EXPECT_TRUE(w.app->editors.forward.editing);
    EXPECT_EQ(w.app->editors.forward.form.target_host, "127.0.0.1") << "a rule without target";
    EXPECT_EQ(w.app->editors.forward.form.bind_port, "1080");
    w.app->editors.forward.open = false;
    w.frames(1);

    // "가져오기": a blank path becomes the home folder's known_hosts, a
    // typed one stays; the palette's entry opens the same dialog.
    test_support::TempDir home("vorlinth-library-home");
    // The default path is worked out from HOME, so pointing it at a temporary folder makes the
    // result predictable and independent of the account running the tests.
    test_support::ScopedEnv home_env("HOME", home.path().string());
    w.show(VaultSection::KnownHosts);
    w.app->known_hosts_import_path = "  ";
    ASSERT_TRUE(w.click(w.button("가져오기")));
    ASSERT_TRUE(w.app->known_hosts_import);
    // Only the suggested path is compared. The new home folder has no .ssh folder, so the dialog
    // must offer the path without requiring the file to exist.
    EXPECT_EQ(w.app->known_hosts_import->path, (home.path() / ".ssh" / "known_hosts").string());
    w.app->known_hosts_import.reset();
    w.app->known_hosts_import_path = "/tmp/typed_known_hosts";
    // Starts from another tab, so the command has to bring up the vaults tab and the section
    // itself before the dialog can stand on its page.
    w.app->current_tab = {DesktopTab::Workspace{}};
    // The command is queued as the palette would leave it, with the section passed as a plain
    // number. It is carried out only while frames are drawn, so the checks come after them.
    w.app->queued_app_commands.push_back(
        {AppCommand::GoToSectionImportKnownHosts, static_cast<std::uint8_t>(VaultSection::KnownHosts)});
    w.frames(2);
    EXPECT_EQ(w.app->vault_section, VaultSection::KnownHosts);
    ASSERT_TRUE(w.app->known_hosts_import) << "the palette's import opens the dialog on its page";
    EXPECT_EQ(w.app->known_hosts_import->path, "/tmp/typed_known_hosts") << "a typed path stays";
    EXPECT_TRUE(w.painted("알려진 호스트 가져오기"));
}

}  // namespace
}  // namespace vorlinth_desktop
