// The browser's side of the SFTP request queue without a worker: the test
// plays the worker by taking entries from the queue and setting statuses.
#include "vorlinth_sessions/sftp_requests.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_sessions {
namespace {

// Plays both ends of make_sftp_session on one thread, so no test has to wait. Requests sent
// through the handle come out of ends.requests in order, while a List goes to ends.browse. An
// upload also leaves a record in handle.transfers, shared with its queued entry, so a status set
// on the entry shows up on the browser's side. The tests hold the queue to 64 waiting requests and
// the list to 128 records, and check that a refusal leaves neither a slot taken nor a record
// behind. The number in an upload's local path identifies it later.
sftp_requests::Upload sftp_queue_upload(int n) {
    return {vorlinth_sftp::ConflictPolicy::FailIfExists, "/local/" + std::to_string(n), "remote"};
}

TEST(SftpRequestQueue, TakesSixtyFourRequestsAndGivesARefusedSlotBack) {
    auto [handle, ends] = make_sftp_session();
    for (std::size_t i = 0; i < kSftpRequestQueueCapacity; ++i)
        ASSERT_TRUE(send_sftp_request(handle, sftp_requests::Preview{"p" + std::to_string(i)}));
    // Both sends run before the first check, a plain request and an upload, because the upload
    // must also leave no record when it is refused.
    for (auto refused :
         {send_sftp_request(handle, sftp_requests::Preview{"more"}), send_sftp_request(handle, sftp_queue_upload(0))}) {
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), sftp_queue_full_text());
    }
    EXPECT_TRUE(handle.transfers.empty());
    // A List never takes a slot: it replaces the folder to list.
    ASSERT_TRUE(send_sftp_request(handle, sftp_requests::List{"a"}));
    ASSERT_TRUE(send_sftp_request(handle, sftp_requests::List{"b"}));
    const auto target = ends.browse.current();
    // Each List raises seq by one. "a" and "b" were sent before anyone looked, so the reader finds
    // seq 2 with "b" and never sees "a".
    EXPECT_EQ(target.seq, 2u);
    EXPECT_EQ(target.path, "b");

    // The oldest request comes out first, and taking it frees the one slot that the next send
    // needs.
    auto first = ends.requests.try_receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<sftp_requests::Preview>(first->request).path, "p0");
    EXPECT_TRUE(send_sftp_request(handle, sftp_requests::Preview{"now"}));
}

TEST(SftpRequestQueue, KeepsAtMost128RecordsEvictingTheOldestFinished) {
    auto [handle, ends] = make_sftp_session();
    // 128 records: the worker's part is played here, the first two left
    // running, then one Done, then finished ones of each kind.
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(i))) << i;
        // Taking each entry at once keeps the queue empty, so 128 uploads pass without meeting the
        // limit of 64.
        auto entry = ends.requests.try_receive();
        ASSERT_TRUE(entry && entry->transfer);
        // Records 0 and 1 stay Running. For the rest i % 3 decides: 2 gives Cancelled, 3 gives
        // Failed, 4 gives Done, and so on. Record 2 is therefore the oldest finished one.
        if (i < 2)
            entry->transfer->set_status(transfer_status::Running{});
        else if (i % 3 == 0)
            entry->transfer->set_status(transfer_status::Failed{"no"});
        else
            entry->transfer->set_status(i % 3 == 1 ? TransferStatus{transfer_status::Done{}}
                                                   : TransferStatus{transfer_status::Cancelled{}});
    }
    // Both ids are copied before the next send, because eviction shifts the positions.
    const auto oldest_finished = handle.transfers[2]->id();
    const auto next_finished = handle.transfers[3]->id();
    // The 129th upload pushes out record 2, not the older but still running 0 and 1. Record 3
    // moves down to index 2 and the new one goes to the back.
    ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(128)));
    ASSERT_EQ(handle.transfers.size(), 128u);
    EXPECT_EQ(handle.transfers[2]->id(), next_finished);
    EXPECT_EQ(handle.transfers.back()->name(), "/local/128");
    for (const auto& record : handle.transfers)
        EXPECT_NE(record->id(), oldest_finished);
}

TEST(SftpRequestQueue, WithNoFinishedRecordAnUploadIsRefusedAndItsSlotGivenBack) {
    auto [handle, ends] = make_sftp_session();
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(i)));
        // Taken but given no status, so the records stay unfinished and none may be evicted.
        ASSERT_TRUE(ends.requests.try_receive());
    }
    // The queue is empty here; it is the full record list that refuses the upload, with the same
    // text as a full queue.
    auto refused = send_sftp_request(handle, sftp_queue_upload(200));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), sftp_queue_full_text());
    EXPECT_EQ(handle.transfers.size(), 128u);
    // The 64 slots are all free again.
    for (std::size_t i = 0; i < kSftpRequestQueueCapacity; ++i)
        ASSERT_TRUE(send_sftp_request(handle, sftp_requests::Preview{"p"})) << i;
}

