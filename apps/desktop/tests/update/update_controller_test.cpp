// The update controller's state machine against a scripted transport, a
// recording host and a clock the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "flock_holder.hpp"
#include "kestrune_update/prompt_texts.hpp"
#include "update_controller_fixture.hpp"
#include "vorlinth_desktop/update/update_dialog_flow.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;
using update_testing::ControllerSuite;

// Moves an UpdateController through checks, offers, downloads, installs and close requests from
// another copy, and compares its state after each move. A test scripts the next release list,
// triggers the controller, and lets step or step_after_worker take in what a worker produced. The
// gates of web_ and host_ stop a worker at a known point so that the state in between can be read;
// a gate must be held before the call that starts its worker. now_ is the clock the controller
// sees, so a day passes by adding to it. One test stands apart and covers the shortening of
// release notes.
class UpdateControllerSteps : public ControllerSuite {};

TEST(UpdateControllerKinds, TheMoreImportantKindWins) {
    // Strongest first: the kind with the lower index has to win. Manual (1) against Automatic (2)
    // gives Manual.
    const CheckKind order[] = {CheckKind::ShowOrCheck, CheckKind::Manual, CheckKind::Automatic,
                               CheckKind::RecheckBeforeInstall};
    // All 16 pairs are tried, so the answer is also shown not to depend on the argument order, and
    // a kind against itself gives itself.
    for (std::size_t i = 0; i < std::size(order); ++i)
        for (std::size_t j = 0; j < std::size(order); ++j)
            EXPECT_EQ(more_important_check(order[i], order[j]), order[std::min(i, j)]) << i << " " << j;
}

TEST_F(UpdateControllerSteps, AManualRequestUpgradesARunningAutomaticCheckAndARecheckDoesNot) {
    // Held before the controller is made, because a controller with automatic checks starts one at
    // once. The check then stays pending while further requests come in.
    web_->list_gate.hold();
    web_->answer_list(list_of({}));
    auto c = controller(true);
    EXPECT_EQ(c.pending_check(), CheckKind::Automatic) << "asked for at once";
    EXPECT_EQ(c.last_check_started(), now_);
    EXPECT_TRUE(c.check_now(wakes_));
    EXPECT_EQ(c.pending_check(), CheckKind::Manual);
    // The request is accepted although it changes nothing: a check is already running, and the
    // recheck ranks below Manual.
    EXPECT_TRUE(c.request_check(CheckKind::RecheckBeforeInstall, wakes_));
    EXPECT_EQ(c.pending_check(), CheckKind::Manual);
    EXPECT_EQ(c.update_status().kind, UpdateStatus::Kind::Checking);

    web_->list_gate.release();
    const auto report = step_after_worker(c);
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->user_asked) << "the user's check, not the automatic one";
    // There are two levels here: the outer value says that the check succeeded, the empty inner
    // one that it found no newer release.
    EXPECT_EQ(report->result, (ku::CheckFinished{std::optional<ku::ReleaseInfo>()}));
    EXPECT_EQ(c.update_status().kind, UpdateStatus::Kind::UpToDate);
    // All three requests were served by the one fetch that was already running.
    EXPECT_EQ(web_->list_fetches(), 1);
}

