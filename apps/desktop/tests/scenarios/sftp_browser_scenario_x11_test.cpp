// The SFTP browser in the built program, through X input alone, against a
// test sshd that serves a folder: the page opened from its tab, the local
// pane moved to a folder by its typed path (Enter gives the keyboard back
// to the lists, where Ctrl+A selects every row), the saved host picked in
// the chooser; files uploaded from the local pane and downloaded from the
// remote one, each byte for byte, the job list at the page's foot leaving
// the rows where they were; then a file uploaded again over its
// earlier copy, once with "둘 다 두기" and once with "덮어쓰기" chosen for
// a name that is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace sftp_browser_scenario_x11_test {

using sftp_steps::click_changing;
using sftp_steps::click_selecting;
using sftp_steps::file_holds_exactly;
using sftp_steps::grown;
using sftp_steps::HeadlessSftpPage;
using sftp_steps::ink;

TEST(SftpBrowserScenarioOnX11, FilesGoUpAndDownByteForByteAndATakenNameIsKeptOrOverwrittenAsChosen) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(sftp_steps::kSftpServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    test_support::TempDir served_dir("vorlinth-sftp-scenario-served");
    const auto served = std::filesystem::canonical(served_dir.path());
    test_support::SshdServer sshd(sftp_steps::serving(served));

    testing::ScenarioOnX scenario("sftp-browser");
    auto& run = scenario.run;
    // The host is saved with the server's user key, and the server's own key
    // is trusted already: asking for either has scenarios of its own.
    std::filesystem::create_directories(run.data_folder());
    std::ofstream(run.data_folder() / "known_hosts")
        << "[127.0.0.1]:" << sshd.port() << ' ' << sshd.host_public_key() << '\n';
    {
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        const auto key = testing::sshd_user_key_authentication(sshd, service);
        const auto host = service.create_host_in_default_vault("files", "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
        ASSERT_TRUE(host) << host.error().message();
        ASSERT_TRUE(service.set_host_authentication(host->id.hyphenated(), key));
    }
    // What goes up: a short text and bytes of every value, larger than one
    // SFTP write; what comes down: bytes of every value too.
    const auto outbox = run.home / "outbox";
    std::filesystem::create_directories(outbox);
    const std::string note = "a note to send\n";
    const std::string blob = sftp_steps::binary_bytes(300 * 1024 + 17, 1);
    const std::string remote_blob = sftp_steps::binary_bytes(200 * 1024 + 5, 2);
    test_support::write_file(outbox / "a.txt", note);
    test_support::write_file(outbox / "b.bin", blob);
    test_support::write_file(served / "remote.bin", remote_blob);
    // The headless pages' local folder: the same names, their downloads
    // kept away from the program's folder.
    const auto mirror = run.home / "mirror";
    std::filesystem::create_directories(mirror);
    test_support::write_file(mirror / "a.txt", note);
    test_support::write_file(mirror / "b.bin", note);
    run.ui_json_extra = R"(, "sftp_tab_visible": true)";

    // Where the page's widgets lie before a session.
    const auto sftp_tab = testing::headless_place([](testing::FrameWindow& w) { w.app->sftp_tab_visible = true; },
                                                  [](const testing::FrameWindow& w) { return w.node("SFTP"); });
    std::optional<ui_toolkit::Rect> title, host_button, local_field, local_note, local_blob;
    {
        HeadlessSftpPage page(run.data_file(), mirror);
        title = page.place([&] { return page.w.node(ui_toolkit::AccessRole::Label, "SFTP"); });
        host_button = page.place([&] { return page.w.button("files"); });
        local_field = page.place([&] { return page.w.field("로컬 폴더"); });
        local_note = page.row("a.txt", true);
        local_blob = page.row("b.bin", true);
    }
    ASSERT_TRUE(sftp_tab && title && host_button && local_field && local_note && local_blob);

    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    // The tab shows the page: its title and the chooser's host are drawn
    // (the hosts screen has nothing where the title is).
    ASSERT_TRUE(scenario.click_until(sftp_tab, [&](const ui_toolkit::Image& shot) {
        return ink(shot, *title) > 20 && ink(shot, *host_button) > 20;
    })) << "the SFTP tab opens its page\n"
        << scenario.log();
    // The field holds the folder the program started in: all of it is
    // replaced by the typed path.
    ASSERT_TRUE(scenario.type_into(local_field, "")) << scenario.log();
    ASSERT_TRUE(x.chord('a') && x.type(outbox.string() + "\n"));
    // Its two files fill the first two rows and nothing is below them (the
    // folder the program started in has many more).
    const auto third_row = local_blob->translate({0, local_blob->height()});
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return ink(shot, *local_note) > 20 && ink(shot, *local_blob) > 20 && ink(shot, third_row) == 0;
    })) << "the typed folder is listed";
    scenario.shoot("local-folder");
    // Enter gave the keyboard back to the lists: Ctrl+A now selects every
    // row of the local pane, not the field's text.
    ASSERT_TRUE(x.chord('a'));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return sftp_steps::row_selected(shot, *local_note) && sftp_steps::row_selected(shot, *local_blob);
    })) << "Ctrl+A selects all the local rows\n"
        << scenario.log();
    scenario.shoot("local-all-selected");

    x.click(static_cast<int>(host_button->center().x), static_cast<int>(host_button->center().y));
    ASSERT_TRUE(sshd.wait_for_log("Accepted publickey for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << "\n"
        << scenario.log();
    std::optional<ui_toolkit::Rect> remote_row;
    {
        HeadlessSftpPage page(run.data_file(), mirror);
        ASSERT_TRUE(page.connect("files"));
        remote_row = page.row("remote.bin", false);
    }
    ASSERT_TRUE(remote_row);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return ink(shot, *remote_row) > 20; }))
        << "the server's folder is listed\n"
        << scenario.log();
    scenario.shoot("connected");

    // Where the local rows and "업로드" lie after `jobs` transfers.
    struct LocalPlaces {
        std::optional<ui_toolkit::Rect> note, blob, upload;
    };
    const auto local_places = [&](std::size_t jobs) {
        LocalPlaces p;
        HeadlessSftpPage page(run.data_file(), mirror);
        EXPECT_TRUE(page.connect("files") && page.finish_jobs(jobs, "remote.bin"));
        p.note = page.row("a.txt", true);
        p.blob = page.row("b.bin", true);
        EXPECT_TRUE(page.select("a.txt", true));
        p.upload = page.button("업로드", true);
        return p;
    };
    // Selects a local row and clicks "업로드" once: its effect is the file
    // on the server, however slow.
    const auto upload_row = [&](const std::optional<ui_toolkit::Rect>& row, const LocalPlaces& at) {
        ASSERT_TRUE(row && at.upload);
        ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return ink(shot, *row) > 20; }));
        ASSERT_TRUE(click_selecting(scenario, row)) << "the row is selected\n" << scenario.log();
        x.click(static_cast<int>(at.upload->center().x), static_cast<int>(at.upload->center().y));
    };

    const auto before_any = local_places(0);
    upload_row(before_any.note, before_any);
    EXPECT_TRUE(testing::wait_until([&] { return file_holds_exactly(served / "a.txt", note); }))
        << "a.txt arrives whole\n"
        << scenario.log();
    const auto after_one = local_places(1);
    // The job list comes at the page's foot: the rows stay where the click
    // found them.
    ASSERT_TRUE(after_one.note && after_one.blob);
    EXPECT_EQ(after_one.note->min.y, before_any.note->min.y) << "the local rows did not move down";
    EXPECT_EQ(after_one.blob->min.y, before_any.blob->min.y);
    upload_row(after_one.blob, after_one);
    EXPECT_TRUE(testing::wait_until([&] { return file_holds_exactly(served / "b.bin", blob); }))
        << "b.bin arrives whole\n"
        << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(sftp_steps::newest_job_done)) << "the queue's newest job finishes";
    scenario.shoot("uploaded");

    // Down: the remote rows moved when the uploads were listed; where they
    // are now comes from a fresh headless page.
    std::optional<ui_toolkit::Rect> remote_blob_row, download;
    {
        HeadlessSftpPage page(run.data_file(), mirror);
        ASSERT_TRUE(page.connect("files"));
        ASSERT_TRUE(page.row("a.txt", false) && page.row("b.bin", false));
        ASSERT_TRUE(page.finish_jobs(2, "remote.bin"));
        remote_blob_row = page.row("remote.bin", false);
        ASSERT_TRUE(page.select("remote.bin", false));
        download = page.button("다운로드", false);
    }
    ASSERT_TRUE(remote_blob_row && download);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return ink(shot, *remote_blob_row) > 20; }));
    ASSERT_TRUE(click_selecting(scenario, remote_blob_row)) << scenario.log();
    x.click(static_cast<int>(download->center().x), static_cast<int>(download->center().y));
    EXPECT_TRUE(testing::wait_until([&] { return file_holds_exactly(outbox / "remote.bin", remote_blob); }))
        << "remote.bin comes down whole\n"
        << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(sftp_steps::newest_job_done)) << "the queue's newest job finishes";
    scenario.shoot("downloaded");

    // A taken name: the page's choice for it decides. "둘 다 두기" keeps the
    // server's copy and puts the new one beside it; "덮어쓰기" replaces it.
    const std::string changed = "the note, changed\n";
    test_support::write_file(outbox / "a.txt", changed);
    std::optional<ui_toolkit::Rect> policy, keep_both, overwrite;
    {
        HeadlessSftpPage page(run.data_file(), mirror);
        ASSERT_TRUE(page.connect("files"));
        ASSERT_TRUE(page.row("remote.bin", false));
        policy = page.place([&] { return page.w.node(ui_toolkit::AccessRole::ComboBox, "덮어쓰기"); });
        ASSERT_TRUE(policy && page.w.click(page.w.node(ui_toolkit::AccessRole::ComboBox, "덮어쓰기")));
        // The open list's entries; the box itself is not one of them.
        keep_both = page.place([&] { return page.w.node(ui_toolkit::AccessRole::ListItem, "둘 다 두기"); });
        overwrite = page.place([&] { return page.w.node(ui_toolkit::AccessRole::ListItem, "덮어쓰기"); });
    }
    ASSERT_TRUE(policy && keep_both && overwrite);
    const auto choose = [&](const std::optional<ui_toolkit::Rect>& entry, const char* what) {
        ASSERT_TRUE(click_changing(scenario, policy, grown(*entry, 0))) << "the choices open\n" << scenario.log();
        scenario.shoot(std::string("choices-") + what);
        ASSERT_TRUE(click_changing(scenario, entry, grown(*policy, 0))) << what << " is chosen\n" << scenario.log();
    };

    choose(keep_both, "keep-both");
    const auto after_three = local_places(3);
    upload_row(after_three.note, after_three);
    EXPECT_TRUE(testing::wait_until([&] { return file_holds_exactly(served / "a (1).txt", changed); }))
        << "the new copy is kept beside the old\n"
        << scenario.log();
    EXPECT_TRUE(file_holds_exactly(served / "a.txt", note)) << "and the old one is as it was";
    EXPECT_TRUE(run.wait_for_shot(sftp_steps::newest_job_done)) << "the queue's newest job finishes";
    scenario.shoot("kept-both");

    choose(overwrite, "overwrite");
    // Away from the note's row first: it is still selected from the upload.
    const auto after_four = local_places(4);
    ASSERT_TRUE(after_four.blob);
    ASSERT_TRUE(click_selecting(scenario, after_four.blob)) << scenario.log();
    upload_row(after_four.note, after_four);
    EXPECT_TRUE(testing::wait_until([&] { return file_holds_exactly(served / "a.txt", changed); }))
        << "the server's copy is replaced\n"
        << scenario.log();
    EXPECT_TRUE(file_holds_exactly(served / "a (1).txt", changed));
    EXPECT_TRUE(run.wait_for_shot(sftp_steps::newest_job_done)) << "the queue's newest job finishes";
    scenario.shoot("overwritten");
}

}  // namespace sftp_browser_scenario_x11_test
}  // namespace vorlinth_desktop
