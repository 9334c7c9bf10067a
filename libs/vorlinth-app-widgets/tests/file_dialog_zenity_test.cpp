/*
 * Drives the native file dialog with a fake zenity on PATH and checks what it passes to the
 * program and what it makes of the result. A test scripts the fake's output and exit code first,
 * then turns a FileDialogRequest into a dialog with to_native, waits for the wake-up and polls for
 * the answer. The script has to be set before to_native, since that call starts the program. Other
 * tests drop a dialog that is still open, route the wake-up through a UI context, and name a
 * program that does not exist.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>

#include "file_dialog_fakes.hpp"
#include "test_support/scoped_env.hpp"

namespace vorlinth_app_widgets {
namespace {

using file_dialog_fakes::FakeZenity;
using file_dialog_fakes::WakeCounter;

// The fake is found on PATH, as the real one would be; no portal answers
// (a bus address where nothing listens).
class ZenityFileDialogTest : public ::testing::Test {
protected:
    // Names zenity without a folder, so the lookup goes through PATH and path_ decides which
    // program runs.
    FileDialogOptions options() {
        return {wake_.callback(), "unix:path=" + (zenity_.folder() / "no-bus").string(), "zenity"};
    }

    // Waits for the wake-up, then polls as the next frame would.
    std::optional<FileDialogAnswer> answer_of(FileDialog& dialog) {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // method has to return one.
        EXPECT_TRUE(wake_.wait());
        return dialog.poll();
    }

    // Puts the folder in front, so the fake hides an installed zenity while other programs are
    // still found: "/usr/bin" becomes "<folder>:/usr/bin".
    static std::string path_after(const std::filesystem::path& folder) {
        const char* path = std::getenv("PATH");
        return folder.string() + ":" + (path ? path : "");
    }

    // The order of these members matters: path_ calls zenity_.folder() in its initializer, so the
    // fake has to exist by then, and it outlives path_ on destruction.
    FakeZenity zenity_;
    WakeCounter wake_;
    const test_support::ScopedEnv path_{"PATH", path_after(zenity_.folder())};
};

// The cases fix how a request is rewritten. A closing "…" leaves the title but three ASCII dots
// stay; a title with leading dashes is joined by "=" so it can't be read as an option; a start
// folder gains a closing slash; "|" in a filter name becomes a space because it separates name
// from patterns; and the extension "bad ext" is dropped, as a space separates patterns.
TEST_F(ZenityFileDialogTest, ArgumentsCarryTheRequestAsIs) {
    test_support::TempDir start("vorlinth-zenity-start");
    const std::string folder = start.path().string();
    struct Case {
        FileDialogRequest request;
        std::vector<std::string> expected;
    };
    Case cases[] = {
        {FileDialogRequest::open("호스트 가져오기…").filter("CSV", {"csv"}),
         {"--file-selection", "--title=호스트 가져오기", "--file-filter=CSV | *.csv"}},
        {FileDialogRequest::save("호스트 내보내기…")
             .filter("CSV", {"csv"})
             .start_at(start.path() / "Vorlinth-hosts.csv"),
         {"--file-selection", "--title=호스트 내보내기", "--save", "--confirm-overwrite",
          "--filename=" + folder + "/Vorlinth-hosts.csv", "--file-filter=CSV | *.csv"}},
        {FileDialogRequest::save("--Export...").start_at("workspace.json"),
         {"--file-selection", "--title=--Export...", "--save", "--confirm-overwrite", "--filename=workspace.json"}},
        {FileDialogRequest::pick_folder("폴더 고르기…").start_at(start.path()),
         {"--file-selection", "--title=폴더 고르기", "--directory", "--filename=" + folder + "/"}},
        {FileDialogRequest::open("설정 가져오기")
             .filter("설정 파일", {"kestrune-settings", "json"})
             .filter("a|b", {"*", "bad ext"}),
         {"--file-selection", "--title=설정 가져오기", "--file-filter=설정 파일 | *.kestrune-settings *.json",
          "--file-filter=a b | *"}},
    };
    // The loop variable isn't const because each request is moved into its dialog, so a case can
    // be used once.
    for (auto& c : cases) {
        // Empty output with exit code 1 counts as a cancel, which ends the dialog without a path;
        // just the arguments matter here.
        zenity_.script("", 1);
        auto dialog = std::move(c.request).to_native(options());
        const auto answer = answer_of(dialog);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->path);
        EXPECT_EQ(zenity_.arguments(), c.expected);
    }
}

// One closing newline is cut and no more, so a name that itself ends in a newline survives, and
// bytes that aren't UTF-8 pass unchanged. A nonzero exit code outweighs printed text.
TEST_F(ZenityFileDialogTest, AnswerIsThePrintedPathOrNone) {
    struct Case {
        std::string printed;
        int exit_code;
        std::optional<std::filesystem::path> path;
    } const cases[] = {
        {"/home/me/hosts.csv\n", 0, "/home/me/hosts.csv"},
        {"/home/me/two words.json\n", 0, "/home/me/two words.json"},
        {"/home/me/ends-in-newline\n\n", 0, "/home/me/ends-in-newline\n"},
        {"/home/me/\xff.json\n", 0, "/home/me/\xff.json"},
        {"", 1, std::nullopt},                  // cancelled
        {"/home/me/x.csv\n", 1, std::nullopt},  // cancelled whatever it printed
        {"", 0, std::nullopt},                  // nothing chosen
        {"", 255, std::nullopt},                // no display to show it on
    };
    for (const auto& c : cases) {
        zenity_.script(c.printed, c.exit_code);
        auto dialog = FileDialogRequest::open("열기").to_native(options());
        const auto answer = answer_of(dialog);
        ASSERT_TRUE(answer) << c.printed;
        EXPECT_EQ(answer->path, c.path) << c.printed;
        // Even exit code 255 isn't "unavailable": the program did start and end.
        EXPECT_FALSE(answer->unavailable) << "zenity answered: " << c.printed;
        // The answer stays once given.
        EXPECT_EQ(dialog.poll()->path, c.path);
    }
}

TEST_F(ZenityFileDialogTest, PollingNeverWaitsAndDroppingEndsTheDialog) {
    zenity_.script("/never\n", 0, /*hold=*/true);
    std::optional<FileDialog> dialog = FileDialogRequest::open("열기").to_native(options());
    // The pid must be positive, since kill() takes zero and negative values as process groups.
    const pid_t pid = zenity_.wait_started();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(dialog->poll());
    // Signal 0 delivers nothing and just tests whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0);
    dialog.reset();
    // Ended and reaped by the time the handle is gone.
    EXPECT_EQ(::kill(pid, 0), -1);
    // An ended child that nobody has waited for would still be found by kill(), so ESRCH shows it
    // was reaped too.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(wake_.count(), 0);
}

