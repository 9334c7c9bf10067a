// The known_hosts import's limits, a configuration's name, and the settings
// import confirmation drawn headless.
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_ssh/known_hosts_lock.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;

// Checks the small dialogs together with the functions that do their work: reading and merging
// known_hosts files, validating a configuration's name, and listing what a settings file would
// import. Tests of drawn dialogs give the harness a lambda over local variables, run some frames,
// send a key, and then read the labels or the captured answer. The merge tests need no window:
// they write files in a temporary folder, run the import and compare the whole resulting file. One
// of them holds the lock shared with the SSH side while a second thread merges.
struct SmallHarness : testing::DialogWindow {
    SmallHarness() : testing::DialogWindow({900, 700}) {}
};

TEST(KnownHostsImport, FourMebibytesAreReadAndOneByteMoreIsRefused) {
    test_support::TempDir dir{"vorlinth-known-import"};
    const auto exact = dir / "exact";
    const auto over = dir / "over";
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement,
    // before anything reads it. Binary mode keeps the size exact, which matters because the two
    // files lie on either side of the limit by a single byte.
    std::ofstream(exact, std::ios::binary) << std::string(known_hosts_import_limit, '#');
    std::ofstream(over, std::ios::binary) << std::string(known_hosts_import_limit + 1, '#');
    const auto read = read_known_hosts_import(exact);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), known_hosts_import_limit);
    const auto refused = read_known_hosts_import(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, KnownHostsImportProblem::Kind::TooLarge);
    EXPECT_EQ(known_hosts_import_message(refused.error()), "파일이 4MB 를 넘어 가져올 수 없습니다.");

    // A folder is told apart from a file that cannot be opened: it gets its own message, while the
    // missing path below gives Kind::Open.
    const auto folder = read_known_hosts_import(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(known_hosts_import_message(folder.error()), "known_hosts 파일 경로가 아닙니다.");
    // A path whose metadata cannot be read cannot be opened.
    EXPECT_EQ(read_known_hosts_import(dir / "missing").error().kind, KnownHostsImportProblem::Kind::Open);
}

TEST(KnownHostsImport, TheDialogBodyAsksForThePath) {
    SmallHarness h;
    std::string path;
    bool browse = false;
    h.draw = [&](Ui& ui) { import_known_hosts_dialog_body(ui, path, browse); };
    h.frames();
    EXPECT_TRUE(h.has("known_hosts 파일"));
    EXPECT_TRUE(h.has("이미 있는 지문과 겹치는 줄은 건너뛰고 나머지를 병합합니다."));
    // The example is where OpenSSH keeps the file on this system.
    const auto field = std::ranges::find_if(h.app->last_output(h.window)->access, [](const ui_toolkit::AccessNode& n) {
        return n.role == ui_toolkit::AccessRole::TextField;
    });
    // Stops the test when no text field was drawn, because the next line dereferences the
    // iterator.
    ASSERT_NE(field, h.app->last_output(h.window)->access.end());
    EXPECT_EQ(field->placeholder, "/home/me/.ssh/known_hosts");
}

TEST(ConfigurationName, TrimsAndKeepsWithinFortyCharacters) {
    const std::vector<std::string> others = {"Deploy", "Logs"};
    // Blanks and tabs are cut from the ends, while the space inside the name stays.
    EXPECT_EQ(validate_configuration_name("  Night shift \t", others), "Night shift");
    EXPECT_EQ(validate_configuration_name(std::string(40, 'x'), others), std::string(40, 'x'));
    EXPECT_EQ(validate_configuration_name(std::string(20, 'x') + std::string(20, 'x'), {}).value().size(), 40u);
    const std::string korean40 = [] {
        std::string s;
        // This syllable takes three bytes in UTF-8, so the name is 120 bytes long and would fail
        // if the limit of 40 counted bytes.
        for (int i = 0; i < 40; ++i)
            s += "구";
        return s;
    }();
    EXPECT_TRUE(validate_configuration_name(korean40, others)) << "characters, not bytes";
    // One message covers three refusals: a name that is too long, one that is empty after
    // trimming, and one with a control character inside.
    const std::string_view length_refusal = "보기 이름은 1~40자로 입력하세요";
    EXPECT_EQ(validate_configuration_name(std::string(41, 'x'), others).error(), length_refusal);
    EXPECT_EQ(validate_configuration_name("   ", others).error(), length_refusal);
    // The name has eight characters, so its length is fine and the control character alone causes
    // the refusal.
    EXPECT_EQ(validate_configuration_name("tab\x01name", others).error(), length_refusal);
    // Duplicates are found without regard to case: "deploy" collides with "Deploy".
    EXPECT_EQ(validate_configuration_name("deploy", others).error(), "같은 이름의 구성이 있습니다");
    // Renaming leaves its own name out of `others`: another case is fine.
    EXPECT_EQ(validate_configuration_name("LOGS", std::vector<std::string>{"Deploy"}), "LOGS");
}

