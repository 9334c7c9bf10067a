// Settings export and import as a person uses them: the buttons, the file
// dialogs (a scripted zenity), the refusals, the confirmation and what it
// applies; and the file's name and the dialogs' start folder.
#include "vorlinth_desktop/settings/settings_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/dialogs/small_dialogs.hpp"
#include "vorlinth_desktop/settings/display_rows.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using vorlinth_i18n::UiLanguage;
namespace vdp = vorlinth_desktop_prefs;

// A fixed day keeps the expected file names literal. Its one-digit month and day also show the
// zero padding: March 1 becomes 03-01.
constexpr std::chrono::year_month_day kSettingsFileDay{std::chrono::year{2026}, std::chrono::month{3},
                                                       std::chrono::day{1}};

// The process-wide last settings file and the language as a fresh program
// has them, before and after each test.
struct SettingsFileFresh {
    // Only the remembered file is cleared here. The language is left alone, so a test may set it
    // before or after this object exists.
    SettingsFileFresh() { vorlinth_app_widgets::forget_settings_file(); }
    // Not copyable, because a copy's destructor would reset the process-wide state while the
    // original is still in use.
    SettingsFileFresh(const SettingsFileFresh&) = delete;
    SettingsFileFresh& operator=(const SettingsFileFresh&) = delete;
    // Runs on a failed ASSERT too, since that only returns from the test. The tests look labels up
    // by their Korean text, so a language left on English would break the ones that follow.
    ~SettingsFileFresh() {
        vorlinth_app_widgets::forget_settings_file();
        vorlinth_i18n::set_ui_language(UiLanguage::Ko);
    }
};

TEST(SettingsFileName, SpacesAndTheNineForbiddenCharactersBecomeDashes) {
    struct Case {
        std::string text;
        std::string safe;
    };
    // Replacement is one dash for one character, with no merging and no trimming: "  two  "
    // becomes "--two--", and five control whitespace characters become five dashes. Whitespace
    // outside ASCII counts as well (U+00A0, U+3000, U+2009, U+0085) and gives a single dash
    // whatever its length in bytes. Other control characters such as 0x01 and 0x7f stay, and an
    // empty text stays empty.
    const Case cases[] = {
        {"Settings", "Settings"},
        {"Cài đặt", "Cài-đặt"},
        {"a\"b*c/d:e<f>g?h\\i|j", "a-b-c-d-e-f-g-h-i-j"},
        {"\t\n\v\f\r", "-----"},
        {"x\u00A0y\u3000z\u2009w\u0085v", "x-y-z-w-v"},
        {"\x01keep\x7f", "\x01keep\x7f"},
        {"  two  ", "--two--"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sanitize_file_name(c.text), c.safe);
    }
    // The translated word goes through the same replacement, which shows in the Vietnamese name:
    // its space becomes a dash, while its accented letters are kept.
    EXPECT_EQ(default_settings_file_name(UiLanguage::En, kSettingsFileDay),
              "VORLINTH-Settings-2026-03-01.kestrune-settings");
    EXPECT_EQ(default_settings_file_name(UiLanguage::Vi, kSettingsFileDay),
              "VORLINTH-Cài-đặt-2026-03-01.kestrune-settings");
    EXPECT_EQ(default_settings_file_name(UiLanguage::Ko, kSettingsFileDay), "VORLINTH-설정-2026-03-01.kestrune-settings");
}

TEST(SettingsFileName, TheDialogsStartInTheLastFilesFolderWhileItExists) {
    SettingsFileFresh fresh;
    test_support::TempDir dir("vorlinth-settings-start");
    std::filesystem::create_directories(dir / "kept");
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> last;
        std::optional<std::filesystem::path> start;
    };
    // Only the folder has to exist. "a.kestrune-settings" is never created in "kept", yet "kept"
    // is still the start folder. A missing folder gives no start folder at all, not its nearest
    // existing parent.
    const Case cases[] = {
        {"none yet", std::nullopt, std::nullopt},
        {"a folder", dir / "kept", dir / "kept"},
        {"a file in a folder", dir / "kept" / "a.kestrune-settings", dir / "kept"},
        {"a file in a folder since deleted", dir / "gone" / "a.kestrune-settings", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_dialog_start_folder(c.last), c.start);
        // The proposed name comes from the language and the day passed in, so it is the same in
        // all four cases, whatever file was used last.
        const auto save = export_settings_file(c.last, kSettingsFileDay);
        EXPECT_EQ(save.start_folder(), c.start);
        EXPECT_EQ(save.file_name(), "VORLINTH-설정-2026-03-01.kestrune-settings") << "the last file's name is not offered";
        EXPECT_EQ(save.title(), "설정 내보내기");
        // The open dialog shares the start folder rule but proposes no name, and its first filter
        // accepts both the program's own extension and plain "json".
        const auto open = import_settings_file(c.last);
        EXPECT_EQ(open.start_folder(), c.start);
        EXPECT_FALSE(open.file_name());
        EXPECT_EQ(open.title(), "설정 가져오기");
        EXPECT_EQ(open.filters(), (std::vector<vorlinth_app_widgets::FileDialogFilter>{
                                      {"설정 파일", {"kestrune-settings", "json"}}, {"모든 파일", {"*"}}}));
    }
}

