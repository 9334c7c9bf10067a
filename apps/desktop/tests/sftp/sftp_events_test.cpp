// The worker's events as the screen takes them in, fed through the
// worker's own queue and session handle: listings of their generation,
// reveals after a change, transfer results, prompts and the connection's end.
#include "vorlinth_desktop/sftp/sftp_events.hpp"

#include <gtest/gtest.h>

#include "vorlinth_sessions/queue.hpp"

namespace vorlinth_desktop {
namespace {

namespace ev = vorlinth_sessions::sftp_events;
using vorlinth_domain::Uuid;

// A state with a session whose worker ends and event sender the test holds.
struct EventScene {
    SftpState state;
    // Held so that the worker's side lives as long as the session; no test here reads the requests
    // from it.
    std::optional<vorlinth_sessions::SftpWorkerEnds> worker;
    // Optional so that a test can drop the sender, which closes the queue.
    std::optional<vorlinth_sessions::SftpEventSender> events;
    // This field and those down to `toasts` are what apply_sftp_events is given beside the state;
    // the tests read back from them what it wrote.
    std::optional<std::string> busy;
    std::optional<std::string> status;
    bool status_error = false;
    std::vector<vorlinth_triggers::TransferNotice> outcomes;
    std::optional<dialogs::QuickPreview> preview;
    Uuid host = Uuid::new_v4();
    // The app's toast stack, where a scene has one.
    kestrune_ui_kit::Toasts* toasts = nullptr;