TEST_F(UpdateControllerSteps, TheDailyCheckComesAfterAWholeDayAndStopsWhenSwitchedOff) {
    web_->answer_list(list_of({}));
    auto c = controller(true);
    // The day is counted from the start of the check, so this moment is kept before the clock
    // moves.
    const auto started = now_;
    const auto first = step_after_worker(c);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->user_asked);

    // 86,399.999 seconds, one millisecond short of a day.
    now_ = started + std::chrono::seconds(86'399) + std::chrono::milliseconds(999);
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_EQ(c.pending_check(), std::nullopt) << "not yet a whole day";

    // Exactly 86,400 seconds is already due, so the limit itself counts as a whole day.
    now_ = started + std::chrono::seconds(86'400);
    web_->answer_list(list_of({}));
    // Held, so the step that starts the check cannot also find it done: on
    // a busy machine the worker may finish before that step polls.
    web_->list_gate.hold();
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_EQ(c.pending_check(), CheckKind::Automatic);
    EXPECT_EQ(c.last_check_started(), now_);
    web_->list_gate.release();
    (void)step_after_worker(c);

    c.set_auto_check(false);
    // Three days would be long overdue, so the switch alone explains why no check starts.
    now_ += std::chrono::hours(24 * 3);
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_EQ(c.pending_check(), std::nullopt) << "switched off";
    // The first check and the one after a day; the last step added none.
    EXPECT_EQ(web_->list_fetches(), 2);
}

TEST_F(UpdateControllerSteps, AnAutomaticFindAfterAnAnnouncementReportsAndLeavesTheState) {
    auto c = controller(false);
    offer(c, {"0.3.16"});
    EXPECT_TRUE(c.announced());
    // Later clears the offer from the state, yet the controller still remembers that it announced
    // one. That memory is what keeps the next automatic find quiet.
    c.later();
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));

    c.set_auto_check(true);
    // A full day after the check behind the offer, which makes an automatic one due.
    now_ += std::chrono::hours(24);
    web_->answer_list(list_of({"0.3.16", "0.3.17"}));
    web_->list_gate.hold();  // as above: the starting step must not find it done
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    web_->list_gate.release();
    const auto report = step_after_worker(c);
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->user_asked);
    // Both levels are asserted before the version is read through them: the check succeeded and it
    // found a release.
    ASSERT_TRUE(report->result.result && *report->result.result);
    EXPECT_EQ((*report->result.result)->version, (ku::ReleaseVersion{0, 3, 17}));
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state())) << "not put in front of the user again";
    // The find is kept outside the state: available() and the status move on to 0.3.17 while the
    // state stays idle.
    ASSERT_TRUE(c.available().has_value());
    EXPECT_EQ(c.available()->version, (ku::ReleaseVersion{0, 3, 17}));
    EXPECT_EQ(c.update_status().kind, UpdateStatus::Kind::Available);
}

// Available, install: a recheck, then the download, which holds after its
// first progress report of `first_report` bytes.
class UpdateControllerDownload : public ControllerSuite {
protected:
    // The first report and the gate are set before install, because the step that takes in the
    // recheck starts the download in the same call. Set any later, the worker could run past the
    // point where it should wait.
    void start_download(UpdateController& c, std::uint64_t first_report) {
        offer(c, {"0.3.16"});
        web_->report_first(first_report);
        web_->download_gate.hold();
        // The recheck finds the same version again, so the download is of the release that was
        // offered.
        web_->answer_list(list_of({"0.3.16"}));
        c.install(wakes_);
        // The state is already downloading while the recheck is still pending, so the two have to
        // be told apart by pending_check().
        ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(c.state()));
        EXPECT_EQ(c.pending_check(), CheckKind::RecheckBeforeInstall);
        EXPECT_EQ(c.download_percent(), 0u) << "nothing of this download yet";
        EXPECT_EQ(step_after_worker(c), std::nullopt) << "a recheck reports nothing";
        ASSERT_TRUE(std::holds_alternative<UpdateDownloading>(c.state()));
        EXPECT_EQ(c.pending_check(), std::nullopt);
    }
    // Waits until the download worker has reported its first bytes.
    bool wait_for_progress(UpdateController& c) {
        // This uses the real clock and not now_, because the worker runs in real time and the test
        // does not move now_ while it waits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            // A missing fraction counts as zero, so the loop goes on until the worker has reported
            // some bytes.
            if (c.download_fraction().value_or(0) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(UpdateControllerDownload, ProgressOfMoreBytesThanDeclaredIsWholeInPercentAndAsItIsInTheFraction) {
    auto c = controller(false);
    start_download(c, 150);
    ASSERT_TRUE(wait_for_progress(c));
    // 150 bytes reported of 100 declared: the percent is capped at 100 while the fraction stays
    // 1.5.
    ASSERT_EQ(c.session()->download_total(), 100u);
    EXPECT_EQ(c.download_percent(), 100u);
    EXPECT_FLOAT_EQ(*c.download_fraction(), 1.5f);
    web_->download_gate.release();
    (void)step_after_worker(c);
}

TEST_F(UpdateControllerDownload, NoAutomaticCheckWhileDownloadingOrInstallingAndLaterKeepsAnInstall) {
    auto c = controller(false);
    start_download(c, 1);
    c.set_auto_check(true);
    // Two days make an automatic check overdue, so it is the running download that holds it back.
    now_ += std::chrono::hours(48);
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_EQ(c.pending_check(), std::nullopt) << "downloading";

    // The step that takes in the finished download starts the install, so its gate has to be held
    // before the download is let go.
    host_->plan_gate.hold();
    web_->download_gate.release();
    (void)step_after_worker(c);
    ASSERT_TRUE(std::holds_alternative<UpdateInstalling>(c.state()));
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_EQ(c.pending_check(), std::nullopt) << "installing";
    // A copy, because state() gives access to the controller's own value, which later() could
    // change before the comparison.
    const UpdateState before = c.state();
    c.later();
    EXPECT_EQ(c.state(), before) << "an install that runs is not called off";

    host_->plan_gate.release();
    (void)step_after_worker(c);
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_TRUE(c.take_exit_requested());
    EXPECT_EQ(host_->relaunched(), std::vector<std::string>{"/usr/bin/vorlinth"});
    const auto plans = host_->plans();
    // One plan and one relaunch: nothing was installed or started twice.
    ASSERT_EQ(plans.size(), 1u);
    const auto* command = std::get_if<ku::InstallPlan::Command>(&plans[0].step);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->program, "/usr/bin/pkexec") << "by its path, never looked up on PATH";
}

TEST_F(UpdateControllerDownload, AFailedRelaunchFailsTheRelease) {
    // The install itself goes through and just the start of the new program fails, which separates
    // this case from a refused install.
    host_->relaunch_answer = std::unexpected(std::string("no such program"));
    auto c = controller(false);
    start_download(c, 1);
    web_->download_gate.release();
    (void)step_after_worker(c);  // downloaded: the install starts
    (void)step_after_worker(c);  // installed: the relaunch fails
    // The pointer leads into the controller's state, so it holds only as long as no further call
    // changes that state.
    const auto* failed = std::get_if<UpdateFailed>(&c.state());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error, ku::UpdateError::install_failed("restart failed: no such program"));
    EXPECT_EQ(failed->release.version, (ku::ReleaseVersion{0, 3, 16}));
    // With the install done there is no downloaded file to offer, and without a running successor
    // the program must not exit.
    EXPECT_EQ(failed->downloaded_file, std::nullopt);
    EXPECT_FALSE(c.exit_requested());
}