// The settings window on the display page, its dialogs answered by a
// scripted zenity and the error-report settings written to memory.
struct SettingsFileWindow : testing::FrameWindow {
    // The FrameWindow base is built before the members below and destroyed after them. The body
    // runs once all of them exist, so it may already point the app at the scripted zenity.
    explicit SettingsFileWindow(vdp::UiPrefs prefs = {}) : FrameWindow(1280, std::move(prefs)) {
        app->store_error.reset();
        // The bus address names a socket that is not there, so the desktop portal cannot be
        // reached and the dialogs go to the scripted program instead.
        app->settings_file_dialogs.options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        // Replaces the real save with one that keeps the value and reports success. A test can
        // then tell "never saved" from "saved with these values".
        app->periphery.services.save_error_report_settings = [this](const vorlinth_diagnostics::TelemetrySettings& s) {
            saved_reporting = s;
            return vorlinth_diagnostics::DiagnosticsResult<void>{};
        };
        // The window needs frames before its nodes can be found, so the tests start with the
        // settings already drawn.
        app->settings_open = true;
        for (int i = 0; i < 3; ++i)
            frame();
    }
    // Presses the button with the fake answering `answer`, and frames until
    // the dialog's answer was taken.
    bool through_dialog(std::string_view button_label, const std::string& answer, int exit_code = 0) {
        // The answer has to be in place before the click, because the click is what starts the
        // dialog. An empty answer with exit code 1 plays a person who cancels.
        zenity.script(answer, exit_code);
        // The buttons are the page's last row: the page is scrolled to its end.
        if (const auto* language = node(AccessRole::ComboBox, language_choice_label(app->lang)))
            wheel(language->rect.center(), {0, -2000});
        // False means that the button could not be clicked or that the dialog did not close in
        // time. True says only that the dialog is over, not that anything was exported or
        // imported, so callers check the result themselves.
        if (!click(button(button_label))) return false;
        return testing::wait_until([&] {
            frame();
            return !app->settings_file_dialogs.open();
        });
    }
    // Returns a copy. Changing it has no effect on the window; a test that wants to change the
    // state writes it back with set_settings_ui_state.
    SettingsUiState ui_state() { return get_settings_ui_state(platform().context()); }
    // The pointer leads into the app's own toast list, so use it before the next frame or click
    // can change that list. Null when no toast has exactly this message.
    const kestrune_ui_kit::Toast* toast(std::string_view message) {
        for (const auto& t : app->toasts().items())
            if (t.message == message) return &t;
        return nullptr;
    }
    // Gives the rest of the first argument that starts with the prefix: for "--title=", the title
    // alone. No value means that the argument was not passed, which is different from one passed
    // empty.
    std::optional<std::string> zenity_argument(std::string_view prefix) {
        for (const auto& a : zenity.arguments())
            if (a.starts_with(prefix)) return a.substr(prefix.size());
        return std::nullopt;
    }
    // Declared first among the members, so it is destroyed last of them, after the zenity fake and
    // the folder are gone.
    SettingsFileFresh fresh;
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    test_support::TempDir dir{"vorlinth-settings-file"};
    // Empty until the app saves its error-report settings through the replacement set in the
    // constructor.
    std::optional<vorlinth_diagnostics::TelemetrySettings> saved_reporting;
};

// The two switches stand side by side as plain booleans, so mind their order: automatic check
// first, announcements second. Other fields keep their defaults.
vdp::UpdateSettings settings_file_update(bool auto_check, bool announcements) {
    vdp::UpdateSettings settings;
    settings.auto_check = auto_check;
    settings.announcements = announcements;
    return settings;
}