TEST(ConfigurationName, EnterSavesAndTheRefusalShowsUnderTheField) {
    SmallHarness h;
    // Two blanks are trimmed to an empty name, so Enter must still answer Save and leave the
    // refusal to the validation.
    std::string name = "  ";
    std::optional<std::string_view> error;
    int saves = 0;
    h.draw = [&](Ui& ui) {
        if (configuration_name_modal(ui, false, name, error) == NameDialogAnswer::Save) {
            ++saves;
            auto checked = validate_configuration_name(name, {});
            // A valid name clears an earlier refusal. The modal was already called with the old
            // value in this frame, so a new message shows from the next frame on, which is why
            // frames are run before the text is looked for.
            error = checked ? std::nullopt : std::optional<std::string_view>(checked.error());
        }
    };
    h.frames(6);
    EXPECT_TRUE(h.has("새 구성으로 저장"));
    h.key(ui_toolkit::Key::Enter);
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
    // Rows stand for groups of settings, not for single values: the font size and the theme share
    // one row. The update and error reporting choices below add one each, which makes three.
    auto rows = settings_import_rows(import);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "표시 · 터미널 설정");

    import.update_auto = true;
    import.error_reporting = vorlinth_desktop_prefs::ImportedErrorReporting{};
    rows = settings_import_rows(import);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].label, "업데이트 설정");
    EXPECT_EQ(rows[2].label, "오류 보고 설정");

    SmallHarness h;
    auto answer = SettingsImportAnswer::Open;
    const std::filesystem::path path = "/home/me/settings-export.json";
    h.draw = [&](Ui& ui) {
        // Once the modal has given an answer it is not called again, so later frames cannot
        // overwrite the answer.
        if (answer == SettingsImportAnswer::Open) answer = settings_import_modal(ui, import, rows, path);
    };
    h.frames(6);
    EXPECT_TRUE(h.has("settings-export.json"));
    EXPECT_TRUE(h.has("설정을 가져올까요?"));
    h.shoot("settings-import-ko");
    {
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        // The rows are built again after the switch, so that no Korean label is left over in the
        // English picture.
        rows = settings_import_rows(import);
        h.frames();
        h.shoot("settings-import-en");
        // The language outlives this window, and later tests look for Korean text.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
    h.key(ui_toolkit::Key::Enter);
    EXPECT_NE(answer, SettingsImportAnswer::Apply) << "Enter does not import";
}

