// The collection rows of snippets, forwards and known hosts, and a headless
// screenshot of them (saved where UI_TOOLKIT_SCREENSHOTS points).
#include "vorlinth_app_widgets/list_rows.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using vorlinth_domain::ForwardRule;
using vorlinth_domain::ForwardRuleKind;
using vorlinth_domain::Snippet;
using vorlinth_i18n::UiLanguage;

// Switches the process-wide language for one scope. The destructor sets Korean rather than the
// language found on entry, so Korean is the state every test starts from, and an inner guard would
// also end an outer one's language.
struct RowsLanguageGuard {
    explicit RowsLanguageGuard(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~RowsLanguageGuard() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// Host and port are separate optionals, so a case can leave out just one of them. The bind port
// comes last with a default because only the dynamic cases change it.
ForwardRule rows_forward(ForwardRuleKind kind, std::optional<std::string> target_host,
                         std::optional<std::uint16_t> target_port, std::uint16_t bind_port = 8080) {
    ForwardRule rule;
    rule.id = vorlinth_domain::Uuid::new_v4();
    rule.name = "db tunnel";
    rule.kind = kind;
    rule.bind_host = "127.0.0.1";
    rule.bind_port = bind_port;
    rule.target_host = std::move(target_host);
    rule.target_port = target_port;
    return rule;
}

Snippet rows_snippet(std::string name, std::string description, std::string script) {
    Snippet snippet;
    snippet.id = vorlinth_domain::Uuid::new_v4();
    snippet.name = std::move(name);
    snippet.description = std::move(description);
    snippet.script = std::move(script);
    return snippet;
}

// Every record gets the same id and fingerprint, so tests tell rows apart by the hosts text.
// cert_authority starts false, and a test that wants an authority sets it on the returned record.
vorlinth_ssh::KnownHostRecord rows_known_host(std::string hosts, bool hashed) {
    return {.id = "4f1c0ab2",
            .hosts = std::move(hosts),
            .key_type = "ssh-ed25519",
            .fingerprint = "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8",
            .hashed = hashed,
            .cert_authority = false,
            .first_seen = {},
            .last_seen = {}};
}

TEST(ListRows, SnippetRowCarriesTheWholeScript) {
    // Two lines and a final newline: the payload must equal the script byte for byte, so neither
    // trimming nor cutting to the first line would pass.
    const Snippet snippet = rows_snippet("디스크 확인", "", "df -h\ndu -sh /var/log\n");
    const ListRow row = snippet_row(snippet);
    EXPECT_EQ(row.id, snippet.id.hyphenated());
    // 32 hex digits and 4 hyphens.
    EXPECT_EQ(row.id.size(), 36u);
    EXPECT_EQ(row.title, "디스크 확인");
    // An empty description gives an empty subtitle, with no placeholder and nothing of the script
    // in its place.
    EXPECT_EQ(row.subtitle, "");
    EXPECT_EQ(row.detail, "");
    EXPECT_EQ(row.payload, snippet.script);
    EXPECT_FALSE(row.monospace_title);
    EXPECT_EQ(row.icon, kestrune_ui_kit::Icon::Snippet);
}

TEST(ListRows, ForwardSummaryShowsTargetOnlyWhereItApplies) {
    RowsLanguageGuard english(UiLanguage::En);
    struct Case {
        ForwardRule rule;
        const char* subtitle;
        const char* detail;
    };
    const Case cases[] = {
        {rows_forward(ForwardRuleKind::Local, "db", 5432), "Local · ", "127.0.0.1:8080 → db:5432"},
        {rows_forward(ForwardRuleKind::Remote, "localhost", 3000), "Remote · ", "127.0.0.1:8080 → localhost:3000"},
        {rows_forward(ForwardRuleKind::Dynamic, "db", 5432, 1080), "Dynamic · ", "127.0.0.1:1080"},
        {rows_forward(ForwardRuleKind::Local, "db", std::nullopt), "Local · ", "127.0.0.1:8080"},
        {rows_forward(ForwardRuleKind::Remote, std::nullopt, 22), "Remote · ", "127.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        const ListRow row = forward_rule_row(c.rule);
        // The subtitle keeps its trailing separator, while the addresses stay in detail as a text
        // of their own.
        EXPECT_EQ(row.subtitle, c.subtitle);
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.title, "db tunnel");
        EXPECT_FALSE(row.payload);
        EXPECT_FALSE(row.monospace_title);
        EXPECT_EQ(row.group, 0);
        EXPECT_EQ(row.icon, kestrune_ui_kit::Icon::Send);
    }
}

TEST(ListRows, KindLabelFollowsTheLanguageOfTheFrame) {
    const ForwardRule rule = rows_forward(ForwardRuleKind::Dynamic, std::nullopt, std::nullopt);
    // There is no guard yet, so this relies on Korean being in force, which is also what every
    // guard leaves behind.
    EXPECT_EQ(forward_rule_row(rule).subtitle, "동적 · ");
    // The rule stays the same and only the language changes. The label is looked up when the row
    // is built, so a row made earlier would keep its Korean text and has to be built again.
    RowsLanguageGuard english(UiLanguage::En);
    EXPECT_EQ(forward_rule_row(rule).subtitle, "Dynamic · ");
}

TEST(ListRows, KnownHostRowKeepsTheHostFieldAsWritten) {
    // One plain entry that names two hosts and one hashed entry. The comma list must come through
    // as a single title, not as one row per host.
    const std::vector entries{rows_known_host("web.example.com,10.0.0.7", false),
                              rows_known_host("|1|c2FsdA==|ZGlnZXN0", true)};
    const auto rows = known_host_rows(entries);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "web.example.com,10.0.0.7");
    EXPECT_EQ(rows[0].subtitle, "ssh-ed25519 · ");
    EXPECT_EQ(rows[0].detail, "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8");
    EXPECT_EQ(rows[0].id, "4f1c0ab2");
    EXPECT_FALSE(rows[0].payload);
    EXPECT_FALSE(rows[0].monospace_title);
    // Only the hashed entry asks for a monospace title. The plain one above does not.
    EXPECT_TRUE(rows[1].monospace_title);
    EXPECT_EQ(rows[1].icon, kestrune_ui_kit::Icon::Fingerprint);

    // A certificate authority's line: its patterns as written, named as one.
    auto authority = rows_known_host("*.example.com", false);
    // Set by hand because the helper leaves it false. The flag puts the authority label in front
    // of the key type and leaves title, detail and icon as they are for an ordinary host.
    authority.cert_authority = true;
    const ListRow row = known_host_row(authority);
    EXPECT_EQ(row.title, "*.example.com");
    EXPECT_EQ(row.subtitle, "인증 기관 · ssh-ed25519 · ");
    EXPECT_EQ(row.detail, "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8");
    EXPECT_EQ(row.icon, kestrune_ui_kit::Icon::Fingerprint) << "a known host's card: deleted, never edited";
    RowsLanguageGuard english(UiLanguage::En);
    EXPECT_EQ(known_host_row(authority).subtitle, "Certificate authority · ssh-ed25519 · ");
}

// Username and key default to absent rather than empty, because the cases below give an absent and
// an empty username separately and expect the same row for both.
vorlinth_domain::Identity rows_identity(std::string name, vorlinth_domain::IdentityKind::Variant kind,
                                        std::optional<std::string> username = std::nullopt,
                                        std::optional<vorlinth_domain::SshKeyMetadata> key = std::nullopt) {
    vorlinth_domain::Identity identity;
    identity.id = vorlinth_domain::Uuid::new_v4();
    identity.name = std::move(name);
    identity.username = std::move(username);
    // The alternative held by this variant is what the expected icon and group follow in the
    // credential tests.
    identity.kind.value = std::move(kind);
    identity.key = std::move(key);
    return identity;
}

// Only the algorithm and the encrypted flag vary. The fixed fingerprint matters to the search
// test, which expects it not to be found through a key's row.
vorlinth_domain::SshKeyMetadata rows_key(std::string algorithm, bool encrypted) {
    return {.algorithm = std::move(algorithm),
            .fingerprint = "SHA256:abc",
            .public_key = "AAAA",
            .encrypted = encrypted,
            .managed = false};
}

TEST(ListRows, KeyFormatTextDropsTheSshPrefixAndTheAtSuffix) {
    struct Case {
        const char* algorithm;
        bool encrypted;
        const char* text;
    };
    for (const Case& c : {Case{"ssh-ed25519", false, "형식 ed25519"},
                          Case{"ssh-rsa", true, "형식 rsa · 패스프레이즈"},
                          Case{"ssh-ssh-ed25519", false, "형식 ed25519"},
                          Case{"sk-ssh-ed25519@openssh.com", false, "형식 sk-ssh-ed25519"},
                          Case{"ssh-ed25519-cert-v01@openssh.com", false, "형식 ed25519-cert-v01"},
                          Case{"ecdsa-sha2-nistp256", false, "형식 ecdsa-sha2-nistp256"}}) {
        SCOPED_TRACE(c.algorithm);
        // An encrypted key adds the passphrase word after a separator, and a key without
        // encryption adds nothing.
        EXPECT_EQ(key_format_text(rows_key(c.algorithm, c.encrypted)), c.text);
    }
}

TEST(ListRows, CredentialRowsBySubtitleIconAndGroup) {
    using vorlinth_domain::IdentityKind;
    using kestrune_ui_kit::Icon;
    // Built ahead of the table because the role sits inside the nested issuer. It is expected at
    // the end of the subtitle.
    IdentityKind::VaultCertificate vault;
    vault.issuer.role = "ops-role";
    struct Case {
        vorlinth_domain::Identity identity;
        const char* subtitle;
        Icon icon;
        std::uint8_t group;
    };
    // An empty username reads like an absent one and leaves no dangling separator. With key
    // metadata a private key shows its format instead of "개인 키", while a certificate shows the
    // format first and then "인증서". Group 1 is for private keys and certificates only: the Vault
    // entry has the key icon and is still in group 0.
    const Case cases[] = {
        {rows_identity("pw", IdentityKind::Password{}, "ops"), "인증 비밀번호 · ops", Icon::Lock, 0},
        {rows_identity("pw", IdentityKind::Password{}, ""), "인증 비밀번호", Icon::Lock, 0},
        {rows_identity("pw", IdentityKind::Password{}), "인증 비밀번호", Icon::Lock, 0},
        {rows_identity("key", IdentityKind::PrivateKey{"/k"}), "개인 키", Icon::Key, 1},
        {rows_identity("key", IdentityKind::PrivateKey{"/k"}, std::nullopt, rows_key("ssh-ed25519", true)),
         "형식 ed25519 · 패스프레이즈", Icon::Key, 1},
        {rows_identity("cert", IdentityKind::Certificate{"/k", "/k-cert.pub"}), "인증서", Icon::Key, 1},
        {rows_identity("cert", IdentityKind::Certificate{"/k", "/k-cert.pub"}, std::nullopt, rows_key("ssh-rsa", false)),
         "형식 rsa · 인증서", Icon::Key, 1},
        {rows_identity("agent", IdentityKind::Agent{}), "SSH 에이전트", Icon::User, 0},
        {rows_identity("hello", IdentityKind::WindowsHello{"k"}), "Windows Hello 키 · 만든 Windows 컴퓨터 전용", Icon::Fingerprint, 0},
        {rows_identity("vault", vault), "Vault 자동 발급 인증서 · ops-role", Icon::Key, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtitle);
        const ListRow row = credential_row(c.identity);
        EXPECT_EQ(row.id, c.identity.id.hyphenated());
        EXPECT_EQ(row.title, c.identity.name);
        EXPECT_EQ(row.subtitle, c.subtitle);
        EXPECT_EQ(row.detail, "");
        EXPECT_FALSE(row.payload);
        EXPECT_FALSE(row.monospace_title);
        EXPECT_EQ(row.icon, c.icon);
        EXPECT_EQ(row.group, c.group);
    }
    // Placed after the loop because every subtitle in the table is Korean.
    RowsLanguageGuard english(UiLanguage::En);
    // Asks only that the text differs from the Korean one, so the English wording can change
    // without touching this test.
    EXPECT_NE(credential_row(cases[1].identity).subtitle, "인증 비밀번호") << "translated in the current language";
}

TEST(ListRows, KeychainListsKeysAndCertificatesFirstEachPassInListOrder) {
    using vorlinth_domain::IdentityKind;
    // The two groups alternate in the input, so the expected order shows both rules at once: keys
    // and certificates move ahead, and inside each group the input order holds.
    const std::vector identities{rows_identity("password", IdentityKind::Password{}),
                                 rows_identity("key", IdentityKind::PrivateKey{"/k"}),
                                 rows_identity("agent", IdentityKind::Agent{}),
                                 rows_identity("certificate", IdentityKind::Certificate{"/k", "/c"})};
    const auto rows = credential_rows(identities);
    std::vector<std::string> titles;
    for (const auto& row : rows)
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"key", "certificate", "password", "agent"}));
    // The split must keep the order of the rows it gets. Checking the second key and the first
    // credential covers both sides of the boundary.
    const auto groups = split_keychain_rows(rows);
    ASSERT_EQ(groups.keys.size(), 2u);
    ASSERT_EQ(groups.credentials.size(), 2u);
    EXPECT_EQ(groups.keys[1].title, "certificate");
    EXPECT_EQ(groups.credentials[0].title, "password");
    // With no key in the list the keys half is empty and the password still lands in the other
    // half.
    const auto only_passwords = split_keychain_rows(credential_rows(std::vector{identities[0]}));
    EXPECT_TRUE(only_passwords.keys.empty());
    EXPECT_EQ(only_passwords.credentials.size(), 1u);
}