TEST_F(UpdateControllerDownload, AWorkerThatVanishesDuringADownloadFailsIt) {
    web_->vanish_in_download();
    auto c = controller(false);
    start_download(c, 1);
    web_->download_gate.release();
    // A worker that ends without a result still has to wake the GUI, or this wait would fail
    // before the state could be looked at.
    EXPECT_EQ(step_after_worker(c), std::nullopt);
    const auto* failed = std::get_if<UpdateFailed>(&c.state());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error, ku::UpdateError::io("worker stopped"));
    EXPECT_EQ(failed->release.version, (ku::ReleaseVersion{0, 3, 16}));
}

// Another copy's install asks this one to close: the request and its lock
// are the test's, the answers the controller's.
class UpdateControllerCloseRequests : public ControllerSuite {
protected:
    // The folder, its owner-only permissions and the held lock are in place before a test makes
    // its controller, so the first step already meets an install in progress.
    void SetUp() override {
        std::filesystem::create_directories(work_dir());
        std::filesystem::permissions(work_dir(), std::filesystem::perms::owner_all);
        // A child process holds the lock, standing in for the other copy that is installing.
        holder_ = flock_holder::hold_flock(work_dir() / ".update-install.lock", dir_.path() / "held");
    }
    // The answers are files beside this one, named by adding to its path: a process id and .ack to
    // agree, .cancel to refuse.
    std::filesystem::path request_path() const { return work_dir() / "progress-0.3.16.json.close-request.json"; }
    // With commit false the request asks whether this copy may be closed; with true it tells the
    // copy to close now. Both are written to the same path, so the second replaces the first.
    void write_request(bool commit) const {
        // The expiry is 300 seconds ahead on the system clock, not on now_. The targets map this
        // test's own process id to an instance name, which addresses the request to the controller
        // under test. Token and instance come back in the answer.
        const nlohmann::json request = {
            {"token", "0123456789abcdef0123456789abcdef"},
            {"expires", std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                                .count() +
                            300},
            {"exe", "/usr/bin/vorlinth"},
            {"version", "0.3.16"},
            {"targets", {{std::to_string(::getpid()), "instance-1"}}},
            {"commit", commit}};
        test_support::write_file(request_path(), request.dump());
    }

    // Kept as a member so that the lock stays held until the fixture is torn down.
    std::unique_ptr<test_support::ChildProcess> holder_;
};

