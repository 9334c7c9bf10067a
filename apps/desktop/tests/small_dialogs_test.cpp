// The known_hosts import's limits, a configuration's name, and the settings
// import confirmation drawn headless.
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;

// Tests the small dialogs at two levels: the functions that read, check and merge are called
// directly, and the modals are drawn in a headless window. For a modal, `draw` captures the test's
// locals by reference, so typed text, errors and answers carry over from one frame to the next.
// Frames are run first, then a key is sent and the locals are read. Expected texts are Korean, so
// a test that switches the language has to switch it back.
struct SmallHarness : testing::DialogWindow {
    SmallHarness() : testing::DialogWindow({900, 700}) {}
};

TEST(KnownHostsImport, FourMebibytesAreReadAndOneByteMoreIsRefused) {
    test_support::TempDir dir{"vorlinth-known-import"};
    const auto exact = dir / "exact";
    const auto over = dir / "over";
    // The temporary stream closes at the end of its statement, so the bytes are in the file before
    // it is read. The limit is inclusive: a file of exactly that size is accepted.
    std::ofstream(exact, std::ios::binary) << std::string(known_hosts_import_limit, '#');
    std::ofstream(over, std::ios::binary) << std::string(known_hosts_import_limit + 1, '#');
    const auto read = read_known_hosts_import(exact);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), known_hosts_import_limit);
    const auto refused = read_known_hosts_import(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, KnownHostsImportProblem::Kind::TooLarge);
    EXPECT_EQ(known_hosts_import_message(refused.error()), "파일이 4MB 를 넘어 가져올 수 없습니다.");

    // A folder is refused by message here, a missing path by kind below; neither gets as far as
    // the size limit.
    const auto folder = read_known_hosts_import(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(known_hosts_import_message(folder.error()), "known_hosts 파일 경로가 아닙니다.");
    EXPECT_EQ(read_known_hosts_import(dir / "missing").error().kind, KnownHostsImportProblem::Kind::NotAFile);
}

TEST(KnownHostsImport, TheDialogBodyAsksForThePath) {
    SmallHarness h;
    std::string path;
    bool browse = false;
    h.draw = [&](Ui& ui) { import_known_hosts_dialog_body(ui, path, browse); };
    h.frames();
    EXPECT_TRUE(h.has("known_hosts 파일"));
    EXPECT_TRUE(h.has("이미 있는 지문과 겹치는 줄은 건너뛰고 나머지를 병합합니다."));
}

TEST(ConfigurationName, TrimsAndKeepsWithinFortyCharacters) {
    const std::vector<std::string> others = {"Deploy", "Logs"};
    // Spaces and tabs are cut from both ends, while the one between the words stays. The returned
    // name is the trimmed one, so callers should store that and not their input.
    EXPECT_EQ(validate_configuration_name("  Night shift \t", others), "Night shift");
    EXPECT_EQ(validate_configuration_name(std::string(40, 'x'), others), std::string(40, 'x'));
    EXPECT_EQ(validate_configuration_name(std::string(20, 'x') + std::string(20, 'x'), {}).value().size(), 40u);
    // Each "구" takes three bytes in UTF-8, so these 40 characters are 120 bytes; a limit counted
    // in bytes would refuse them.
    const std::string korean40 = [] {
        std::string s;
        for (int i = 0; i < 40; ++i)
            s += "구";
        return s;
    }();
    EXPECT_TRUE(validate_configuration_name(korean40, others)) << "characters, not bytes";
    const std::string_view length_refusal = "보기 이름은 1~40자로 입력하세요";
    EXPECT_EQ(validate_configuration_name(std::string(41, 'x'), others).error(), length_refusal);
    // Trimming comes before the length check: three spaces become an empty name, which is under
    // the minimum of 1.
    EXPECT_EQ(validate_configuration_name("   ", others).error(), length_refusal);
    // Only 8 characters long, yet refused: a control character gets the same message as a wrong
    // length.
    EXPECT_EQ(validate_configuration_name("tab\x01name", others).error(), length_refusal);
    // Names are compared without regard to case, so "deploy" collides with "Deploy".
    EXPECT_EQ(validate_configuration_name("deploy", others).error(), "같은 이름의 구성이 있습니다");
    // Renaming leaves its own name out of `others`: another case is fine.
    EXPECT_EQ(validate_configuration_name("LOGS", std::vector<std::string>{"Deploy"}), "LOGS");
}

TEST(ConfigurationName, EnterSavesAndTheRefusalShowsUnderTheField) {
    SmallHarness h;
    std::string name = "  ";
    // Holds a view and not a copy, and later frames draw it, so the refusal text has to outlast
    // `checked`.
    std::optional<std::string_view> error;
    int saves = 0;
    h.draw = [&](Ui& ui) {
        // The modal is drawn with the error as it stood before this frame; a refusal set below is
        // first seen in the next one, hence the extra frames before the text is looked for.
        if (configuration_name_modal(ui, false, name, error) == NameDialogAnswer::Save) {
            ++saves;
            auto checked = validate_configuration_name(name, {});
            error = checked ? std::nullopt : std::optional<std::string_view>(checked.error());
        }
    };
    h.frames(6);
    EXPECT_TRUE(h.has("새 구성으로 저장"));
    h.key(ui_toolkit::Key::Enter);
    // Exactly one save: Enter must not be answered again in a following frame.
    EXPECT_EQ(saves, 1);
    h.frames();
    EXPECT_TRUE(h.has("보기 이름은 1~40자로 입력하세요"));
    h.shoot("configuration-name-refused");
}

