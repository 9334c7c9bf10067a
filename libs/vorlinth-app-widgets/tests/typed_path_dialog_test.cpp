// Where neither the desktop portal nor zenity can show a file dialog, the
// path is asked for in the window: what a typed path names, the text the
// field starts with, the file dialog's fallback and the dialog itself,
// driven by the keyboard alone.
#include "vorlinth_app_widgets/typed_path_dialog.hpp"

#include <gtest/gtest.h>

#include "file_dialog_fakes.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/typed_path.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using std::filesystem::path;
using vorlinth_i18n::UiLanguage;

TEST(TypedPath, TildeAndRelativePathsAreTakenInTheHomeFolder) {
    struct Case {
        std::string_view typed;
        std::string_view home;
        // What the typed text becomes after trimming and replacing a leading "~"; a relative path
        // stays relative here.
        std::string expanded;
        // The path actually used: a relative one is joined to the home folder. "~other/a" is not
        // taken as another user's home but as an ordinary relative name, and blank text gives an
        // empty path rather than the home folder.
        path resolved;
    };
    const Case cases[] = {
        {"~", "/home/me", "/home/me", "/home/me"},
        {"  ~/hosts.csv ", "/home/me", "/home/me/hosts.csv", "/home/me/hosts.csv"},
        {"~/x", "/home/me/", "/home/me/x", "/home/me/x"},
        {"~/x", "/", "/x", "/x"},
        {"/tmp/a.csv", "/home/me", "/tmp/a.csv", "/tmp/a.csv"},
        // Never the program's working folder, which nobody sees.
        {"exports/a.csv", "/home/me", "exports/a.csv", "/home/me/exports/a.csv"},
        {"~other/a", "/home/me", "~other/a", "/home/me/~other/a"},
        // Without a home folder the text stays as typed.
        {"~/a", "", "~/a", "~/a"},
        {"   ", "/home/me", "", ""},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the loop runs the same two checks for each of
        // them.
        SCOPED_TRACE(std::string(c.typed) + " in " + std::string(c.home));
        EXPECT_EQ(expand_typed_home(c.typed, c.home), c.expanded);
        EXPECT_EQ(resolve_typed_path(c.typed, c.home), c.resolved);
    }
}