// The preference keys whose values differ, for a readable failure; the
// window's own geometry, which the headless window reports as it likes and
// no settings file carries, left out: its own fields, and the place and
// size the workspace layout keeps of it.
vdp::UiPrefs without_window_geometry(vdp::UiPrefs prefs) {
    // The argument is a copy, so the caller's preferences keep their layout. Both sides of a
    // comparison get the same empty place and size, which makes them equal there.
    prefs.terminal_layouts.current.place = {};
    prefs.terminal_layouts.current.size = {};
    return prefs;
}
// Walks the keys of the first argument and lists those that the second lacks or holds with another
// value. An empty list is therefore what the tests expect for "nothing changed".
std::vector<std::string> settings_file_differences(const vdp::UiPrefs& a, const vdp::UiPrefs& b) {
    std::vector<std::string> keys;
    const auto left = without_window_geometry(a).to_value();
    const auto right = without_window_geometry(b).to_value();
    // A failed conversion must not look like equality, so it returns a list that is not empty and
    // the comparison in the test fails.
    if (!left || !right) return {"(unreadable)"};
    // The window's two own keys are skipped here by name, since they sit at the top level of the
    // written value, unlike the layout fields cleared above.
    for (auto it = left->begin(); it != left->end(); ++it)
        if (it.key() != "window" && it.key() != "window_place" &&
            (!right->contains(it.key()) || (*right)[it.key()] != it.value()))
            keys.push_back(it.key());
    return keys;
}

// Puts the given members into an otherwise valid file. The argument is one or more JSON members
// without the outer braces: "settings": {} gives an object with format, version and settings. It
// must not be empty, as the comma before it is already written.
std::string settings_file_of(std::string_view members) {
    return R"({"format": "kestrune-ssh-settings", "version": 1, )" + std::string(members) + "}";
}