// The dialog asks what the other copy's request asks, whatever the release
// would call itself.
TEST_F(UpdateControllerCloseRequests, APendingRequestNamesTheDialogsTitleAndInstallButton) {
    auto c = controller(false);
    write_request(false);
    // The request is read within the step itself, so there is no worker to wait for.
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    const auto* offered = std::get_if<UpdateAvailable>(&c.state());
    ASSERT_NE(offered, nullptr);
    const auto english = ku::update_prompt_texts("en");
    // The language passed here must match the prompt texts fetched above, since the title and the
    // first button are compared with them.
    const auto texts = update_dialog_texts(c, offered->release, vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(texts.title, english.close_title);
    EXPECT_EQ(texts.install, english.close_agree);
    EXPECT_EQ(texts.later, "Later");
}

TEST_F(UpdateControllerCloseRequests, AgreeingWritesTheAckAndTheCommitAsksToExit) {
    auto c = controller(false);
    write_request(false);
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    const auto* offered = std::get_if<UpdateAvailable>(&c.state());
    ASSERT_NE(offered, nullptr);
    // The request names just a version, so the offer is a release made from that version and not
    // one from a release list.
    EXPECT_EQ(offered->release, release_of_version({0, 3, 16}));
    const auto english = ku::update_prompt_texts("en");
    EXPECT_EQ(c.prompt_texts(), (UpdatePromptPair{std::string(english.close_title), std::string(english.close_agree)}));
    EXPECT_TRUE(c.can_install(offered->release));

    // While a close request is pending, install starts no recheck or download. It writes the
    // agreement and goes back to idle.
    c.install(wakes_);
    // The process id in the name lets several copies agree side by side, and the content repeats
    // the token and the instance of the request.
    EXPECT_EQ(test_support::read_file(request_path().string() + "." + std::to_string(::getpid()) + ".ack"),
              "0123456789abcdef0123456789abcdef:instance-1");
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_FALSE(c.exit_requested()) << "not before every copy agreed";

    // The same request again, now with commit set: this is what turns the agreement into an exit.
    write_request(true);
    EXPECT_EQ(c.step(wakes_), std::nullopt);
    EXPECT_TRUE(c.take_exit_requested());
    EXPECT_EQ(c.close_request(), std::nullopt);
}

TEST_F(UpdateControllerCloseRequests, LaterRefusesTheRequestAndReturnsToIdle) {
    auto c = controller(false);
    write_request(false);
    (void)c.step(wakes_);
    ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(c.state()));
    c.later();
    // Unlike the ack, the refusal has no process id in its name, so there is one such file per
    // request whichever copy refuses.
    EXPECT_EQ(test_support::read_file(request_path().string() + ".cancel"),
              "0123456789abcdef0123456789abcdef:instance-1");
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state()));
    EXPECT_EQ(c.close_request(), std::nullopt);
    (void)c.step(wakes_);
    EXPECT_TRUE(std::holds_alternative<UpdateIdle>(c.state())) << "a known request is not taken up again";
}

TEST(UpdateReleaseNotes, SummariesKeepEightPlainLinesOfAtMostSixHundredCharacters) {
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += "line " + std::to_string(i) + "\n";
    std::string eight;
    // The line break after the eighth line must not count as a ninth line, or the summary would
    // end in …. The carriage returns go as well.
    for (int i = 1; i <= 8; ++i) eight += "line " + std::to_string(i) + "\r\n";
    // 590 and 10 characters make exactly 600 with line breaks not counted, so both lines stay and
    // the x after them becomes …. In the last row 3 Korean letters and 597 others are also 600
    // characters, though 606 bytes, and nothing is cut.
    const std::string long_line(590, 'a');
    const struct {
        const char* why;
        std::string notes;
        std::string summary;
    } cases[] = {
        {"20 lines", twenty, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n…"},
        {"exactly 8", eight, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8"},
        {"headings and lists", "## **Fixes**\n\n<!-- hidden -->\n* first\n-  second  \nplain **bold** text",
         "Fixes\n• first\n• second\nplain bold text"},
        {"600 characters", long_line + "\n" + "0123456789" + "\n" + "x", long_line + "\n0123456789\n…"},
        {"characters, not bytes", "가나다\n" + std::string(597, 'b'),
         "가나다\n" + std::string(597, 'b')},
    };
    for (const auto& c : cases) EXPECT_EQ(release_notes_summary(c.notes), c.summary) << c.why;
}

}  // namespace
}  // namespace vorlinth_desktop