TEST(DiagnosticsPreview, EnterCloses) {
    SmallHarness h;
    bool closed = false;
    h.draw = [&](Ui& ui) {
        // The flag is kept once it is true. Without the check, the next frame's call could set it
        // back to false before the test reads it.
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

// With two distinct keys, a test can give two hosts the same key or different ones, and so show
// whether lines are compared whole or by key.
constexpr std::string_view kImportKeyA = "AAAAC3NzaC1lZDI1NTE5AAAAIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
constexpr std::string_view kImportKeyB = "AAAAC3NzaC1lZDI1NTE5AAAAIBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";

// Returns the file as one string, so comparisons also cover the order of lines and the final line
// feed. A file that cannot be opened gives an empty string, the same as an empty file.
std::string known_merge_content(const std::filesystem::path& file) {
    std::stringstream content;
    content << std::ifstream(file).rdbuf();
    return content.str();
}

TEST(KnownHostsImport, MergesNewLinesOnceAndSkipsCommentsBlanksAndKnownLines) {
    test_support::TempDir dir{"vorlinth-known-merge"};
    const auto known = dir / "known_hosts";
    const std::string old_line = "old.example ssh-ed25519 " + std::string(kImportKeyA);
    // The merge has to end this line itself before adding to it, or the first imported entry would
    // be glued to the old key.
    std::ofstream(known) << old_line;  // no final line feed
    const auto source = dir / "import";
    const std::string same_key = "other.example ssh-ed25519 " + std::string(kImportKeyA);
    const std::string new_line = "new.example ssh-ed25519 " + std::string(kImportKeyB);
    // Of these lines two are new. The comment and the blank lines are dropped, the old line is
    // recognised despite the blanks around it, and the last line repeats the one before once its
    // tab and line ending are trimmed. The line for other.example counts as new although its key
    // is already known, because its host differs.
    std::ofstream(source) << "# a comment\r\n"
                          << "\n   \n"
                          << "  " << old_line << "  \n"
                          << same_key << "\n"
                          << new_line << "\r\n"
                          << "\t" << new_line << "\n";
    const auto result = import_known_hosts_file(source, known);
    EXPECT_FALSE(result.is_error);
    EXPECT_TRUE(result.imported);
    EXPECT_EQ(result.message, "호스트 키 2개를 가져왔습니다.");
    // The old content stays first, and the new lines follow in the order of the source, trimmed
    // and each ended by a single line feed.
    EXPECT_EQ(known_merge_content(known), old_line + "\n" + same_key + "\n" + new_line + "\n");

    const auto again = import_known_hosts_file(source, known);
    EXPECT_EQ(again.message, "가져올 새 항목이 없습니다.") << "a second run adds none";
    // Finding nothing new is no failure, so callers need both flags: is_error for a problem and
    // imported for a changed file.
    EXPECT_FALSE(again.is_error);
    EXPECT_FALSE(again.imported);
    const auto folder = import_known_hosts_file(dir.path(), known);
    EXPECT_EQ(folder.message, "known_hosts 파일 경로가 아닙니다.");
    EXPECT_TRUE(folder.is_error);
}

TEST(KnownHostsImport, AMissingFileAndFolderAreCreatedAndAnUnreadableOneIsKept) {
    test_support::TempDir dir{"vorlinth-known-create"};
    const auto source = dir / "import";
    const std::string line = "new.example ssh-ed25519 " + std::string(kImportKeyB);
    std::ofstream(source) << line;
    // Neither of the two parent folders exists yet, so the import has to create both before it can
    // write.
    const auto known = dir / "app" / "ssh" / "known_hosts";
    EXPECT_TRUE(import_known_hosts_file(source, known).imported);
    EXPECT_EQ(known_merge_content(known), line + "\n");

    // A link to itself exists but cannot be read: replacing it with the
    // imported lines would lose what it stood for.
    const auto looped = dir / "looped";
    std::filesystem::create_symlink("looped", looped);
    const auto refused = import_known_hosts_file(source, looped);
    EXPECT_TRUE(refused.is_error);
    // Only the start is compared, and the reason after the colon is left open.
    EXPECT_TRUE(refused.message.starts_with("known_hosts 를 저장하지 못했습니다: ")) << refused.message;
    EXPECT_TRUE(std::filesystem::is_symlink(looped));
    EXPECT_EQ(std::filesystem::read_symlink(looped), "looped");
}

TEST(KnownHostsImport, AMergeWaitsForTheSshSidesLockAndKeepsItsAppend) {
    test_support::TempDir dir{"vorlinth-known-lock"};
    const auto known = dir / "known_hosts";
    const auto source = dir / "import";
    const std::string imported = "new.example ssh-ed25519 " + std::string(kImportKeyB);
    const std::string appended = "late.example ssh-ed25519 " + std::string(kImportKeyA);
    std::ofstream(source) << imported << "\n";
    // Taken before the thread starts, so the merge cannot get in first.
    auto lock = vorlinth_ssh::lock_known_hosts_file(known);
    ASSERT_TRUE(lock);
    std::thread merger([&] { (void)import_known_hosts_file(source, known); });
    // The SSH side appends while it holds the lock; the merge must read after.
    std::ofstream(known, std::ios::app) << appended << "\n";
    lock->reset();
    // Joining has to come after the release: the merge waits for the lock, so the other order
    // would never finish.
    merger.join();
    EXPECT_EQ(known_merge_content(known), appended + "\n" + imported + "\n");
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs

namespace vorlinth_desktop::dialogs {
namespace {

// The result is a set, so repeated lines collapse and order is lost. Comment lines stay in it,
// which means that leaving them out of an import is a separate step. The last case shows that
// trimming also covers blanks of more than one byte.
TEST(KnownHostsLineSet, TrimsEachLineAndLeavesOutEmptyOnes) {
    using Lines = std::unordered_set<std::string>;
    struct Case {
        std::string_view text;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\n\n  b  \nb", {"a", "b"}},
        {"", {}},
        {"\n\r\n \t \n", {}},
        {"# comment\nx", {"# comment", "x"}},
        {"same\nsame\r\nsame", {"same"}},
        {"no-final-feed", {"no-final-feed"}},
        {"\xe3\x80\x80wide\xe3\x80\x80\n", {"wide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(known_hosts_line_set(c.text), c.lines);
    }
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