// Calls the import directly, without a dialog, and on a state of its own. One window serves all
// cases, so toasts from earlier cases may still be in the list.
TEST(SettingsImport, RefusedFilesSayWhyAndKeepAnEarlierPendingImport) {
    SettingsFileWindow w;
    // Spaces after the closing brace are still valid JSON, so the text can be padded to exactly
    // the limit without changing its meaning. One space more, and only the size can be the reason
    // for the refusal.
    std::string largest = settings_file_of(R"("settings": {})");
    largest.append(vdp::kSettingsExportSizeLimit - largest.size(), ' ');
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> refusal;  // none: accepted
    };
    // The version must be the number 1, so the string "1" is refused. A foreign product is named
    // trimmed and in capitals: "  other " becomes OTHER. If the product is our own but the format
    // word is foreign, the name is built from that word, here abc. A format that does not fit the
    // pattern, such as one with an empty word, counts as damaged. The format outweighs the
    // product: the last case names another product in our format and is accepted.
    const Case cases[] = {
        {"exactly 1 MiB", largest, std::nullopt},
        {"one byte more", largest + " ", "파일이 너무 큽니다."},
        {"not JSON", "{format", "파일이 손상되었습니다."},
        {"version 2", R"({"format": "kestrune-ssh-settings", "version": 2, "settings": {}})", "파일이 손상되었습니다."},
        {"version \"1\"", R"({"format": "kestrune-ssh-settings", "version": "1", "settings": {}})",
         "파일이 손상되었습니다."},
        {"settings an array", settings_file_of(R"("settings": [])"), "파일이 손상되었습니다."},
        {"another product, padded", R"({"product": "  other "})", "다른 제품에서 만든 설정 파일입니다(OTHER)."},
        {"our name, another format", R"({"product": "vorLINTH", "format": "kestrune-abc-settings"})",
         "다른 제품에서 만든 설정 파일입니다(VORLIABC)."},
        {"our format word with more", R"({"format": "kestrune-ssh-beta"})", "파일이 손상되었습니다."},
        {"an empty format word", R"({"format": "kestrune--x"})", "파일이 손상되었습니다."},
        {"another product in our format", settings_file_of(R"("product": "OTHER", "settings": {})"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier file waits for its confirmation.
        SettingsUiState state;
        state.pending_import = PendingSettingsImport{"earlier.kestrune-settings", {}};
        state.pending_confirm = SettingsConfirm::ImportSettings;
        const auto file = w.dir / "case.kestrune-settings";
        test_support::write_file(file, c.text);
        // Reads the file and fills the pending import or raises a toast. Nothing is applied at
        // this point.
        import_settings_from(*w.app, state, file);
        // True for both outcomes: either the earlier import still waits or the new one has taken
        // its place. The confirmation stays open each time.
        ASSERT_TRUE(state.pending_import);
        EXPECT_EQ(state.pending_confirm, SettingsConfirm::ImportSettings);
        if (c.refusal) {
            EXPECT_EQ(state.pending_import->path, "earlier.kestrune-settings") << "the earlier one stays";
            // An equal toast is moved to the end rather than queued twice.
            ASSERT_FALSE(w.app->toasts().items().empty());
            const auto& toast = w.app->toasts().items().back();
            EXPECT_EQ(toast.message, "설정을 가져오지 못했습니다.");
            EXPECT_EQ(toast.detail, *c.refusal);
            EXPECT_EQ(toast.level, kestrune_ui_kit::ToastLevel::Error);
        } else {
            EXPECT_EQ(state.pending_import->path, file) << "the new one replaces it";
        }
    }
    // Checked after the accepted cases as well: reading a file is not enough to have it
    // remembered. That happens only when the import is confirmed.
    EXPECT_FALSE(vorlinth_app_widgets::last_settings_file()) << "no refusal remembers a file";
}

// Follows each file from reading through the rows of the confirmation to what pressing the button
// changes in memory and on disk.
TEST(SettingsImport, AppliesOnlyWhatTheFileCarriesAndFits) {
    struct Case {
        const char* name;
        std::string members;
        // Receives the preferences from just before and just after the confirmation, so a case can
        // say exactly which fields may differ.
        std::function<void(const vdp::UiPrefs& before, const vdp::UiPrefs& after)> prefs;
        std::optional<vdp::UpdateSettings> update;  // none: "update.json" not written
        std::optional<vorlinth_diagnostics::TelemetrySettings> reporting;  // none: not saved
        std::size_t count;
        std::vector<std::string> rows;
    };
    const auto unchanged = [](const vdp::UiPrefs& before, const vdp::UiPrefs& after) { EXPECT_EQ(after, before); };
    // The count covers keys that travel, whether or not their values can be read: an unreadable
    // zoom beside a theme counts 2, but only the theme changes. Key names are case-sensitive, so
    // "Zoom" counts 0. The display row appears even at 0, while the update and error-report rows
    // need at least one usable switch. An update switch that is not a boolean leaves auto_check
    // on, and the other is still applied. Reporting switched off also turns automatic off, and a
    // missing address becomes the default one.
    const Case cases[] = {
        {"only keys that do not travel", R"("settings": {"window": [1, 2], "sync_sftp_host": "x", "Zoom": 3})",
         unchanged, std::nullopt, std::nullopt, 0, {"표시 · 터미널 설정"}},
        {"a zoom that does not read beside a theme", R"("settings": {"zoom": "big", "theme": "dark"})",
         [](const vdp::UiPrefs& before, const vdp::UiPrefs& after) {
             vdp::UiPrefs expected = before;
             expected.theme = vdp::ThemeMode::Dark;
             EXPECT_EQ(after, expected);
         },
         std::nullopt, std::nullopt, 2, {"표시 · 터미널 설정"}},
        {"one update switch a boolean", R"("settings": {}, "update": {"auto": "yes", "announcements": false})",
         unchanged, settings_file_update(true, false), std::nullopt, 0,
         {"표시 · 터미널 설정", "업데이트 설정"}},
        {"no update switch a boolean", R"("settings": {}, "update": {"auto": 1})", unchanged, std::nullopt,
         std::nullopt, 0, {"표시 · 터미널 설정"}},
        {"error reporting without a boolean switch",
         R"("settings": {}, "error_reporting": {"enabled": "on", "automatic": true, "endpoint": "https://x.example/r"})",
         unchanged, std::nullopt, std::nullopt, 0, {"표시 · 터미널 설정"}},
        {"error reporting off, automatic on", R"("settings": {}, "error_reporting": {"enabled": false, "automatic": true})",
         unchanged, std::nullopt,
         vorlinth_diagnostics::TelemetrySettings{false, false, std::string(vorlinth_diagnostics::default_report_endpoint())},
         0, {"표시 · 터미널 설정", "오류 보고 설정"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so the saved reporting, the toasts and the update settings
        // carry nothing over from the case before.
        SettingsFileWindow w;
        const auto file = w.dir / "case.kestrune-settings";
        test_support::write_file(file, settings_file_of(c.members));
        SettingsUiState state;
        import_settings_from(*w.app, state, file);
        ASSERT_TRUE(state.pending_import);
        EXPECT_EQ(vdp::count_importable_settings(state.pending_import->import), c.count);
        std::vector<std::string> rows;
        // The labels are compared in order, so this fixes the order of the rows as well as which
        // ones appear.
        for (const auto& row : dialogs::settings_import_rows(state.pending_import->import))
            rows.push_back(row.label);
        EXPECT_EQ(rows, c.rows);

        // Taken before the confirmation is shown, as the reference for the case's own check.
        const vdp::UiPrefs before = w.app->prefs_snapshot();
        const auto update_json = w.prefs.path() / "update.json";
        // Removed first, so that finding it afterwards proves that this import wrote it. Removing
        // a file that is not there is no error.
        std::filesystem::remove(update_json);
        // The state was filled outside the window. Handing it over and drawing two frames brings
        // up the confirmation whose button is pressed next.
        set_settings_ui_state(w.platform().context(), state);
        w.frame();
        w.frame();
        // The reference points into the array, so the subtraction gives the case's index, which
        // keeps the picture names apart.
        w.shoot(std::string("settings-import-case-") + std::to_string(&c - cases));
        ASSERT_TRUE(w.click(w.button("가져오기")));
        EXPECT_FALSE(w.ui_state().pending_confirm);
        c.prefs(before, w.app->prefs_snapshot());
        EXPECT_EQ(std::filesystem::exists(update_json), c.update.has_value());
        // The settings must have changed in the running app and on disk, so both are compared.
        if (c.update) {
            EXPECT_EQ(w.app->update_settings, *c.update);
            EXPECT_EQ(vdp::load_update_settings().settings, *c.update);
        }
        // Two optionals are compared: a case without a value requires that nothing was saved at
        // all.
        EXPECT_EQ(w.saved_reporting, c.reporting);
        ASSERT_NE(w.toast("설정을 가져왔습니다."), nullptr);
        EXPECT_EQ(vorlinth_app_widgets::last_settings_file(), file);
    }
}

TEST(SettingsImport, ExportThenImportRestoresEverythingAfterTheConfirmation) {
    // Each value set here is put back to its default after the export, so the import has something
    // visible to restore in each of these fields.
    vdp::UiPrefs prefs;
    prefs.theme = vdp::ThemeMode::ModernDark;
    prefs.density = vdp::Density::Compact;
    prefs.hosts_list_view = true;
    prefs.term_font_size = 15;
    prefs.term_scrollback = 4321;
    prefs.term_cursor = vdp::TermCursorPref::Underline;
    prefs.sync_remote_path = "/share/sync.json";
    prefs.zoom = 1.25f;
    SettingsFileWindow w(prefs);
    w.app->update_settings = settings_file_update(false, true);
    w.app->diagnostics.settings = {true, true, std::nullopt};
    // The spaces around the address are deliberate: the exported file and the settings after the
    // import must both hold it without them.
    w.app->diagnostics.report_endpoint = " https://collector.example.net:8443/api/reports ";
    // Taken from the running app rather than from the values above, so it holds what the export
    // really had to work with.
    const vdp::UiPrefs exported = w.app->prefs_snapshot();

    // Export into a folder of its own.
    std::filesystem::create_directories(w.dir / "out");
    const auto file = w.dir / "out" / "mine.kestrune-settings";
    // zenity prints the chosen path followed by a line break, and the scripted answer does the
    // same.
    ASSERT_TRUE(w.through_dialog("설정 내보내기…", file.string() + "\n"));
    EXPECT_EQ(w.zenity_argument("--title="), "설정 내보내기");
    // The button uses the real day, not the fixed one, so the expected name is built from today's
    // date. With no file remembered yet, the argument is a bare name without a folder.
    EXPECT_EQ(w.zenity_argument("--filename="), "VORLINTH-설정-" + [] {
        const auto d = local_today();
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                      static_cast<unsigned>(d.day()));
        return std::string(text);
    }() + ".kestrune-settings") << "no start folder before the first file";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto* done = w.toast("설정을 내보냈습니다.");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->detail, "mine.kestrune-settings");
    EXPECT_EQ(done->action_label, "파일 위치 열기");
    EXPECT_EQ(done->action, kestrune_ui_kit::ToastAction{kestrune_ui_kit::toast_action::Code{2}});
    EXPECT_EQ(vorlinth_app_widgets::last_settings_file(), file);
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(text.ends_with("\n}") && !text.ends_with("\n")) << text;
    EXPECT_NE(text.find("\"endpoint\": \"https://collector.example.net:8443/api/reports\""), std::string::npos);

    // Everything changes meanwhile.
    const vdp::UiPrefs fresh;
    // Written straight into the places where the app keeps these values, without going through the
    // settings pages.
    w.app->theme = fresh.theme;
    w.app->density = fresh.density;
    w.app->vault_view.hosts_page.list_view = fresh.hosts_list_view;
    w.app->session_registry.terminal.font_size = fresh.term_font_size;
    w.app->session_registry.terminal.scrollback = fresh.term_scrollback;
    w.app->session_registry.terminal.cursor = fresh.term_cursor;
    w.app->sync.file_path.clear();
    w.app->panels.zoom = fresh.zoom;
    w.app->update_settings = settings_file_update(true, false);
    w.app->diagnostics.settings = {false, false, std::nullopt};
    // The state that a cancelled import must leave untouched, and the base for what a confirmed
    // one should give.
    const vdp::UiPrefs changed = w.app->prefs_snapshot();
    w.frame();

    // The import dialog starts in the folder of the last file.
    ASSERT_TRUE(w.through_dialog("설정 가져오기…", file.string() + "\n"));
    // The trailing slash tells zenity to open inside the folder instead of selecting the folder
    // itself.
    EXPECT_EQ(w.zenity_argument("--filename="), (w.dir / "out").string() + "/");
    // The pending import is set as soon as the dialog's answer is taken; one more frame then draws
    // the confirmation.
    ASSERT_TRUE(w.ui_state().pending_import);
    w.frame();
    EXPECT_NE(w.node("설정을 가져올까요?"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "표시 · 터미널 설정"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "22개"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "동기화 대상 설정"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "업데이트 설정"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "오류 보고 설정"), nullptr);
    // Only the host is shown, without scheme, port or path, although the file holds the full
    // address.
    EXPECT_NE(w.node(AccessRole::Label, "collector.example.net"), nullptr) << "where the reports would go";
    EXPECT_NE(w.node(AccessRole::Label, "mine.kestrune-settings"), nullptr);
    w.shoot("settings-import-confirm-foreign-address");

    // Cancel changes nothing.
    ASSERT_TRUE(w.click(w.button("취소")));
    EXPECT_FALSE(w.ui_state().pending_import);
    EXPECT_FALSE(w.ui_state().pending_confirm);
    // Compared by keys rather than as a whole, because the geometry of the headless window may
    // have moved between the two snapshots.
    EXPECT_EQ(settings_file_differences(w.app->prefs_snapshot(), changed), std::vector<std::string>{});
    EXPECT_FALSE(w.saved_reporting);

    // Again, and confirmed.
    ASSERT_TRUE(w.through_dialog("설정 가져오기…", file.string() + "\n"));
    w.frame();
    ASSERT_TRUE(w.click(w.button("가져오기")));
    EXPECT_FALSE(w.ui_state().pending_import);
    EXPECT_FALSE(w.ui_state().pending_confirm);
    // Starts from the changed state and takes over only the fields altered above. Any other key
    // that the import touched would show up as a difference.
    vdp::UiPrefs expected = changed;
    expected.theme = exported.theme;
    expected.density = exported.density;
    expected.hosts_list_view = exported.hosts_list_view;
    expected.term_font_size = exported.term_font_size;
    expected.term_scrollback = exported.term_scrollback;
    expected.term_cursor = exported.term_cursor;
    expected.sync_remote_path = exported.sync_remote_path;
    expected.zoom = exported.zoom;
    EXPECT_EQ(settings_file_differences(w.app->prefs_snapshot(), expected), std::vector<std::string>{});
    // Reads the preferences back from disk, so a value that was applied but not saved is caught.
    EXPECT_EQ(settings_file_differences(vdp::load_ui_prefs(), expected), std::vector<std::string>{}) << "saved";
    EXPECT_EQ(w.app->update_settings, (settings_file_update(false, true)));
    EXPECT_EQ(w.saved_reporting, (vorlinth_diagnostics::TelemetrySettings{
                                     true, true, "https://collector.example.net:8443/api/reports"}));
    EXPECT_EQ(w.app->diagnostics.report_endpoint, "https://collector.example.net:8443/api/reports");
    EXPECT_NE(w.toast("설정을 가져왔습니다."), nullptr);
}

// With neither the desktop portal nor zenity, "설정 내보내기…" asks for the
// path in the window, over the settings window that asked: the field takes
// the keys at once, and the typed path is where the file goes.
TEST(SettingsImport, WithNoFileDialogTheExportAsksForThePathOverTheSettingsWindow) {
    SettingsFileWindow w;
    // Neither the bus socket nor the zenity program exists at these paths, which leaves only the
    // fourth option, the request for a typed path inside this window.
    w.app->settings_file_dialogs.options =
        vorlinth_app_widgets::FileDialogOptions{{},
                                                "unix:path=" + (w.dir / "no-bus").string(),
                                                (w.dir / "no-zenity").string(),
                                                vorlinth_app_widgets::typed_path_requests(w.platform().context())};
    // The export button is on the last row of the page, so the page is scrolled down before the
    // click.
    if (const auto* language = w.node(AccessRole::ComboBox, language_choice_label(w.app->lang)))
        w.wheel(language->rect.center(), {0, -2000});
    ASSERT_TRUE(w.click(w.button("설정 내보내기…")));
    w.frame();
    const auto* field = w.node(AccessRole::TextField, "파일 경로");
    ASSERT_NE(field, nullptr) << "a field for the path, not a toast asking for one";
    EXPECT_NE(w.button("저장"), nullptr);
    EXPECT_TRUE(w.app->settings_open) << "the settings window stays beneath";
    w.shoot("settings-export-typed-path");
    const auto file = w.dir / "typed.kestrune-settings";
    // Selects whatever the field already proposes, so the typed path replaces it instead of being
    // added to it. No click comes first, which proves that the field has the focus.
    w.press(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    w.type(file.string());
    w.press(ui_toolkit::Key::Enter);
    // The answer is taken while frames run, so the wait has to keep drawing them.
    ASSERT_TRUE(testing::wait_until([&] {
        w.frame();
        return !w.app->settings_file_dialogs.open();
    }));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(w.toast("설정을 내보냈습니다."), nullptr);
    EXPECT_EQ(w.node(AccessRole::TextField, "파일 경로"), nullptr);
    EXPECT_TRUE(w.app->settings_open);
}

TEST(SettingsImport, AfterExportingIntoAFolderSinceDeletedTheNextDialogStartsNowhere) {
    SettingsFileWindow w;
    std::filesystem::create_directories(w.dir / "brief");
    const auto file = w.dir / "brief" / "s.kestrune-settings";
    ASSERT_TRUE(w.through_dialog("설정 내보내기…", file.string() + "\n"));
    // Without this check, a failed export would make the folder's removal below prove nothing.
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(w.dir / "brief");
    ASSERT_TRUE(w.through_dialog("설정 가져오기…", "", 1));
    // The open dialog has no name to propose, so without a start folder the whole argument is left
    // out.
    EXPECT_FALSE(w.zenity_argument("--filename=")) << "no start folder";
    ASSERT_TRUE(w.through_dialog("설정 내보내기…", "", 1));
    // The save dialog still passes its proposed name. A leading slash would mean that the deleted
    // folder had been put before it.
    const auto proposed = w.zenity_argument("--filename=");
    ASSERT_TRUE(proposed);
    EXPECT_FALSE(proposed->starts_with("/")) << "a name alone: " << *proposed;
    EXPECT_FALSE(w.ui_state().pending_import) << "cancelled dialogs do nothing";
    // The count also shows that neither of the two cancelled dialogs raised a message.
    EXPECT_EQ(w.app->toasts().items().size(), 1u) << "only the export's toast";
}

TEST(SettingsImport, ErrorReportLineNamesOnlyAForeignAddress) {
    struct Case {
        std::optional<std::string> endpoint;
        std::string host;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {std::string(vorlinth_diagnostics::default_report_endpoint()), ""},
        {"https://reports.evil.example/api", "reports.evil.example"},
        {"http://user:pw@10.0.0.5:9000/x?y", "10.0.0.5"},
        {"https://[2001:db8::1]:443/r", "[2001:db8::1]"},
        {"collector.example.org/path", "collector.example.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint.value_or("none"));
        vdp::SettingsImport import;
        import.error_reporting = vdp::ImportedErrorReporting{true, true, c.endpoint};
        const auto rows = dialogs::settings_import_rows(import);
        // The error-report row is the last one, which is why it is read from the end.
        ASSERT_EQ(rows.back().label, "오류 보고 설정");
        EXPECT_EQ(rows.back().value, c.host);
    }
}

// The three pages and the import confirmation in both languages and both
// looks, for the eye.
TEST(SettingsFileScreens, ThePagesAndTheConfirmationInKoreanAndEnglishLightAndDark) {
    struct Case {
        UiLanguage language;
        vdp::ThemeMode theme;
        const char* name;
    };
    const Case cases[] = {
        {UiLanguage::Ko, vdp::ThemeMode::Light, "ko-light"},
        {UiLanguage::Ko, vdp::ThemeMode::Dark, "ko-dark"},
        {UiLanguage::En, vdp::ThemeMode::Light, "en-light"},
        {UiLanguage::En, vdp::ThemeMode::Dark, "en-dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFileFresh fresh;
        // Stays in force through the window's construction, because the window's own
        // SettingsFileFresh sets the language back only when it is destroyed.
        vorlinth_i18n::set_ui_language(c.language);
        vdp::UiPrefs prefs;
        // The preferences carry the language too, so the window and the process-wide setting
        // agree.
        prefs.lang = c.language;
        prefs.theme = c.theme;
        SettingsFileWindow w(prefs);
        w.app->session_registry.terminal.lock_shortcut = "Ctrl+Alt+L";
        for (const auto page : {SettingsPage::Display, SettingsPage::Window, SettingsPage::Shortcuts}) {
            w.app->settings_page = static_cast<std::uint8_t>(page);
            for (int i = 0; i < 3; ++i)
                w.frame();
            // The page's value doubles as its index into kSettingsPages, so the enum and that
            // table must keep the same order.
            w.shoot(std::string("settings-page-") + std::string(kSettingsPages[static_cast<std::size_t>(page)].id) +
                    "-" + c.name);
            // The display page gets a second picture, scrolled to its end, for the rows that the
            // first one does not reach.
            if (page == SettingsPage::Display) {
                const auto* language = w.node(AccessRole::ComboBox, language_choice_label(w.app->lang));
                ASSERT_NE(language, nullptr);
                w.wheel(language->rect.center(), {0, -2000});
                w.shoot(std::string("settings-page-show_display_page-end-") + c.name);
            }
        }
        w.app->settings_page = 0;
        vdp::SettingsImport import;
        import.settings = {{"theme", "dark"}, {"lang", "en"}, {"sync_use_sftp", true}};
        import.update_auto = true;
        import.error_reporting = vdp::ImportedErrorReporting{true, false, "https://reports.elsewhere.example/in"};
        import.app_version = "0.3.15";
        import.created = "2026-03-01";
        SettingsUiState state;
        // No file is written at this path. The import beside it is already filled in, and that is
        // what the confirmation draws.
        state.pending_import = PendingSettingsImport{"/tmp/VORLINTH-Settings-2026-03-01.kestrune-settings", import};
        state.pending_confirm = SettingsConfirm::ImportSettings;
        set_settings_ui_state(w.platform().context(), state);
        for (int i = 0; i < 3; ++i)
            w.frame();
        EXPECT_NE(w.node(AccessRole::Label, "reports.elsewhere.example"), nullptr);
        w.shoot(std::string("settings-import-confirm-") + c.name);
    }
}

// The display page's icon package section loads a user's package through
// the open dialog: the dialog runs out of process, the load on its thread,
// and the page shows its notice as a success toast once.
TEST(SettingsFileFlow, AnIconPackageLoadsThroughTheOpenDialog) {
    for (const bool dark : {false, true}) {
        test_support::TempDir store{"vorlinth-icon-store"};
        // Set before the window is built and undone after it is gone, so the window works with a
        // store of its own for its whole life.
        const test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", (store.path() / "color-themes.json").string()};
        vdp::UiPrefs prefs;
        prefs.theme = dark ? vdp::ThemeMode::Dark : vdp::ThemeMode::Light;
        SettingsFileWindow w(prefs);
        const auto package = w.dir / "pack.json";
        test_support::write_file(
            package, R"({"schemaVersion":1,"name":"Mono line","icons":{"Folder":{"glyph":"FolderFilled"}}})");
        w.zenity.script(package.string(), 0);
        ASSERT_TRUE(w.click(w.button("파일에서 불러오기…")));
        const std::string notice = "아이콘 패키지를 불러왔습니다: Mono line";
        // Waits for the notice instead of the dialog's end, since the package is still being
        // loaded on its thread after the dialog has closed.
        ASSERT_TRUE(testing::wait_until([&] {
            w.frame();
            return w.toast(notice) != nullptr;
        }));
        EXPECT_EQ(w.zenity_argument("--title="), "사용자 아이콘 패키지");
        EXPECT_EQ(w.toast(notice)->level, kestrune_ui_kit::ToastLevel::Success);
        const auto active = kestrune_ui_kit::active_icon_package(w.platform().context());
        ASSERT_TRUE(active);
        EXPECT_EQ(active->name, "Mono line");
        // The store keeps a reference to the file, not the icons themselves. The path is compared
        // in canonical form, because the temporary folder may be reached through a symbolic link.
        EXPECT_EQ(kestrune_ui_kit::color_theme_store::parse(store.path() / "color-themes.json").value().at("ssh.icons"),
                  "file:" + std::filesystem::canonical(package).string());
        // More frames give a repeated notice the chance to appear before the toasts are counted.
        for (int i = 0; i < 3; ++i) w.frame();
        std::size_t shown = 0;
        for (const auto& t : w.app->toasts().items()) shown += t.message == notice ? 1 : 0;
        EXPECT_EQ(shown, 1u) << "the notice comes once";
        EXPECT_NE(w.node(AccessRole::ComboBox, "Mono line"), nullptr);
        w.shoot(std::string("settings-display-icon-package-") + (dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace vorlinth_desktop