TEST(SftpRequestQueue, RetryReplacesOnlyAFailedOrCancelledRecord) {
    auto [handle, ends] = make_sftp_session();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(i)));
    // Matched by position with uploads 0 to 3, since entries come out in the order they were sent.
    const TransferStatus statuses[] = {transfer_status::Failed{"broken"}, transfer_status::Running{},
                                       transfer_status::Done{}, transfer_status::Cancelled{}};
    for (const auto& status : statuses) {
        auto entry = ends.requests.try_receive();
        ASSERT_TRUE(entry);
        entry->transfer->set_status(status);
        // Progress is set on each record so that its absence after a retry proves that it was
        // reset.
        entry->transfer->set_progress({vorlinth_sftp::TransferKind::Upload, "a", "b", 1, 2});
    }
    const auto ids = [&] {
        std::vector<vorlinth_domain::Uuid> found;
        for (const auto& record : handle.transfers)
            found.push_back(record->id());
        return found;
    };
    const auto before = ids();

    // Running and Done: nothing happens, and nothing is queued.
    for (int index : {1, 2}) {
        ASSERT_TRUE(retry_sftp_transfer(handle, before[index]));
        EXPECT_EQ(ids(), before);
    }
    // An id that matches no record is accepted and ignored, just like a running or finished one.
    // The empty queue below covers these three calls together.
    ASSERT_TRUE(retry_sftp_transfer(handle, vorlinth_domain::Uuid::new_v4()));
    EXPECT_EQ(ends.requests.size(), 0u);

    // Records are addressed by id because a retry moves them: after index 0 is retried the order
    // is 1, 2, 3, 0.
    for (int index : {0, 3}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(retry_sftp_transfer(handle, before[index]));
        // The retried record keeps its id but goes to the back of the list, queued again and
        // without progress.
        const auto& retried = handle.transfers.back();
        EXPECT_EQ(retried->id(), before[index]);
        const auto snapshot = retried->snapshot();
        EXPECT_TRUE(std::holds_alternative<transfer_status::Queued>(snapshot.status));
        EXPECT_FALSE(snapshot.progress);
        EXPECT_EQ(handle.transfers.size(), 4u);
        auto entry = ends.requests.try_receive();
        ASSERT_TRUE(entry);
        // The queue and the list must hold the same record object, or the worker's updates would
        // not reach the browser.
        EXPECT_EQ(entry->transfer, retried);
        EXPECT_EQ(std::get<sftp_requests::Upload>(entry->request).local, "/local/" + std::to_string(index));
    }
}

TEST(SftpRequestQueue, AClosedSessionRefusesEverythingAndShowsUnfinishedAsCancelled) {
    {
        // A cancelled token refuses even with room in the queue.
        auto [handle, ends] = make_sftp_session();
        handle.cancel.cancel();
        // List and refresh are tried too, since they bypass the request queue and so need the
        // token check themselves.
        for (auto refused : {send_sftp_request(handle, sftp_requests::Preview{"p"}),
                             send_sftp_request(handle, sftp_requests::List{"p"}), refresh_sftp_listing(handle)}) {
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error(), sftp_closed_text());
        }
        EXPECT_EQ(ends.requests.size(), 0u);
    }
    auto [handle, ends] = make_sftp_session();
    ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(0)));
    ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(1)));
    // This takes upload 0 and leaves it Running. The next receive takes upload 1 and marks it
    // Done, so upload 2 is still queued when the queue closes.
    ends.requests.try_receive()->transfer->set_status(transfer_status::Running{});
    ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(2)));
    ends.requests.try_receive()->transfer->set_status(transfer_status::Done{});
    // Closes the queue from the worker's side. The handle's token is not cancelled here, so the
    // refusals below come from the closed queue alone.
    ends.requests.close_and_take();
    for (auto refused :
         {send_sftp_request(handle, sftp_requests::Preview{"p"}), send_sftp_request(handle, sftp_queue_upload(3))}) {
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), sftp_closed_text());
    }
    // The Running upload 0 and the queued upload 2 are shown as Cancelled, since no worker will
    // finish them, while upload 1 stays Done. Upload 3 was refused and has no record.
    const auto records = sftp_transfers(handle);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<transfer_status::Cancelled>(records[0]->snapshot().status));
    EXPECT_TRUE(std::holds_alternative<transfer_status::Done>(records[1]->snapshot().status));
    EXPECT_TRUE(std::holds_alternative<transfer_status::Cancelled>(records[2]->snapshot().status));
    EXPECT_FALSE(running_transfer_progress(handle));
}

TEST(SftpRequestQueue, RunningProgressIsTheOldestRunningRecordThatPublished) {
    auto [handle, ends] = make_sftp_session();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(send_sftp_request(handle, sftp_queue_upload(i)));
        ends.requests.try_receive()->transfer->set_status(transfer_status::Running{});
    }
    // Three records are running, but none has published progress yet.
    EXPECT_FALSE(running_transfer_progress(handle));
    // The newer record publishes first, so the result shows that list order decides and not the
    // time of publishing. Upload 0 is older than both but has published nothing, so it is passed
    // over and "one" is returned.
    handle.transfers[2]->set_progress({vorlinth_sftp::TransferKind::Upload, "two", "r", 5, 9});
    handle.transfers[1]->set_progress({vorlinth_sftp::TransferKind::Upload, "one", "r", 3, 9});
    auto progress = running_transfer_progress(handle);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->source, "one");
}

TEST(SftpRequestQueue, RelistingAsksForTheMostRecentFolderAgain) {
    auto [handle, ends] = make_sftp_session();
    ASSERT_TRUE(send_sftp_request(handle, sftp_requests::List{"/srv/data"}));
    // The path stays the same, so the step of seq from 1 to 2 is what marks this as a new request.
    ASSERT_TRUE(relist_remote_directory(handle));
    auto target = ends.browse.current();
    EXPECT_EQ(target.seq, 2u);
    EXPECT_EQ(target.path, "/srv/data");
    // Once the listing task is gone, nobody would list it.
    { auto gone = std::move(ends.browse); }
    // The block above moved the receiving end into a local that died at its closing brace.
    // Relisting is now refused as closed, although the token is not cancelled and the request
    // queue is still open.
    auto refused = relist_remote_directory(handle);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), sftp_closed_text());
}

}  // namespace
}  // namespace vorlinth_sessions