TEST(ListRows, SearchLooksAtTitleSubtitleAndDetailAndKeepsTheOrder) {
    using vorlinth_domain::IdentityKind;
    const std::vector identities{
        rows_identity("Deploy", IdentityKind::PrivateKey{"/k"}, std::nullopt, rows_key("ssh-ed25519", false)),
        rows_identity("Backup", IdentityKind::PrivateKey{"/k"}, std::nullopt, rows_key("ssh-rsa", false))};
    // Both identities are private keys, so credential_rows leaves them in place and keys[i]
    // belongs to identities[i]. A password put in front would shift the expected flags.
    const auto keys = credential_rows(identities);
    const std::vector entries{rows_known_host("web.example.com", false), rows_known_host("|1|c2FsdA==|ZGlnZXN0", true)};
    const auto hosts = known_host_rows(entries);
    struct Case {
        const char* query;
        std::vector<bool> keys_kept;
        std::vector<bool> hosts_kept;
    };
    // An empty query keeps everything. "ed25519" is found in Deploy's subtitle and in the key type
    // of both hosts. "sha256:" ignores case and hits the hosts' detail, but not the keys: their
    // detail is empty, and the fingerprint in their metadata is not part of the row.
    for (const Case& c : {Case{"", {true, true}, {true, true}},
                          Case{"ed25519", {true, false}, {true, true}},
                          Case{"sha256:", {false, false}, {true, true}},
                          Case{"deploy", {true, false}, {false, false}},
                          Case{"web.example", {false, false}, {true, false}},
                          Case{"nowhere", {false, false}, {false, false}}}) {
        SCOPED_TRACE(c.query);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(list_row_matches(keys[i], c.query), c.keys_kept[i]);
            EXPECT_EQ(list_row_matches(hosts[i], c.query), c.hosts_kept[i]);
        }
    }
}