TEST(TypedPath, TheFieldStartsWhereTheDialogWouldHave) {
    test_support::TempDir start{"vorlinth-typed-path-start"};
    const std::string folder = start.path().string();
    struct Case {
        FileDialogRequest request;
        std::string home;
        std::string proposed;
    };
    // Only a save request keeps the file name. Opening "id_ed25519" proposes just its folder, and
    // picking a folder proposes the folder itself; both end in "/" so that a name can be typed
    // straight after. With neither a start nor a home folder the proposal is empty.
    Case cases[] = {
        {FileDialogRequest::open("호스트 가져오기…"), "/home/me", "/home/me/"},
        {FileDialogRequest::save("호스트 내보내기…").start_at(start.path() / "Vorlinth-hosts.csv"), "/home/me",
         folder + "/Vorlinth-hosts.csv"},
        // A bare name is proposed in the home folder.
        {FileDialogRequest::save("작업 공간 내보내기").start_at("workspace.json"), "/home/me/",
         "/home/me/workspace.json"},
        {FileDialogRequest::open("개인 키 파일").start_at(start.path() / "id_ed25519"), "/home/me", folder + "/"},
        {FileDialogRequest::pick_folder("폴더").start_at(start.path()), "/home/me", folder + "/"},
        {FileDialogRequest::open("열기"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.title());
        EXPECT_EQ(proposed_typed_path(c.request, c.home), c.proposed);
    }
}

TEST(TypedPath, TheCursorGoesWhereThePersonGoesOnTyping) {
    using ui_toolkit::TextCursor;
    // "/home/me/" has 9 characters, so both ends of the cursor stand at 9, after the slash, and
    // nothing is selected.
    EXPECT_EQ(typed_path_cursor(FileDialogKind::OpenFile, "/home/me/"), (TextCursor{9, 9}));
    EXPECT_EQ(typed_path_cursor(FileDialogKind::PickFolder, "/srv/"), (TextCursor{5, 5}));
    // The selection covers the name without its extension: it starts at 9, after the last "/", and
    // the 14 characters of "Vorlinth-hosts" end at 23, so typing leaves ".csv" in place.
    EXPECT_EQ(typed_path_cursor(FileDialogKind::SaveFile, "/home/me/Vorlinth-hosts.csv"), (TextCursor{9, 23}));
    // The dot in the folder "me.d" does not count as the start of an extension; the whole name
    // from 11 to 16 is selected.
    EXPECT_EQ(typed_path_cursor(FileDialogKind::SaveFile, "/home/me.d/notes"), (TextCursor{11, 16}));
    // A leading dot starts no extension either, so all of ".profile" is selected, from 9 to 17.
    EXPECT_EQ(typed_path_cursor(FileDialogKind::SaveFile, "/home/me/.profile"), (TextCursor{9, 17}));
    EXPECT_EQ(typed_path_cursor(FileDialogKind::SaveFile, "/home/me/"), (TextCursor{9, 9}));
}

// Options where neither a portal (a bus address where nothing listens) nor
// zenity (a program that is not there) can show a dialog.
FileDialogOptions no_system_dialog(const test_support::TempDir& dir, FileDialogOptions options = {}) {
    // Both paths lie in a temporary folder where the tests create neither file, so the result does
    // not depend on the desktop of the machine. Only these two options are replaced; the caller's
    // wake and typed_paths are kept.
    options.portal_bus_address = "unix:path=" + (dir / "no-bus").string();
    options.zenity = (dir / "no-zenity").string();
    return options;
}

TEST(TypedPathFallback, WithNeitherPickerTheWindowAsksAndItsAnswerIsTheDialogs) {
    test_support::TempDir dir{"vorlinth-typed-path"};
    file_dialog_fakes::WakeCounter wake;
    FileDialogOptions options = no_system_dialog(dir);
    options.wake = wake.callback();
    options.typed_paths = std::make_shared<TypedPathRequests>();
    const auto& requests = *options.typed_paths;

    auto open = FileDialogRequest::open("호스트 가져오기…").filter("CSV", {"csv"}).to_native(options);
    EXPECT_FALSE(open.poll()) << "it waits for the path instead of answering that no dialog could be shown";
    EXPECT_EQ(wake.count(), 1) << "the window is asked for a frame that shows the question";
    auto* asked = requests.waiting();
    ASSERT_NE(asked, nullptr);
    // The title loses the "…" that the request's text ends with.
    EXPECT_EQ(asked->title, "호스트 가져오기");
    EXPECT_EQ(asked->kind, FileDialogKind::OpenFile);

    // A later dialog waits behind the first.
    std::optional<FileDialog> save = FileDialogRequest::save("호스트 내보내기…").to_native(options);
    EXPECT_EQ(requests.waiting(), asked);
    asked->answer = std::optional<path>("/srv/hosts.csv");
    const auto answer = open.poll();
    ASSERT_TRUE(answer);
    // poll() hands over the typed path and takes the question off the list, which lets the save
    // dialog's question come to the front.
    EXPECT_EQ(answer->path, path("/srv/hosts.csv"));
    EXPECT_FALSE(answer->unavailable);

    // A cancelled question is a cancelled dialog.
    ASSERT_NE(requests.waiting(), nullptr);
    EXPECT_EQ(requests.waiting()->kind, FileDialogKind::SaveFile);
    // An empty path is still an answer: poll() then returns a result without a path, whereas for
    // an open question it returns nothing.
    requests.waiting()->answer = std::optional<path>();
    const auto cancelled = save->poll();
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->path);
    EXPECT_FALSE(cancelled->unavailable);

    // A dialog dropped while it asks takes its question with it.
    save = FileDialogRequest::save("호스트 내보내기…").to_native(options);
    ASSERT_NE(requests.waiting(), nullptr);
    // Destroying the dialog withdraws its question, so the window does not go on asking for an
    // answer that nobody would collect.
    save.reset();
    EXPECT_EQ(requests.waiting(), nullptr);
}

