/*
 * Checks the text shown for update progress and the ways a saved file is shown to the user: its
 * file address, a folder opener started as a program, and a call on the session bus with the
 * folder as fallback. The openers are small shell scripts that record their argument, and the
 * tests poll for that record because the programs run on their own.
 */
#include "vorlinth_app_widgets/file_reveal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "../../ui-toolkit/tests/fake_text.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_app_widgets {
namespace {

// The percentage is rounded and kept within 0 to 100: 0.004 is 0.4 percent and gives 0, 0.006 is
// 0.6 and gives 1. NaN gives 0.
TEST(UpdateProgressText, PercentRoundsAndClamps) {
    struct Case {
        float progress;
        std::uint32_t percent;
    };
    const Case cases[] = {{1.7F, 100}, {-0.2F, 0}, {0.004F, 0}, {0.006F, 1}, {0.5F, 50}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(update_percent(c.progress), c.percent) << c.progress;

    ui_toolkit::testing::Harness h;
    using vorlinth_i18n::UiLanguage;
    // With 1 in the first field the label shows the percentage, here 42.6 rounded to 43; with 0 or
    // 2 it names the version instead.
    EXPECT_EQ(update_progress_label(h.ctx, UiLanguage::Ko, "1.2.0", {1, 0.426F})->shown_text(), "받는 중 43%");
    EXPECT_EQ(update_progress_label(h.ctx, UiLanguage::Ko, "1.2.0", {0, 0.4F})->shown_text(), "새 버전 1.2.0");
    // A double negative: the version must be found in the label.
    EXPECT_EQ(update_progress_label(h.ctx, UiLanguage::En, "1.2.0", {2, 0.4F})->shown_text().find("1.2.0") ==
                  std::string::npos,
              false);
}

TEST(FileReveal, FileAddressKeepsSpacesAndNonAsciiNames) {
    // Slashes stay, and each byte of a UTF-8 character is escaped by itself, so 설 becomes
    // %EC%84%A4. An unescaped "#" would start a fragment and cut the path short.
    EXPECT_EQ(reveal::file_uri("/tmp/설정 백업/a b#1.json"),
              "file:///tmp/%EC%84%A4%EC%A0%95%20%EB%B0%B1%EC%97%85/a%20b%231.json");
}

TEST(FileReveal, FolderOpenerGetsTheFolderAsOneArgument) {
    test_support::TempDir dir;
    const auto record = dir / "record";
    const auto opener = dir / "fake-opener";
    // Records the argument count and the first argument. Writing to a temporary name and then
    // moving it means that once the record exists it is complete.
    test_support::write_file(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + record.string() +
                                         ".tmp\" && mv \"" + record.string() + ".tmp\" \"" + record.string() +
                                         "\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Spaces and "$(x)" would be split or expanded if the path went through a shell, so the exact
    // name in the record shows that it didn't.
    const auto folder = dir / "설정 백업 $(x)";
    ASSERT_TRUE(reveal::open_folder_with(opener.string(), folder));
    // Waits 500 times 20 ms, about ten seconds at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(test_support::read_file(record), "1|" + folder.string());
    EXPECT_FALSE(reveal::open_folder_with((dir / "missing").string(), folder));
}

// Polls for about ten seconds until the text turns up. The file may not exist at first, so that is
// tested before each read.
bool reveal_log_has(const std::filesystem::path& log, std::string_view text) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(log) && test_support::read_file(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// No file manager on the test's own session bus: the reveal's call is seen on
// the bus with the file's address, nobody answers, and the file's folder goes
// to xdg-open (a recording stand-in first on PATH).
TEST(FileReveal, AsksTheBusThenFallsBackToTheFolder) {
    auto& bus_session = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(bus_session.ok()) << bus_session.error();
    test_support::TempDir dir;
    const auto monitor_log = dir / "monitor.log";
    test_support::ChildProcess monitor({"dbus-monitor", "--session", "interface=org.freedesktop.FileManager1"},
                                       monitor_log);
    // The monitor's own name comes and goes once it has become a monitor.
    ASSERT_TRUE(reveal_log_has(monitor_log, "NameLost"));

    const auto record = dir / "opened";
    const auto bin = dir / "bin";
    std::filesystem::create_directories(bin);
    test_support::write_file(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.string() + ".tmp\" && mv \"" +
                                                   record.string() + ".tmp\" \"" + record.string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // Copied into a string because changing PATH can invalidate the pointer from getenv.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    test_support::ScopedEnv path("PATH", bin.string() + ":" + old_path);

    const std::filesystem::path file = "/tmp/설정 백업/a b.json";
    reveal::reveal_now(file);
    path.set(old_path);

    EXPECT_TRUE(reveal_log_has(monitor_log, "member=ShowItems"));
    EXPECT_TRUE(reveal_log_has(monitor_log, "string \"file:///tmp/%EC%84%A4%EC%A0%95%20%EB%B0%B1%EC%97%85/a%20b.json\""));
    ASSERT_TRUE(reveal_log_has(record, "/"));
    // The fallback passes the parent folder as a plain path, without the escaping used on the bus.
    EXPECT_EQ(test_support::read_file(record), "/tmp/설정 백업");
}

}  // namespace
}  // namespace vorlinth_app_widgets