TEST(ListRowsRender, RowsOfEveryKindInBothThemes) {
    RowsLanguageGuard english(UiLanguage::En);
    // Built once, in English, and drawn in both themes, so the two pictures differ by theme alone.
    // The order matters, because the selected and hovered rows are picked by index.
    std::vector<ListRow> rows;
    rows.push_back(snippet_row(rows_snippet("Disk usage", "Shows free space", "df -h")));
    rows.push_back(snippet_row(rows_snippet("디스크 확인", "", "df -h")));
    rows.push_back(forward_rule_row(rows_forward(ForwardRuleKind::Local, "db", 5432)));
    rows.push_back(forward_rule_row(rows_forward(ForwardRuleKind::Dynamic, "db", 5432, 1080)));
    rows.push_back(known_host_row(rows_known_host("web.example.com,10.0.0.7", false)));
    rows.push_back(known_host_row(rows_known_host("|1|c2FsdA==|ZGlnZXN0", true)));
    auto authority = rows_known_host("*.example.com", false);
    authority.cert_authority = true;
    rows.push_back(known_host_row(authority));
    for (const bool dark : {false, true}) {
        auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
        const auto theme = kestrune_ui_kit::widget_theme(dark ? kestrune_ui_kit::builtin_dark_palette()
                                                              : kestrune_ui_kit::builtin_light_palette());
        // Declared inside the loop, so a glyph missing in one theme does not count against the
        // other.
        bool missing = false;
        // The callback refers to locals of this iteration, such as theme and dark, so every step
        // and the screenshot have to happen before the iteration ends.
        auto w = app->open_window({.title = "rows", .size = {520, 340}}, [&](ui_toolkit::Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, dark);
            ui.painter().rect(ui.screen_rect(), 0, theme.surface);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Rows are 46 points high from y = 10, so the seventh spans 286 to 332 and just
                // fits the window's 340. Another row needs a taller window.
                const auto rect = ui_toolkit::Rect::from_min_size({10, 10 + 46.0f * static_cast<float>(i)}, {500, 46});
                // Index 2 is the Local forward, drawn as selected, and index 4 the plain known
                // host, drawn as hovered, so each picture shows both states beside ordinary rows.
                paint_list_row(ui, theme, rect, rows[i], {.selected = i == 2, .hovered = i == 4});
            }
        });
        app->step(true);
        ASSERT_TRUE(app->last_output(w));
        // Looks at every text shape painted. The second row has a Korean title, so fonts without
        // Hangul would be noticed here as well as in the picture.
        for (const auto& layer : app->last_output(w)->layers)
            for (const auto& s : layer.shapes)
                if (auto* text = std::get_if<ui_toolkit::TextShape>(&s.shape))
                    missing |= text->galley->has_missing_glyphs();
        EXPECT_FALSE(missing);
        auto shot = app->screenshot(w, 1);
        ASSERT_TRUE(shot);
        test_shots::save_widget_shot(*shot, dark ? "list-rows-dark" : "list-rows-light");
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
