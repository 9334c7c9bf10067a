// The SFTP screen's transfers against a worker's handle that nobody serves:
// what each drop, selection and retry sends, with which targets and policy,
// and what a refusal or a missing session shows; then the activity line and
// the job list that show them, drawn headless.
#include "vorlinth_desktop/sftp/sftp_transfers.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "ui_toolkit/style.hpp"
#include "dialog_harness.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_transfer_queue.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"

namespace vorlinth_desktop {
namespace {

namespace requests = vorlinth_sessions::sftp_requests;

// The name is the local path's last part, joined to the folder with exactly one separator, so
// "/home/u/" and "/home/u" give the same target. A "." folder yields the bare name. The byte \xff
// is not valid UTF-8 and comes out as the replacement character U+FFFD, while valid text such as 한
// passes unchanged. A path that ends in a separator names no file and gives nullopt.
TEST(SftpTransferTargets, AnUploadGoesIntoTheRemoteFolderUnderItsName) {
    struct Case {
        const char* folder;
        const char* local;
        std::optional<std::string> remote;
    };
    const Case cases[] = {
        {"/home/u/", "/tmp/drop/a.txt", "/home/u/a.txt"},
        {"/home/u", "/tmp/drop/a.txt", "/home/u/a.txt"},
        {"/", "/tmp/drop/a.txt", "/a.txt"},
        {".", "/tmp/drop/a.txt", "a.txt"},
        {"/srv", "/tmp/drop/with space 한.txt", "/srv/with space 한.txt"},
        {"/srv", "/tmp/drop/\xff.bin", "/srv/\xEF\xBF\xBD.bin"},
        {"/srv", "/tmp/drop/", std::nullopt},
        {"/srv", "/", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sftp_upload_target(c.folder, c.local), c.remote) << c.folder << " + " << c.local;
}

// Only the last part of the remote path counts, so "logs/a b.txt" loses its folder. The names "."
// and ".." give nullopt like an empty one: joined to the local folder they would mean that folder
// or its parent, not a file inside it.
TEST(SftpTransferTargets, ADownloadGoesIntoTheLocalFolderUnderTheLastNameOfItsPath) {
    const std::filesystem::path folder = "/home/me/Downloads";
    struct Case {
        const char* remote;
        std::optional<std::filesystem::path> local;
    };
    const Case cases[] = {
        {"/var/log/syslog", folder / "syslog"},
        {"syslog", folder / "syslog"},
        {"logs/a b.txt", folder / "a b.txt"},
        {"/var/log/", std::nullopt},
        {"/var/..", std::nullopt},
        {"/var/.", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sftp_download_target(folder, c.remote), c.local) << c.remote;
}

// An app whose SFTP screen holds a handle of a worker that never runs: the
// requests stay queued where the test can read them.
struct SftpTransferScene {
    // Declared before the app, so it is destroyed after it.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    // A reference into the app, so it has to be declared after app and is valid only while app
    // lives.
    SftpState& state = app->sftp;
    // Holding the worker's ends keeps the other side of the session in existence, though nothing
    // here reads from it.
    std::optional<vorlinth_sessions::SftpWorkerEnds> worker{};
    // The destructor body runs before any member is destroyed, so the app shuts down while the
    // worker's ends and the preferences folder still exist.
    ~SftpTransferScene() { app->shutdown(); }

    // Gives the screen a live handle and the folder uploads go to. The remote list's entries are
    // set separately by the tests that need them.
    void connect(std::string remote_folder) {
        auto [handle, ends] = vorlinth_sessions::make_sftp_session();
        state.link.handle.emplace(std::move(handle));
        worker.emplace(std::move(ends));
        state.remote_folder = std::move(remote_folder);
    }
    // Reads through the handle, so connect must have run first. It is a reference to the live
    // list: a later send or retry changes what it shows.
    const std::vector<vorlinth_sessions::SharedTransfer>& sent() const { return state.link.handle->transfers; }
    // Queues previews until the queue refuses one.
    void fill_queue() {
        // The loop is bounded by one more than the capacity. A queue that never refused would
        // leave the count at capacity + 1 and fail the check below instead of looping forever.
        // Previews take up queue places but are not transfers, so sent() does not list them.
        std::size_t queued = 0;
        while (queued <= vorlinth_sessions::kSftpRequestQueueCapacity &&
               vorlinth_sessions::send_sftp_request(*state.link.handle, requests::Preview{"x"}))
            ++queued;
        EXPECT_LE(queued, vorlinth_sessions::kSftpRequestQueueCapacity);
    }
};

TEST(SftpTransferDrops, WithoutASessionTheDropIsRefusedWithAMessageAndNothingElse) {
    SftpTransferScene scene;
    // The empty drop goes first, while no message has been set yet; after the refusal below,
    // silence could no longer be told from an old message.
    upload_dropped_files(*scene.app, {});
    EXPECT_FALSE(scene.app->status_message) << "no paths: nothing to say";
    upload_dropped_files(*scene.app, {"/tmp/drop/a.txt", "/tmp/drop/b.txt"});
    EXPECT_EQ(scene.app->status_message, "파일을 놓기 전에 SFTP 를 연결하세요");
    EXPECT_TRUE(scene.app->status_is_error);
    EXPECT_EQ(scene.state.unfinished_jobs, 0u);
}

// The conflict policy is read from the screen's state and copied into each request, and every
// accepted upload adds one to unfinished_jobs. The skipped path adds nothing and shows no message.
TEST(SftpTransferDrops, EachDroppedFileIsOneUploadWithTheChosenPolicy) {
    SftpTransferScene scene;
    scene.connect("/home/u/");
    scene.state.conflict = vorlinth_sftp::ConflictPolicy::KeepBoth;
    // The middle path ends in a separator, so it has no file name. It sits between two good ones
    // to show that the files after it are still sent.
    upload_dropped_files(*scene.app, {"/tmp/drop/a.txt", "/tmp/drop/", "/tmp/b.txt"});
    ASSERT_EQ(scene.sent().size(), 2u) << "a path without a name is skipped";
    const std::pair<const char*, const char*> expected[] = {{"/tmp/drop/a.txt", "/home/u/a.txt"},
                                                            {"/tmp/b.txt", "/home/u/b.txt"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& upload = std::get<requests::Upload>(scene.sent()[i]->request());
        EXPECT_EQ(upload.local, expected[i].first);
        EXPECT_EQ(upload.remote, expected[i].second);
        EXPECT_EQ(upload.conflict, vorlinth_sftp::ConflictPolicy::KeepBoth);
    }
    EXPECT_EQ(scene.state.unfinished_jobs, 2u);
    EXPECT_FALSE(scene.app->status_message);
}

// A refused upload must leave no trace of a job: it is neither listed among the transfers nor
// counted as unfinished, since no worker would ever finish it.
TEST(SftpTransferDrops, AFullQueueRefusesEveryFileAndTellsIt) {
    SftpTransferScene scene;
    scene.connect("/");
    scene.fill_queue();
    upload_dropped_files(*scene.app, {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"});
    EXPECT_TRUE(scene.sent().empty());
    EXPECT_EQ(scene.state.unfinished_jobs, 0u);
    EXPECT_EQ(scene.app->status_message, vorlinth_sessions::sftp_queue_full_text());
    EXPECT_TRUE(scene.app->status_is_error);
}

// Unlike a drop, which asks the user to connect, the selection and retry actions stay silent
// without a session.
TEST(SftpTransferSelections, WithoutASessionNothingIsSentOrShown) {
    SftpTransferScene scene;
    // A file is really selected here, so the silence of the upload comes from the missing session
    // and not from an empty selection.
    scene.state.local_list().set_entries("/tmp", {{.name = "a.txt", .path = "/tmp/a.txt", .is_file = true}});
    scene.state.local_list().select_key("/tmp/a.txt");
    upload_sftp_selection(*scene.app);
    download_sftp_selection(*scene.app);
    // A fresh id, which belongs to no job.
    retry_sftp_job(*scene.app, vorlinth_domain::Uuid::new_v4());
    EXPECT_FALSE(scene.app->status_message);
    EXPECT_EQ(scene.state.unfinished_jobs, 0u);
}

// The uploads' folder and the remote list's folder differ on purpose. The upload lands in
// remote_folder ("/srv/in"), while the download's source is the selected entry's own path
// ("/var/log/syslog") and its target is local_folder plus that name.
TEST(SftpTransferSelections, TheSelectedFilesGoBothWaysAndFoldersStay) {
    SftpTransferScene scene;
    scene.connect("/srv/in");
    scene.state.local_folder = "/home/me";
    scene.state.conflict = vorlinth_sftp::ConflictPolicy::FailIfExists;
    SftpFileList& local = scene.state.local_list();
    local.set_entries("/home/me", {{.name = "a.txt", .path = "/home/me/a.txt", .is_file = true}});
    local.select_key("/home/me/a.txt");
    SftpFileList& remote = scene.state.remote_list();
    remote.set_entries("/var/log", {{.name = "old", .path = "/var/log/old", .is_dir = true},
                                    {.name = "syslog", .path = "/var/log/syslog", .is_file = true}});
    // The folder is selected alone first, so an empty request list proves that it is skipped
    // rather than sent along with a file.
    remote.select_key("/var/log/old");
    download_sftp_selection(*scene.app);
    EXPECT_TRUE(scene.sent().empty()) << "a folder is no transfer target";
    remote.select_key("/var/log/syslog");
    upload_sftp_selection(*scene.app);
    download_sftp_selection(*scene.app);
    // The requests are listed in the order they were sent: the upload is at 0 and the download at
    // 1.
    ASSERT_EQ(scene.sent().size(), 2u);
    const auto& upload = std::get<requests::Upload>(scene.sent()[0]->request());
    EXPECT_EQ(upload.local, "/home/me/a.txt");
    EXPECT_EQ(upload.remote, "/srv/in/a.txt");
    EXPECT_EQ(upload.conflict, vorlinth_sftp::ConflictPolicy::FailIfExists);
    const auto& download = std::get<requests::Download>(scene.sent()[1]->request());
    EXPECT_EQ(download.remote, "/var/log/syslog");
    EXPECT_EQ(download.local, std::filesystem::path("/home/me/syslog"));
    EXPECT_EQ(scene.state.unfinished_jobs, 2u);
}

// A retry makes a new record under the old id and puts it in the old one's place, so the list does
// not grow and the id keeps naming the job.
TEST(SftpTransferRetries, AFailedJobIsQueuedAgainUnderItsIdAndARefusalIsTold) {
    SftpTransferScene scene;
    scene.connect("/srv");
    upload_dropped_files(*scene.app, {"/tmp/a.txt"});
    ASSERT_EQ(scene.sent().size(), 1u);
    // A copy of the shared pointer, not a reference into the list. It keeps the old record alive
    // after the retry replaces it, so comparing the two pointers below is meaningful.
    const auto first = scene.sent()[0];
    // No worker runs, so the test sets the outcome itself.
    first->set_status(vorlinth_sessions::transfer_status::Failed{"gone"});
    retry_sftp_job(*scene.app, first->id());
    ASSERT_EQ(scene.sent().size(), 1u) << "the old record is replaced";
    EXPECT_EQ(scene.sent()[0]->id(), first->id());
    EXPECT_NE(scene.sent()[0], first);
    EXPECT_FALSE(scene.app->status_message);

    // A cancelled job can be retried as well, so the refusal below is due to the full queue and
    // not to the job's state.
    scene.sent()[0]->set_status(vorlinth_sessions::transfer_status::Cancelled{});
    scene.fill_queue();
    // The first record's id still finds the job, because its replacement carries the same id.
    retry_sftp_job(*scene.app, first->id());
    EXPECT_EQ(scene.app->status_message, vorlinth_sessions::sftp_queue_full_text());
    EXPECT_TRUE(scene.app->status_is_error);
}

// An upload and a remote copy name their destination, a download its source. A total of 0 means
// unknown: the text shows "?" and there is no fraction. In the last case 3000 bytes are 2.93 KiB,
// shown as 2.9, and 3000 / 2048 = 1.46 is held to 1.0, so progress past the expected size never
// overfills the bar.
TEST(SftpTransferActivity, TheLineTellsTheKindPathAndSizesAndAnUnknownTotal) {
    using vorlinth_sftp::TransferKind;
    struct Case {
        vorlinth_sftp::TransferState transfer;
        std::string text;
        std::optional<float> fraction;
    };
    const Case cases[] = {
        {{TransferKind::Upload, "/tmp/a.txt", "/srv/a.txt", 0, 0}, "올리는 중 /srv/a.txt · 0 B / ?", std::nullopt},
        {{TransferKind::Download, "/var/log/syslog", "/home/me/syslog", 512, 1024},
         "내려받는 중 /var/log/syslog · 512 B / 1.0 KiB", 0.5f},
        {{TransferKind::RemoteCopy, "/a", "/b", 3000, 2048}, "복사하는 중 /b · 2.9 KiB / 2.0 KiB", 1.0f},
    };
    for (const Case& c : cases) {
        const TransferActivity activity = transfer_activity(c.transfer);
        EXPECT_EQ(activity.text, c.text);
        EXPECT_EQ(activity.fraction, c.fraction) << c.text;
    }
}

// The chip counts the jobs besides the running one: 3 unfinished give 2 waiting. It needs a width
// of at least 240, so 239.5 hides it. The count is unsigned, so 0 has its own case: taking one
// away would wrap to a huge number.
TEST(SftpTransferActivity, TheWaitingChipCountsTheOthersFromTwoJobsInAWideEnoughLine) {
    struct Case {
        std::uint64_t unfinished;
        float width;
        std::optional<std::string> chip;
    };
    const Case cases[] = {{1, 600, std::nullopt}, {2, 240, "대기 1건"}, {3, 240, "대기 2건"},
                          {3, 239.5f, std::nullopt}, {0, 600, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(transfer_waiting_chip(c.unfinished, c.width), c.chip) << c.unfinished << " at " << c.width;
}

// Either kind of slash separates, and the last one of any kind wins, so "C:\\Users/me\\c.txt"
// splits before c.txt. The separator itself belongs to neither part. Without one the folder is
// empty; with one at the end the name is.
TEST(SftpTransferRows, ThePathSplitsIntoNameAndFolderAtTheLastSeparator) {
    struct Case {
        const char* path;
        TransferJobName parts;
    };
    const Case cases[] = {
        {"/srv/logs/a.txt", {"a.txt", "/srv/logs"}},
        {"C:\\Users\\me\\b.txt", {"b.txt", "C:\\Users\\me"}},
        {"C:\\Users/me\\c.txt", {"c.txt", "C:\\Users/me"}},
        {"plain.txt", {"plain.txt", ""}},
        {"/srv/dir/", {"", "/srv/dir"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transfer_job_name(c.path), c.parts) << c.path;
}

// A row is 34 high from a width of 540 and 60 below it. A failure message adds 18 to either: 34 +
// 18 = 52 and 60 + 18 = 78. A failure with an empty message adds nothing, as there is no text to
// draw.
TEST(SftpTransferRows, HeightsFollowTheWidthAndAFailureMessage) {
    namespace st = vorlinth_sessions::transfer_status;
    struct Case {
        float width;
        vorlinth_sessions::TransferStatus state;
        float height;
    };
    const Case cases[] = {
        {800, st::Running{}, 34},       {800, st::Failed{"refused"}, 52}, {800, st::Failed{""}, 34},
        {540, st::Queued{}, 34},        {539, st::Queued{}, 60},          {539, st::Failed{"refused"}, 78},
        {300, st::Cancelled{}, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transfer_job_row_height(c.width, c.state), c.height) << c.width << " " << c.state.index();
}

// Jobs in every state, oldest first, drawn by the list in a headless window.
struct SftpJobListWindow {
    vorlinth_ssh::CancellationToken session;
    // The tests pick jobs by index: 0 done, 1 failed, 2 cancelled, 3 running, 4 queued. Adding a
    // job anywhere but at the end shifts these.
    std::vector<vorlinth_sessions::SharedTransfer> jobs;
    // While empty, the activity line is not drawn. The draw callback reads it on each frame, so a
    // test can set it later and draw again.
    std::optional<std::uint64_t> unfinished_for_line{};
    std::optional<vorlinth_domain::Uuid> retried{};
    std::vector<vorlinth_domain::Uuid> retries_asked{};  // every retry, in order
    // Declared last so that it is destroyed first: its draw callback uses the members above.
    testing::DialogWindow window;

    SftpJobListWindow(ui_toolkit::Vec2 size, bool dark) : window(size) {
        namespace st = vorlinth_sessions::transfer_status;
        // The style is changed as a copy and has to be set back on the context to take effect,
        // before the first frame is drawn.
        auto style = ui_toolkit::style(window.app->context());
        style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
        ui_toolkit::set_style(window.app->context(), style);
        const auto add = [&](vorlinth_sessions::SftpRequest request, vorlinth_sessions::TransferStatus state) {
            jobs.push_back(vorlinth_sessions::SftpTransfer::create(std::move(request), session,
                                                                   vorlinth_domain::Uuid::new_v4()));
            jobs.back()->set_status(std::move(state));
        };
        add(requests::Upload{.local = "/home/me/done.txt", .remote = "/srv/done.txt"}, st::Done{});
        add(requests::Download{.remote = "/var/log/syslog", .local = "/home/me/syslog"},
            st::Failed{"permission denied: /var/log/syslog"});
        add(requests::Upload{.local = "/home/me/photos/cancelled.jpg", .remote = "/srv/cancelled.jpg"},
            st::Cancelled{});
        add(requests::Upload{.local = "/home/me/big.iso", .remote = "/srv/big.iso"}, st::Running{});
        // Only the running job gets progress. The activity line dereferences this progress, so it
        // must be set before that line is drawn.
        jobs.back()->set_progress({.source = "/home/me/big.iso", .destination = "/srv/big.iso",
                                   .bytes_done = 3 << 20, .bytes_total = 8 << 20});
        add(requests::Upload{.local = "/home/me/queued.txt", .remote = "/srv/queued.txt"}, st::Queued{});
        // The callback captures this, so the object must stay where it was built and not be copied
        // or moved.
        window.draw = [this](ui_toolkit::Ui& ui) {
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            ui.child(ui.screen_rect().expand(-12), ui.make_id("queue"), [&](ui_toolkit::Ui& page) {
                page.set_spacing(8);
                if (unfinished_for_line)
                    transfer_activity_line(page, *jobs[3]->snapshot().progress, *unfinished_for_line);
                // The list reports at most one retry per frame, so the ids are also collected over
                // the frames; retried alone would keep just the latest.
                if (auto retry = transfer_job_list(page, jobs, palette)) {
                    retried = retry;
                    retries_asked.push_back(*retry);
                }
            });
        };
        // Draws once here, so that the tests find labels and positions as soon as the window is
        // built.
        window.frames();
    }
    // Returns the nodes in the order of the output, which the tests rely on as newest row first.
    // The pointers lead into the window's last output, so use them before drawing another frame.
    std::vector<const ui_toolkit::AccessNode*> all(std::string_view label) const {
        std::vector<const ui_toolkit::AccessNode*> found;
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.label == label) found.push_back(&n);
        return found;
    }
};

TEST(SftpTransferQueue, RowsAreNewestFirstWithTheirButtonsInEveryState) {
    for (const bool dark : {false, true}) {
        // Less the margin of 12 on each side, the page is 976 or 476 wide, one on either side of
        // the 540 where rows change their height.
        for (const float width : {1000.0f, 500.0f}) {
            SftpJobListWindow w({width, 420}, dark);
            SCOPED_TRACE(width);
            // The words follow the jobs from oldest to newest, so each label must lie higher than
            // the one before it; the huge start value lets the first one pass.
            const char* words[] = {"완료", "실패", "취소됨", "전송 중", "대기 중"};
            float previous = 1e9f;
            for (const char* word : words) {
                const auto* label = w.window.node(word);
                ASSERT_NE(label, nullptr) << word;
                EXPECT_LT(label->rect.min.y, previous) << word << " is drawn above the older job";
                previous = label->rect.min.y;
            }
            EXPECT_EQ(w.all("취소").size(), 2u) << "the queued and the running job";
            EXPECT_EQ(w.all("재시도").size(), 2u) << "the failed and the cancelled job";
            EXPECT_NE(w.window.node("permission denied: /var/log/syslog"), nullptr);
            const std::string look = std::string(width > 600 ? "wide" : "narrow") + (dark ? "-dark" : "-light");
            w.window.shoot("sftp-transfer-queue-" + look);
            vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
            w.window.frames();
            EXPECT_NE(w.window.node(vorlinth_i18n::translate_current("재시도")), nullptr);
            w.window.shoot("sftp-transfer-queue-en-" + look);
            // The language is set outside the window and would carry over: the next round looks
            // for the Korean labels again.
            vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
        }
    }
}

// Each job has its own token, so cancelling the queued one leaves the running one alone, and no
// retry is reported.
TEST(SftpTransferQueue, CancelFiresTheTokenOfAnUnfinishedJobOnly) {
    SftpJobListWindow w({1000, 420}, false);
    const auto cancels = w.all("취소");
    ASSERT_EQ(cancels.size(), 2u);
    // The first drawn is the newest: the queued job.
    ASSERT_TRUE(w.window.click_node(cancels.front()));
    EXPECT_TRUE(w.jobs[4]->cancel().is_cancelled());
    EXPECT_FALSE(w.jobs[3]->cancel().is_cancelled());
    EXPECT_FALSE(w.retried);
}

// Clicks that reach the window together (a quick hand, a remote desktop)
// are taken a frame each: each retries the row it landed on, once.
TEST(SftpTransferQueue, TwoRetryClicksArrivingTogetherRetryEachRowOnce) {
    SftpJobListWindow w({1000, 420}, false);
    const auto retries = w.all("재시도");
    ASSERT_EQ(retries.size(), 2u);
    // Both clicks are pushed straight into the input before any frame is drawn, which is what
    // makes them arrive together.
    auto* input = w.window.app->input(w.window.window);
    for (const auto* button : retries) {
        const auto at = button->rect.center();
        input->push(ui_toolkit::PointerMoved{at});
        input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
        input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
    }
    // One frame more than there are clicks, so a click that was taken twice would show up as an
    // extra id.
    w.window.frames(3);
    // Newest first: the cancelled job's row, then the failed one's.
    EXPECT_EQ(w.retries_asked, (std::vector<vorlinth_domain::Uuid>{w.jobs[2]->id(), w.jobs[1]->id()}));
}

TEST(SftpTransferQueue, TheActivityLineShowsTheWaitingChipAboveTheList) {
    for (const bool dark : {false, true}) {
        SftpJobListWindow w({1000, 520}, dark);
        // Three unfinished jobs, the running one included, make a chip of two.
        w.unfinished_for_line = 3;
        // The constructor's frames were drawn without the line, so the window has to be drawn
        // again before its nodes can be found.
        w.window.frames();
        const auto* chip = w.window.node("대기 2건");
        ASSERT_NE(chip, nullptr);
        const auto* line = w.window.node("올리는 중 /srv/big.iso · 3.0 MiB / 8.0 MiB");
        ASSERT_NE(line, nullptr);
        EXPECT_LT(line->rect.max.x, chip->rect.min.x);
        // The queued job is the newest and so the top row; being above it means being above the
        // whole list.
        EXPECT_LT(chip->rect.max.y, w.window.node("대기 중")->rect.min.y) << "the line above the list";
        w.window.shoot(std::string("sftp-transfer-activity-") + (dark ? "dark" : "light"));
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        w.window.frames();
        EXPECT_NE(w.window.node(vorlinth_i18n::translate_fmt(vorlinth_i18n::UiLanguage::En, "대기 {0}건", 2)), nullptr);
        w.window.shoot(std::string("sftp-transfer-activity-en-") + (dark ? "dark" : "light"));
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