TEST_F(ZenityFileDialogTest, AnAnswerAsksTheWindowForAFrame) {
    ui_toolkit::Context ctx;
    auto& repaint = ctx.repaint();
    WakeCounter frame_loop;
    repaint.set_waker(frame_loop.callback());
    auto options = FileDialogOptions::waking(ctx);
    // The local variable hides the fixture's method, hence this->. Just the bus address is
    // replaced; the wake callback stays the one that waking() made, which is what this test is
    // about.
    options.portal_bus_address = this->options().portal_bus_address;
    zenity_.script("/home/me/a.json\n", 0);
    auto dialog = FileDialogRequest::open("열기").to_native(options);
    ASSERT_TRUE(frame_loop.wait());
    // The deadline shows that a repaint was requested, beyond the loop being woken.
    EXPECT_TRUE(repaint.deadline());
    const auto answer = dialog.poll();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, std::filesystem::path("/home/me/a.json"));
}

TEST_F(ZenityFileDialogTest, NeitherPortalNorZenityAnswersNoneAtOnce) {
    auto options = this->options();
    // A full path to a file that isn't there, so no zenity elsewhere on PATH can step in.
    options.zenity = (zenity_.folder() / "missing-zenity").string();
    auto dialog = FileDialogRequest::save("저장…").start_at("a.json").to_native(options);
    // Polled without waiting for a wake-up: the answer has to be ready when to_native returns.
    const auto answer = dialog.poll();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->path);
    EXPECT_TRUE(answer->unavailable) << "told apart from a cancel, so the caller can say why";
}

}  // namespace
}  // namespace vorlinth_app_widgets