TEST(SettingsImport, DisplayOnlyFileShowsOneRow) {
    vorlinth_desktop_prefs::SettingsImport import;
    import.settings = {{"font_size", 14}, { "theme", "dark" }};
    import.app_version = "1.4.0";
    import.created = "2026-12-01T10:00:00Z";
    auto rows = settings_import_rows(import);
    // Font size and theme are two settings but share one row, as rows stand for groups and not for
    // single values.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "표시 · 터미널 설정");

    import.update_auto = true;
    import.error_reporting = vorlinth_desktop_prefs::ImportedErrorReporting{};
    // Rows are built from the import as it is at the call, so they are made anew after it changes.
    // Each optional part that is present adds its row, after the display row.
    rows = settings_import_rows(import);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].label, "업데이트 설정");
    EXPECT_EQ(rows[2].label, "오류 보고 설정");

    SmallHarness h;
    auto answer = SettingsImportAnswer::Open;
    const std::filesystem::path path = "/home/me/settings-export.json";
    h.draw = [&](Ui& ui) {
        // Open means not yet answered. Once another answer comes the modal is no longer drawn, so
        // a later frame cannot overwrite it.
        if (answer == SettingsImportAnswer::Open) answer = settings_import_modal(ui, import, rows, path);
    };
    h.frames(6);
    EXPECT_TRUE(h.has("settings-export.json"));
    EXPECT_TRUE(h.has("설정을 가져올까요?"));
    h.shoot("settings-import-ko");
    {
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        // The labels are fixed when the rows are built; without this the English shot would still
        // carry Korean rows.
        rows = settings_import_rows(import);
        h.frames();
        h.shoot("settings-import-en");
        // The language outlives this test, and others expect Korean texts.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
    h.key(ui_toolkit::Key::Enter);
    EXPECT_NE(answer, SettingsImportAnswer::Apply) << "Enter does not import";
}

TEST(DiagnosticsPreview, EnterCloses) {
    SmallHarness h;
    bool closed = false;
    h.draw = [&](Ui& ui) {
        // The first true is kept: after it the modal is not drawn again and cannot set `closed`
        // back to false.
        if (!closed) closed = diagnostics_preview_modal(ui, false, "{\n  \"app\": \"vorlinth\"\n}");
    };
    h.frames(6);
    EXPECT_TRUE(h.has("보낼 내용 미리보기"));
    h.shoot("diagnostics-preview");
    h.key(ui_toolkit::Key::Enter);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs

namespace vorlinth_desktop::dialogs {
namespace {

// Two different keys, each used under several host names, so the merge test can tell whether a
// duplicate is judged by key or by host.
constexpr std::string_view kImportKeyA = "AAAAC3NzaC1lZDI1NTE5AAAAIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr std::string_view kImportKeyB = "AAAAC3NzaC1lZDI1NTE5AAAAIBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

TEST(KnownHostsImport, MergesNewKeysAndSkipsKnownOnes) {
    test_support::TempDir dir{"vorlinth-known-merge"};
    const auto known = dir / "known_hosts";
    std::ofstream(known) << "old.example ssh-ed25519 " << kImportKeyA;  // no final line feed
    const auto source = dir / "import";
    std::ofstream(source) << "# a comment\r\n"
                          << "other.example ssh-ed25519 " << kImportKeyA << "\n"
                          << "new.example ssh-ed25519 " << kImportKeyB << "\r\n"
                          << "again.example ssh-ed25519 " << kImportKeyB << "\n"
                          << "not a key line\n";
    // Of the five lines one is taken. The comment and the last line hold no key, other.example
    // brings key A, which is already known under old.example, and again.example repeats key B,
    // which new.example has just added.
    const auto [message, failed] = import_known_hosts_file(source, known);
    EXPECT_FALSE(failed);
    EXPECT_EQ(message, "호스트 키 1개를 가져왔습니다.");
    std::stringstream content;
    content << std::ifstream(known).rdbuf();
    // The old last line had no line feed, so one goes in before the new entry, or both would run
    // together on one line. The carriage return of the source line is gone, and the file now ends
    // in a line feed.
    EXPECT_EQ(content.str(), "old.example ssh-ed25519 " + std::string(kImportKeyA) + "\nnew.example ssh-ed25519 " +
                                 std::string(kImportKeyB) + "\n");
    // Key B is now in the file too, so nothing in the same source is new, and the count of 0 is
    // reported as an ordinary result.
    EXPECT_EQ(import_known_hosts_file(source, known).first, "호스트 키 0개를 가져왔습니다.")
        << "a second run adds none";
    // A source that cannot be read comes back as its message with the flag true, the same message
    // the reader gave for a folder.
    EXPECT_EQ(import_known_hosts_file(dir.path(), known),
              (std::pair<std::string, bool>{"known_hosts 파일 경로가 아닙니다.", true}));
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