TEST(TypedPathFallback, EveryWindowKeepsItsOwnQuestions) {
    ui_toolkit::Context first, second;
    // The list belongs to the context and is the same one on each call. waking() puts that list
    // into the options, which is how a dialog's question reaches the code that draws it in the
    // same window.
    const auto kept = typed_path_requests(first);
    EXPECT_EQ(typed_path_requests(first), kept);
    EXPECT_NE(typed_path_requests(second), kept);
    EXPECT_EQ(FileDialogOptions::waking(first).typed_paths, kept);
}

// Sets the language for one scope. The setting is global, so the destructor puts Korean back even
// when an ASSERT leaves the test early; it does not restore whatever was set before.
struct TypedPathLanguage {
    explicit TypedPathLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~TypedPathLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

// A window whose frame starts `request` as its caller would (with no system
// dialog to be had), polls it and draws the question.
struct TypedPathWindow {
    test_support::TempDir dir{"vorlinth-typed-path-window"};
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    // Set by ask() and taken by the next frame, since the dialog's options need the context of a
    // running frame.
    std::optional<FileDialogRequest> request;
    std::optional<FileDialog> dialog;
    std::optional<FileDialogAnswer> answer;

    explicit TypedPathWindow(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        // The callback captures this, so the object must not be moved once it is built. Within a
        // frame the new dialog replaces the old one before the poll, and an answer given while
        // drawing is collected by the poll of the next frame.
        window = app->open_window({.title = "typed path", .size = {900, 600}}, [this](ui_toolkit::Ui& ui) {
            // The exchange empties the request, otherwise each later frame would start another
            // dialog.
            if (request)
                dialog = std::move(*std::exchange(request, std::nullopt))
                             .to_native(no_system_dialog(dir, FileDialogOptions::waking(ui.ctx())));
            // Polling stops at the first result, which stays in answer until ask() clears it.
            if (dialog && !answer) answer = dialog->poll();
            show_typed_path_dialog(ui);
        });
    }
    void ask(FileDialogRequest asked) {
        answer.reset();
        request = std::move(asked);
        frames();
    }
    void frames(int n = 4) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Pushes press and release together, then runs two frames: one can handle the key and the next
    // can poll the answer.
    void key(ui_toolkit::Key key, ui_toolkit::Modifiers modifiers = {}) {
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .modifiers = modifiers, .pressed = true});
        app->input(window)->push(ui_toolkit::KeyEvent{.key = key, .modifiers = modifiers, .pressed = false});
        frames(2);
    }
    void type(std::string text) {
        app->input(window)->push(ui_toolkit::TextEvent{std::move(text)});
        frames(2);
    }
    // Finds the first node with this label in the last frame's output. The role separates the text
    // field from other nodes with the same label. The pointer leads into that output, so look the
    // node up again after running frames.
    const ui_toolkit::AccessNode* node(std::string_view label,
                                       std::optional<ui_toolkit::AccessRole> role = std::nullopt) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label && (!role || n.role == *role)) return &n;
        return nullptr;
    }
    const TypedPathRequest* waiting() { return typed_path_requests(app->context())->waiting(); }
};