    EventScene() { open(); }
    // A new worker's ends, as opening the page's session gives them.
    void open() {
        // Calling this again replaces the handle, the queue and both of the test's ends, while the
        // rest of the state stays as the last session left it.
        auto [handle, ends] = vorlinth_sessions::make_sftp_session();
        state.link.handle.emplace(std::move(handle));
        worker.emplace(std::move(ends));
        auto [sender, receiver] = vorlinth_sessions::unbounded_queue<vorlinth_sessions::SftpEvent>();
        state.link.events.emplace(std::move(receiver));
        events.emplace(std::move(sender));
        state.link.host_id = host;
    }
    // Sends all the events first and applies them in one call, as if they had come within one
    // frame. The sends run from left to right and stop at the first that fails. With no events the
    // sender is never touched, so the call also works after it was dropped. The result is a count
    // of failures: a success gives 0, three failures in one call give 3.
    template <class... Events>
    std::size_t apply(Events... sent) {
        const bool all_sent = (events->try_send(vorlinth_sessions::SftpEvent(std::move(sent))) && ... && true);
        EXPECT_TRUE(all_sent);
        return apply_sftp_events(state, {busy, status, status_error, outcomes, preview, toasts});
    }
    // The number of the newest listing request; an answer is shown only if it carries this number.
    std::uint64_t seq() const { return state.link.handle->browse.current().seq; }
    // Asks for a listing and gives back the number its answer has to carry.
    std::uint64_t list(std::string path) {
        EXPECT_TRUE(vorlinth_sessions::send_sftp_request(*state.link.handle,
                                                         vorlinth_sessions::sftp_requests::List{std::move(path)}));
        return seq();
    }
    // Joins folder and name with a slash, so "/d" and "a" give the path "/d/a", which is also the
    // key for selecting the item.
    static vorlinth_sftp::RemoteEntry entry(std::string folder, std::string name) {
        return {.name = name, .path = folder + "/" + name, .attributes = {}, .hidden = false,
                .kind = vorlinth_sftp::RemoteEntryKind::File};
    }
    // Queues `count` uploads, as a run of transfers the worker will report on.
    void queue(int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(vorlinth_sessions::send_sftp_request(
                *state.link.handle,
                vorlinth_sessions::sftp_requests::Upload{.local = "/f" + std::to_string(i), .remote = "f"}));
    }
    // Sets up an action as already sent. No request goes out; the test plays the worker's answers
    // itself.
    void pend(Uuid id, std::string folder, std::optional<std::string> select_after) {
        state.pending = PendingRemoteAction{.progress = {.in_flight = true},
                                            .id = id,
                                            .folder = std::move(folder),
                                            .host_id = host,
                                            .select_after = std::move(select_after)};
    }
};

TEST(SftpEvents, ConnectingThenConnected) {
    EventScene s;
    EXPECT_EQ(s.apply(ev::Connecting{}), 0u);
    EXPECT_EQ(s.busy, "SFTP 연결 중…");
    s.apply(ev::Connected{});
    EXPECT_FALSE(s.busy);
    EXPECT_EQ(s.status, "SFTP 연결됨");
    EXPECT_FALSE(s.status_error);
}

TEST(SftpEvents, OnlyTheLatestListingRequestIsShown) {
    EventScene s;
    // The second request makes its own number the current one, so whatever the first one brings, a
    // listing or a failure, is out of date.
    const auto old_seq = s.list("/old");
    const auto new_seq = s.list("/new");
    s.busy = "busy";
    s.apply(ev::Listing{"/old", {EventScene::entry("/old", "a")}, old_seq});
    // "." is the folder a new state starts with, so the late listing changed nothing.
    EXPECT_EQ(s.state.remote_folder, ".");
    EXPECT_TRUE(s.state.remote_list().model.items.empty());
    // The newer request is still open, so an outdated answer must not clear the busy text either.
    EXPECT_EQ(s.busy, "busy");
    s.apply(ev::ListingFailed{"old failure", old_seq});
    EXPECT_FALSE(s.status);

    s.apply(ev::Listing{"/new", {EventScene::entry("/new", "b")}, new_seq});
    EXPECT_EQ(s.state.remote_folder, "/new");
    EXPECT_EQ(s.state.pane(SftpPane::Remote).path_text, "/new");
    EXPECT_EQ(s.state.remote_list().listing_path, "/new");
    ASSERT_EQ(s.state.remote_list().model.items.size(), 1u);
    EXPECT_FALSE(s.busy);

    s.busy = "busy";
    // The number stays current after its listing has come, so a failure carrying it is still
    // accepted.
    s.apply(ev::ListingFailed{"권한이 없습니다", new_seq});
    EXPECT_FALSE(s.busy);
    EXPECT_EQ(s.status, "권한이 없습니다");
    EXPECT_TRUE(s.status_error);
}

// A typed folder the server cannot list leaves the list on the folder it
// showed, and the path field goes back to it, as Escape does.
TEST(SftpEvents, AFailedListingPutsThePathFieldBackOnTheShownFolder) {
    EventScene s;
    const auto shown = s.list("/srv");
    s.apply(ev::Listing{"/srv", {EventScene::entry("/srv", "a")}, shown});
    // Only the field changes, as when a user types; the shown folder is still /srv and is what the
    // field goes back to.
    s.state.pane(SftpPane::Remote).path_text = "/srv/missing";
    const auto typed = s.list("/srv/missing");
    s.apply(ev::ListingFailed{"원격 경로를 찾을 수 없습니다: /srv/missing", typed});
    EXPECT_EQ(s.state.remote_folder, "/srv");
    EXPECT_EQ(s.state.pane(SftpPane::Remote).path_text, "/srv");
    EXPECT_EQ(s.state.remote_list().model.items.size(), 1u) << "the list still shows /srv";
    EXPECT_TRUE(s.status_error);
}

// The folders a run's selections left out are said with its last word,
// whether it ends in a success or a failure, and once.
TEST(SftpEvents, TheFoldersARunLeftOutAreSaidWhenItEnds) {
    EventScene s;
    // Fetched anew at each use because the list grows. Finished jobs stay in it, so the third
    // run's only job is number 3.
    const auto jobs = [&] { return vorlinth_sessions::sftp_transfers(*s.state.link.handle); };
    s.queue(2);
    s.state.folders_left_out_in_run = 2;
    // The job is marked before its event is applied, since the end of a run is judged from the
    // jobs' states. Job 1 is still waiting here, so the first success says nothing.
    jobs()[0]->set_status(vorlinth_sessions::transfer_status::Done{});
    s.apply(ev::TransferSucceeded{"첫째"});
    EXPECT_EQ(s.status, std::nullopt);
    jobs()[1]->set_status(vorlinth_sessions::transfer_status::Done{});
    s.apply(ev::TransferSucceeded{"둘째"});
    // Two files are counted and the two folders added to the same line; the counter is then back
    // at 0, so the next run starts afresh.
    EXPECT_EQ(s.status, "파일 2개를 전송했습니다 · 폴더 2개는 옮기지 않았습니다(파일만 옮깁니다)");
    EXPECT_EQ(s.state.folders_left_out_in_run, 0u);

    s.status.reset();
    s.queue(1);
    s.state.folders_left_out_in_run = 1;
    jobs()[2]->set_status(vorlinth_sessions::transfer_status::Failed{"안 됨"});
    s.apply(ev::TransferFailed{"안 됨"});
    // A failure keeps its own words and has the note about the folders added to them.
    EXPECT_EQ(s.status, "안 됨 · 폴더 1개는 옮기지 않았습니다(파일만 옮깁니다)");
    EXPECT_TRUE(s.status_error);

    s.status.reset();
    s.queue(1);
    jobs()[3]->set_status(vorlinth_sessions::transfer_status::Done{});
    s.apply(ev::TransferSucceeded{"하나"});
    EXPECT_EQ(s.status, "하나") << "said once: the next run left none out";
}

TEST(SftpEvents, AFinishedRenameSelectsTheNewNameInItsFolderOnly) {
    EventScene s;
    const Uuid id = Uuid::new_v4();
    s.pend(id, "/d", "/d/new.txt");
    s.state.rename = SftpItemRequest{.path = "/d/old.txt", .remote = true, .name = "new.txt"};
    // The id belongs to no action the screen knows, so the event must not mark this one as
    // started.
    s.apply(ev::MutationStarted{Uuid::new_v4()});
    EXPECT_FALSE(s.state.pending->progress.server_started) << "another action's id";
    s.apply(ev::MutationStarted{id});
    EXPECT_TRUE(s.state.pending->progress.server_started);
    // Noted before the action finishes, so that the listing it triggers shows up as exactly one
    // request more.
    const auto seq_before = s.seq();
    s.apply(ev::MutationFinished{false, "이름을 바꿨습니다", id});
    EXPECT_FALSE(s.state.pending);
    EXPECT_FALSE(s.state.rename) << "the dialog closes";
    EXPECT_EQ(s.status, "이름을 바꿨습니다");
    EXPECT_EQ(s.seq(), seq_before + 1) << "the folder is listed again";
    // The new name is not in the rows shown yet, so the wish to select it is kept until the next
    // listing arrives.
    ASSERT_TRUE(s.state.pending_reveal);

    // Carries the number of the listing asked for after the rename; an older number would be
    // dropped and the reveal would go on waiting.
    s.apply(ev::Listing{"/d", {EventScene::entry("/d", "a.txt"), EventScene::entry("/d", "new.txt")}, s.seq()});
    EXPECT_TRUE(s.state.reveal_applied);
    EXPECT_EQ(s.state.remote_list().model.selected, (std::unordered_set<std::string>{"/d/new.txt"}));
    EXPECT_FALSE(s.state.pending_reveal);

    // Another folder's listing drops the reveal without selecting.
    EventScene t;
    t.pend(id, "/d", "/d/new.txt");
    t.apply(ev::MutationFinished{false, "done", id});
    // A file of the same name is here too, but the reveal was for /d. It is given up at once
    // instead of being kept for a later visit to /d.
    t.apply(ev::Listing{"/e", {EventScene::entry("/e", "new.txt")}, t.seq()});
    EXPECT_FALSE(t.state.reveal_applied);
    EXPECT_FALSE(t.state.pending_reveal);
    EXPECT_TRUE(t.state.remote_list().model.selected.empty());
}

TEST(SftpEvents, AFailedActionKeepsItsMessageAndAnotherIdIsDropped) {
    EventScene s;
    const Uuid id = Uuid::new_v4();
    s.pend(id, "/d", std::nullopt);
    // Marked as a failure, but for an unknown id, so it is not even counted.
    EXPECT_EQ(s.apply(ev::MutationFinished{true, "other", Uuid::new_v4()}), 0u);
    EXPECT_TRUE(s.state.pending->progress.in_flight);
    EXPECT_EQ(s.apply(ev::MutationFinished{true, "거부됨", id}), 1u);
    // After a failure the action stays, no longer in flight and with the worker's message on it;
    // after a success it is removed.
    ASSERT_TRUE(s.state.pending);
    EXPECT_FALSE(s.state.pending->progress.in_flight);
    EXPECT_EQ(s.state.pending->progress.worker_status, "거부됨");
}

TEST(SftpEvents, TransferResultsAskForListingsAndFeedTheTriggers) {
    EventScene s;
    // Only the counter is set; no job is queued in the session. Each result therefore finds
    // nothing left to wait for and is told at once.
    s.state.unfinished_jobs = 2;
    const auto seq = s.seq();
    EXPECT_EQ(s.apply(ev::TransferSucceeded{"올렸습니다"}), 0u);
    EXPECT_TRUE(s.state.local_reload());
    // A success asks for both sides again: the local pane by its flag, the remote one by a new
    // listing request.
    EXPECT_EQ(s.seq(), seq + 1);
    EXPECT_EQ(s.state.unfinished_jobs, 1u);
    EXPECT_EQ(s.status, "올렸습니다");
    // The count goes from 1 to 0 with the first event and must stay there through the other two.
    // All three are counted as failures, but only the first gives a notice for the triggers.
    EXPECT_EQ(s.apply(ev::TransferFailed{"실패"}, ev::Failed{"취소됨"}, ev::Failed{"또"}), 3u);
    EXPECT_EQ(s.state.unfinished_jobs, 0u) << "never below 0";
    EXPECT_TRUE(s.status_error);
    ASSERT_EQ(s.outcomes.size(), 2u) << "a cancelled transfer is no outcome";
    EXPECT_TRUE(s.outcomes[0].done);
    EXPECT_EQ(s.outcomes[0].host_id, s.host);
    EXPECT_FALSE(s.outcomes[1].done);

    // With the two already there, 60 more would make 62 notices; the list stops growing at its
    // limit.
    for (int i = 0; i < 60; ++i)
        s.apply(ev::TransferSucceeded{"n"});
    EXPECT_EQ(s.outcomes.size(), kSftpTransferOutcomeLimit);
    s.outcomes.clear();
    // The session is still open and only its host is taken away, which is enough for a result to
    // leave no notice.
    s.state.link.host_id.reset();
    s.apply(ev::TransferSucceeded{"n"});
    EXPECT_TRUE(s.outcomes.empty()) << "nothing is kept without a host";
}

// A run of transfers ends with one line: a lone file in its own words,
// several in one count, never a line per file (or a toast per file).
TEST(SftpEvents, ARunOfTransfersIsToldOnceItEnds) {
    EventScene s;
    // The worker marks a job finished before it sends the job's event.
    const auto finish = [&](std::size_t first, std::size_t count) {
        const auto jobs = vorlinth_sessions::sftp_transfers(*s.state.link.handle);
        // Indexes run on over the whole session: 0 to 2 are the first run, 3 is the second and 4
        // and 5 are the third.
        for (std::size_t i = first; i < first + count; ++i)
            jobs[i]->set_status(vorlinth_sessions::transfer_status::Done{});
    };
    s.queue(3);
    finish(0, 1);
    s.apply(ev::TransferSucceeded{"첫째"});
    EXPECT_EQ(s.status, std::nullopt) << "two more are still queued";
    // The other two end before the next frame: both events come in it.
    finish(1, 2);
    // Both jobs are already done when the first of these events is read, yet the run is told once
    // and with all 3 files, not once per event or with a count of 2.
    s.apply(ev::TransferSucceeded{"둘째"}, ev::TransferSucceeded{"셋째"});
    EXPECT_EQ(s.status, "파일 3개를 전송했습니다");
    EXPECT_FALSE(s.status_error);
    EXPECT_EQ(s.outcomes.size(), 3u) << "the triggers still hear of each file";

    s.status.reset();
    s.queue(1);
    finish(3, 1);
    // A new run of one file, so its own words are used and the 3 files of the run before are not
    // counted in.
    s.apply(ev::TransferSucceeded{"하나를 올렸습니다"});
    EXPECT_EQ(s.status, "하나를 올렸습니다");

    // A failure is told at once, and a run it ends counts no further.
    s.status.reset();
    s.queue(2);
    finish(4, 1);
    s.apply(ev::TransferSucceeded{"앞"});
    EXPECT_EQ(s.status, std::nullopt);
    const auto jobs = vorlinth_sessions::sftp_transfers(*s.state.link.handle);
    jobs[5]->set_status(vorlinth_sessions::transfer_status::Failed{"안 됨"});
    // The last job of the run fails, so the status is the failure's own text and the earlier
    // success is not mentioned.
    s.apply(ev::TransferFailed{"안 됨"});
    EXPECT_EQ(s.status, "안 됨");
    EXPECT_TRUE(s.status_error);
    // Back at 0, or the next run would add this run's success to its own count.
    EXPECT_EQ(s.state.transfers_done_in_run, 0u);
}

TEST(SftpEvents, TheQueueClosingInterruptsTheActionInFlight) {
    EventScene s;
    s.pend(Uuid::new_v4(), "/d", std::nullopt);
    // Dropping the only sender closes the queue with no Closed event sent, as when a worker ends
    // without a word. The call below brings no event and only has the closing to notice.
    s.events.reset();
    s.apply();
    ASSERT_TRUE(s.state.pending);
    EXPECT_FALSE(s.state.pending->progress.in_flight);
    // The request had gone out, so the server may have carried it out or not; the message
    // therefore asks the user to look before trying again.
    EXPECT_EQ(s.state.pending->progress.worker_status,
              "연결이 끊겼습니다. 서버 반영 여부를 확인한 뒤 다시 시도하세요.");
}

TEST(SftpEvents, ASecondPasswordRequestClosesTheFirstsReply) {
    EventScene s;
    auto [first_reply, first] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    auto [second_reply, second] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    s.apply(ev::PasswordRequest{.target = "u@h:22", .prompt = {}, .host_id = s.host, .reply = std::move(first_reply)});
    // NotYet shows that the reply is still held, together with the question, in the state.
    EXPECT_EQ(first.try_receive().error(), vorlinth_sessions::ReplyMissing::NotYet);
    s.apply(ev::PasswordRequest{.target = "u@h:22", .prompt = {}, .host_id = s.host, .reply = std::move(second_reply)});
    // The newer question takes the older one's place and its reply is destroyed with it, so
    // whoever waits on the first is told instead of waiting for ever.
    EXPECT_EQ(first.try_receive().error(), vorlinth_sessions::ReplyMissing::SenderDropped);
    EXPECT_EQ(second.try_receive().error(), vorlinth_sessions::ReplyMissing::NotYet);
    ASSERT_TRUE(s.state.credential_prompt);
}

TEST(SftpEvents, ConnectionLossInItsOrder) {
    EventScene s;
    // From here to the event the test fills in the things a lost connection has to clear, so that
    // an empty value afterwards means it was cleared.
    const auto seq = s.list("/d");
    s.apply(ev::Listing{"/d", {EventScene::entry("/d", "a")}, seq});
    s.state.remote_list().select_key("/d/a");
    auto [reply, prompt] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    s.apply(ev::PasswordRequest{.target = "t", .prompt = {}, .host_id = s.host, .reply = std::move(reply)});
    s.pend(Uuid::new_v4(), "/d", std::nullopt);
    s.state.pending_reveal = PendingReveal{.folder = "/d", .host_id = s.host, .item_key = {}};
    s.state.unfinished_jobs = 4;
    s.state.remote_flag = 1;
    s.status = "kept";
    s.busy = "busy";
    // A copy, because the handle goes with the session and could not be asked afterwards.
    const auto token = s.state.link.handle->cancel;
    const auto generation = s.state.remote_list().generation;

    s.apply(ev::Closed{});
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_FALSE(s.state.has_session());
    EXPECT_FALSE(s.state.credential_prompt);
    // The password question goes with its reply, so the worker's wait for an answer ends as well.
    EXPECT_EQ(prompt.try_receive().error(), vorlinth_sessions::ReplyMissing::SenderDropped);
    EXPECT_FALSE(s.state.link.events);
    EXPECT_FALSE(s.events->try_send(ev::Connected{})) << "the receiver went";
    EXPECT_EQ(s.state.pending->progress.worker_status,
              "연결이 끊겼습니다. 서버 반영 여부를 확인한 뒤 다시 시도하세요.");
    EXPECT_FALSE(s.state.pending_reveal);
    EXPECT_TRUE(s.state.remote_list().model.items.empty());
    EXPECT_TRUE(s.state.remote_list().model.selected.empty());
    EXPECT_FALSE(s.state.remote_list().listing_path);
    // Emptying the rows counts as a change of the list, so the generation goes up by one.
    EXPECT_EQ(s.state.remote_list().generation, generation + 1);
    EXPECT_EQ(s.state.unfinished_jobs, 0u);
    EXPECT_EQ(s.state.remote_flag, 0);
    EXPECT_FALSE(s.state.connected_host());
    EXPECT_FALSE(s.busy);
    // This Closed brings no text, so the last status stays, and the folder's path is kept as well.
    EXPECT_EQ(s.status, "kept");
    EXPECT_EQ(s.state.remote_folder, "/d");
}

// A connection that never came up (its worker sends the failure and ends)
// leaves the page unconnected, the failure said as an error: no host chip
// or disconnect button, no path or refresh of a session that is not there,
// nothing for the quit question to call connected. A failure once
// connected is one request's, and the session stays.
TEST(SftpEvents, AConnectionThatNeverCameUpLeavesThePageUnconnectedAndSaysWhy) {
    const std::string why = "jump2-wrongkey에 연결하지 못했습니다(경로의 2번째): 인증에 실패했습니다";
    EventScene failed;
    // open() does not set this, so the test marks the connection as being made, the state in which
    // a failure ends the session.
    failed.state.link.connecting = true;
    const auto token = failed.state.link.handle->cancel;
    EXPECT_EQ(failed.apply(ev::Connecting{}, ev::Failed{why}), 1u) << "counted, for the toast";
    EXPECT_FALSE(failed.state.has_session());
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_FALSE(failed.state.link.events);
    EXPECT_FALSE(failed.state.link.connecting);
    EXPECT_FALSE(failed.state.connected_host());
    EXPECT_FALSE(failed.busy) << "no longer connecting";
    EXPECT_EQ(failed.status, why);
    EXPECT_TRUE(failed.status_error);

    EventScene connected;
    connected.state.link.connecting = true;
    // The same kind of event, in the same call, but after Connected: it is still counted and shown
    // as an error, yet the session and its host stay.
    EXPECT_EQ(connected.apply(ev::Connected{}, ev::Failed{"미리 보기를 읽지 못했습니다"}), 1u);
    EXPECT_TRUE(connected.state.has_session());
    EXPECT_EQ(connected.state.connected_host(), connected.host);
    EXPECT_EQ(connected.status, "미리 보기를 읽지 못했습니다");
    EXPECT_TRUE(connected.status_error);
}

// A failed connection's error toast stays only until a connection comes
// up: a later success leaves no old failure on screen.
TEST(SftpEvents, AFailedConnectionsToastGoesOnceAConnectionComesUp) {
    kestrune_ui_kit::Toasts toasts;
    // A toast from elsewhere, put there first to show that clearing the connection's own failure
    // leaves others alone.
    toasts.push(kestrune_ui_kit::ToastLevel::Error, "another screen's", "");
    EventScene s;
    s.toasts = &toasts;
    s.state.link.connecting = true;
    const std::string why = "Host key is unknown: SHA256:abc";
    EXPECT_EQ(s.apply(ev::Connecting{}, ev::Failed{why}), 1u);
    EXPECT_FALSE(s.state.has_session());
    // The foreign toast and the failure's own, the newer one last.
    ASSERT_EQ(toasts.items().size(), 2u);
    EXPECT_EQ(toasts.items().back().message, why);
    EXPECT_EQ(toasts.items().back().level, kestrune_ui_kit::ToastLevel::Error);
    // Failing again replaces it rather than piling up.
    s.open();
    s.state.link.connecting = true;
    s.apply(ev::Connecting{}, ev::Failed{why + "!"});
    // Still two: the second failure took the place of the first, and the text with the "!" is the
    // one left.
    ASSERT_EQ(toasts.items().size(), 2u);
    EXPECT_EQ(toasts.items().back().message, why + "!");

    s.open();
    s.state.link.connecting = true;
    // Coming up removes the failure's toast, so only the foreign one is left of the two.
    s.apply(ev::Connecting{}, ev::Connected{});
    ASSERT_EQ(toasts.items().size(), 1u);
    EXPECT_EQ(toasts.items().front().message, "another screen's");
    EXPECT_EQ(s.status, "SFTP 연결됨");
}

// The worker's question about the server's key waits on the page's state
// for the window a terminal's question is asked in; a newer one replaces
// it, and a declined one leaves the page unconnected with its notice.
TEST(SftpEvents, AHostKeyQuestionWaitsAndADeclinedOneLeavesThePageUnconnected) {
    EventScene s;
    const vorlinth_ssh::HostKeyChallenge challenge{
        .host = "127.0.0.1", .port = 2222, .key = {}, .known_hosts = {}, .replaces = {}};
    auto [first_reply, first] = vorlinth_sessions::oneshot<bool>();
    auto [second_reply, second] = vorlinth_sessions::oneshot<bool>();
    // The reply moves into the state with the question. The challenge is copied, so it can be
    // asked a second time below.
    s.apply(ev::Connecting{}, ev::HostKeyPrompt{challenge, std::move(first_reply)});
    ASSERT_TRUE(s.state.host_key_prompt);
    EXPECT_EQ(s.state.host_key_prompt->challenge.port, 2222);
    EXPECT_EQ(first.try_receive().error(), vorlinth_sessions::ReplyMissing::NotYet);
    s.apply(ev::HostKeyPrompt{challenge, std::move(second_reply)});
    // The replaced question drops its reply, which ends the wait behind it without a yes or a no;
    // the second one is still open.
    EXPECT_EQ(first.try_receive().error(), vorlinth_sessions::ReplyMissing::SenderDropped);
    EXPECT_EQ(second.try_receive().error(), vorlinth_sessions::ReplyMissing::NotYet);

    // A Closed that brings a text puts it in the status line without the error mark, and it is not
    // counted among the failures.
    EXPECT_EQ(s.apply(ev::Closed{"호스트 키를 신뢰하지 않아 연결하지 않았습니다"}), 0u) << "not a failure";
    EXPECT_FALSE(s.state.has_session());
    EXPECT_FALSE(s.state.host_key_prompt);
    EXPECT_FALSE(s.state.connected_host());
    EXPECT_FALSE(s.busy);
    EXPECT_EQ(s.status, "호스트 키를 신뢰하지 않아 연결하지 않았습니다");
    EXPECT_FALSE(s.status_error);
}

TEST(SftpEvents, PreviewTextsAndTheRenameShortcut) {
    EXPECT_EQ(remote_preview_text(""), "");
    // The length is given because the literal alone would end at its zero byte and read as empty.
    // One zero byte is enough to show a line with the size, here 1 byte, in place of the contents.
    EXPECT_EQ(remote_preview_text(std::string_view("\0", 1)), "이진 파일 · 미리 보기 1 바이트");
    // A stray 0xFF alone does not make the file binary; it becomes U+FFFD and the rest is shown as
    // text.
    EXPECT_EQ(remote_preview_text("ok\xff"), "ok\xEF\xBF\xBD");
    EventScene s;
    // An empty file still opens the preview, with an empty text, and does not count as binary.
    s.apply(ev::Preview{"/d/empty", "", false});
    ASSERT_TRUE(s.preview);
    EXPECT_EQ(s.preview->text, "");
    EXPECT_FALSE(s.preview->binary);

    // Without a selected item no rename is started, so no dialog would open on an empty path.
    start_rename_from_selection(s.state, SftpPane::Remote);
    EXPECT_FALSE(s.state.rename) << "nothing selected";
    const auto seq = s.list("/d");
    s.apply(ev::Listing{"/d", {EventScene::entry("/d", "a.txt")}, seq});
    // Selected by its full path, which then becomes the path of the rename; the name alone is what
    // the user starts editing from.
    s.state.remote_list().select_key("/d/a.txt");
    start_rename_from_selection(s.state, SftpPane::Remote);
    ASSERT_TRUE(s.state.rename);
    EXPECT_EQ(s.state.rename->path, "/d/a.txt");
    EXPECT_EQ(s.state.rename->name, "a.txt");
    EXPECT_TRUE(s.state.rename->remote);
}

}  // namespace
}  // namespace vorlinth_desktop