TEST(TypedPathDialog, TheFieldTakesTheKeysEnterOpensAndEscCancels) {
    test_support::TempDir home{"vorlinth-typed-path-home"};
    // HOME has to be set before the window asks, because the proposed path starts from it.
    const test_support::ScopedEnv home_env{"HOME", home.path().string()};
    TypedPathWindow w;
    w.ask(FileDialogRequest::open("호스트 가져오기…").filter("CSV", {"csv"}));
    ASSERT_NE(w.waiting(), nullptr);
    EXPECT_NE(w.node("호스트 가져오기"), nullptr) << "titled as the system's dialog would be";
    EXPECT_NE(w.node(file_dialog_unavailable_text()), nullptr) << "it says why no file dialog came";
    ASSERT_NE(w.node("파일 경로", ui_toolkit::AccessRole::TextField), nullptr);
    EXPECT_EQ(w.waiting()->path, home.path().string() + "/") << "it starts in the home folder";

    // The field has the focus from the start: the name is typed after the
    // folder, and Enter takes the path.
    w.type("hosts.csv");
    EXPECT_EQ(w.waiting()->path, home.path().string() + "/hosts.csv");
    w.key(ui_toolkit::Key::Enter);
    ASSERT_TRUE(w.answer);
    EXPECT_EQ(w.answer->path, home / "hosts.csv");
    EXPECT_EQ(w.waiting(), nullptr);
    w.frames();
    EXPECT_EQ(w.node("파일 경로", ui_toolkit::AccessRole::TextField), nullptr) << "the dialog is gone";

    // A save dialog proposes its file's name, whose stem what is typed
    // replaces; "저장" waits for a path; Esc cancels.
    w.ask(FileDialogRequest::save("호스트 내보내기…").start_at("Vorlinth-hosts.csv"));
    EXPECT_EQ(w.waiting()->path, home.path().string() + "/Vorlinth-hosts.csv");
    w.type("mine");
    // The stem "Vorlinth-hosts" was selected, so typing replaces it and keeps ".csv".
    EXPECT_EQ(w.waiting()->path, home.path().string() + "/mine.csv");
    // Selecting everything and deleting it empties the field, extension included.
    w.key(ui_toolkit::Key::A, ui_toolkit::Modifiers::with_ctrl());
    w.key(ui_toolkit::Key::Backspace);
    ASSERT_NE(w.node("저장"), nullptr);
    EXPECT_FALSE(w.node("저장")->enabled) << "nothing to save to yet";
    w.key(ui_toolkit::Key::Enter);
    EXPECT_FALSE(w.answer) << "Enter does nothing without a path";
    w.key(ui_toolkit::Key::Escape);
    ASSERT_TRUE(w.answer);
    EXPECT_FALSE(w.answer->path);
    EXPECT_FALSE(w.answer->unavailable);
}

TEST(TypedPathDialog, LooksRightInBothThemesAndLanguagesAtEveryScale) {
    test_support::TempDir home{"vorlinth-typed-path-home"};
    const test_support::ScopedEnv home_env{"HOME", home.path().string()};
    for (const bool dark : {false, true}) {
        for (const UiLanguage language : {UiLanguage::Ko, UiLanguage::En}) {
            // Declared before the window, so the window is destroyed first and the language
            // changes back only afterwards.
            const TypedPathLanguage scope(language);
            TypedPathWindow w(dark);
            w.ask(FileDialogRequest::save(vorlinth_i18n::translate_current("호스트 내보내기…"))
                      .start_at("Vorlinth-hosts.csv"));
            const std::string_view label = language == UiLanguage::Ko ? "파일 경로" : "File path";
            const auto* field = w.node(label, ui_toolkit::AccessRole::TextField);
            ASSERT_NE(field, nullptr) << label;
            const auto* note = w.node(file_dialog_unavailable_text());
            ASSERT_NE(note, nullptr);
            // Compares the lower edge of the note with the upper edge of the field, as y grows
            // downwards.
            EXPECT_LT(note->rect.max.y, field->rect.min.y) << "the reason stands above the field";
            EXPECT_LE(note->rect.max.x, field->rect.max.x + 1) << "wrapped within the dialog";
            const std::string name = std::string("typed-path-dialog-") + (dark ? "dark-" : "light-") +
                                     (language == UiLanguage::Ko ? "ko" : "en");
            for (const float scale : {1.0f, 1.5f, 2.0f}) {
                auto shot = w.app->screenshot(w.window, scale);
                ASSERT_TRUE(shot);
                // The scale is written times ten, 10, 15 or 20, which keeps a decimal point out of
                // the file name.
                test_shots::save_widget_shot(*shot, name + "-" + std::to_string(static_cast<int>(scale * 10)));
            }
            // Just closed: nothing of it is left.
            w.key(ui_toolkit::Key::Escape);
            // Runs further frames after Esc, so that the node list and the last picture come from
            // a frame drawn without the dialog.
            w.frames();
            EXPECT_EQ(w.node(label, ui_toolkit::AccessRole::TextField), nullptr);
            if (auto shot = w.app->screenshot(w.window, 1)) test_shots::save_widget_shot(*shot, name + "-closed");
        }
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
