// The local pane's listing: a scripted pool and clock for the loader's
// choices, the real pool for a change made by another process and for a
// full queue, and a temporary tree for what each kind of item lists as.
#include "vorlinth_desktop/sftp/local_listing_loader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

// Jobs kept instead of run, a clock moved by hand and every repaint asked.
struct ScriptedLoader {
    LocalListingLoader loader;
    std::vector<vorlinth_sessions::BackgroundJob> jobs;
    // How many submissions to turn down before jobs are accepted; each refusal takes one off.
    int refusals = 0;
    // Starts at the clock's epoch and moves only when a test adds to it, so a test hits the
    // loader's time limits to the millisecond.
    LocalListingLoader::Clock::time_point at{};
    std::vector<double> repaints;

    // Both lambdas capture this, so the object has to stay where it was built: a copy or a move
    // would leave the loader calling into the old one.
    ScriptedLoader() {
        loader.submit = [this](vorlinth_sessions::BackgroundJob job) -> std::expected<void, vorlinth_domain::IoError> {
            // The refusal comes before the job is stored, so a refused job is destroyed here with
            // whatever it owns and the jobs list stays as it was.
            if (refusals > 0) {
                --refusals;
                return std::unexpected(vorlinth_domain::IoError::from_code(std::make_error_code(std::errc::resource_unavailable_try_again)));
            }
            jobs.push_back(std::move(job));
            return {};
        };
        loader.now = [this] { return at; };
    }
    // Hands on the loader's own answer and notes the delay, in seconds, of each repaint it asks
    // for during the call.
    bool poll(const std::filesystem::path& folder) {
        return loader.poll(folder.string(), [this](double s) { repaints.push_back(s); });
    }
    // Runs a kept job on the calling thread. Its result is not taken in here but by a later poll,
    // and at() throws if the job was never submitted.
    void run(std::size_t job) { jobs.at(job)(); }
    // Sorted, because a folder is enumerated in an order the file system picks, and the tests
    // compare whole lists.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : loader.entries())
            out.push_back(e.name);
        std::ranges::sort(out);
        return out;
    }
};

// The temporary folder is declared first because a and b are made from it, and members are
// initialised in the order they are declared.
struct LoaderFolders {
    test_support::TempDir dir{"vorlinth-local-listing"};
    std::filesystem::path a = dir / "A";
    std::filesystem::path b = dir / "B";
    LoaderFolders() {
        std::filesystem::create_directories(a);
        std::filesystem::create_directories(b);
        // The unnamed stream creates the empty file and closes it by the end of the statement.
        std::ofstream(a / "in-a");
        std::ofstream(b / "in-b");
    }
};

TEST(LocalListingLoader, ALeftForBAndBackBeforeBArrivesKeepsAAndDropsB) {
    LoaderFolders f;
    ScriptedLoader s;
    // The first poll has nothing to show: it only submits a job. The job then runs by hand, and
    // the next poll takes the listing in and answers true.
    EXPECT_FALSE(s.poll(f.a));
    ASSERT_EQ(s.jobs.size(), 1u);
    s.run(0);
    EXPECT_TRUE(s.poll(f.a));
    EXPECT_EQ(s.names(), std::vector<std::string>{"in-a"});

    EXPECT_FALSE(s.poll(f.b));
    ASSERT_EQ(s.jobs.size(), 2u);
    // B's job is still waiting, but A's entries were kept while it was, so going back to A answers
    // true at once.
    EXPECT_TRUE(s.poll(f.a));
    EXPECT_EQ(s.jobs.size(), 2u) << "A is shown: no job for it";
    // B's job runs only now, after the screen has returned to A, which is the late arrival the
    // test is about.
    s.run(1);
    EXPECT_TRUE(s.poll(f.a));
    EXPECT_EQ(s.names(), std::vector<std::string>{"in-a"}) << "B's late listing is never shown";
    // One listing was taken in, A's, so the generation is 1; B's would have made it 2.
    EXPECT_EQ(s.loader.generation(), 1u);
    EXPECT_FALSE(s.loader.loading());
}

TEST(LocalListingLoader, ARefusedSubmissionIsTriedAgainOnALaterPoll) {
    LoaderFolders f;
    ScriptedLoader s;
    // One refusal: the first poll fails to submit, asks for a repaint in 0.1 seconds and leaves
    // refresh_needed set. The second poll then submits although the clock has not moved, so a
    // retry does not wait for the one-second check.
    s.refusals = 1;
    EXPECT_FALSE(s.poll(f.a));
    EXPECT_TRUE(s.jobs.empty());
    EXPECT_EQ(s.repaints, std::vector<double>{0.1});
    EXPECT_TRUE(s.loader.refresh_needed);
    EXPECT_FALSE(s.poll(f.a));
    ASSERT_EQ(s.jobs.size(), 1u);
    s.run(0);
    EXPECT_TRUE(s.poll(f.a));
    EXPECT_EQ(s.names(), std::vector<std::string>{"in-a"});
}

TEST(LocalListingLoader, AsksForRepaintsOftenWhileLoadingAndOnceASecondIdle) {
    LoaderFolders f;
    ScriptedLoader s;
    (void)s.poll(f.a);
    EXPECT_EQ(s.repaints, std::vector<double>{0.03});  // submitted
    s.repaints.clear();
    (void)s.poll(f.a);
    EXPECT_EQ(s.repaints, std::vector<double>{0.03});  // still loading
    s.repaints.clear();
    s.run(0);
    (void)s.poll(f.a);
    // The poll that takes the result in asks once, at the idle pace, and no longer at the loading
    // pace.
    EXPECT_EQ(s.repaints, std::vector<double>{1.0});  // taken, then idle
    s.repaints.clear();

    // A change is looked for once a whole second has passed, not sooner.
    std::ofstream(f.a / "later");
    // 999 ms after the listing no new job comes. One more millisecond makes exactly 1000 and
    // submits the second job, so the limit itself counts as passed.
    s.at += std::chrono::milliseconds(999);
    (void)s.poll(f.a);
    EXPECT_EQ(s.jobs.size(), 1u);
    s.at += std::chrono::milliseconds(1);
    (void)s.poll(f.a);
    ASSERT_EQ(s.jobs.size(), 2u);
    s.run(1);
    (void)s.poll(f.a);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"in-a", "later"}));

    // A folder that went away is listed again, and lists empty.
    std::filesystem::remove_all(f.a);
    // The last check was at 1000 ms, so the next one is due at 2000 ms.
    s.at += std::chrono::seconds(1);
    (void)s.poll(f.a);
    ASSERT_EQ(s.jobs.size(), 3u);
    s.run(2);
    // A folder that is gone still counts as listed: poll answers true, with no entries, instead of
    // loading for ever or keeping the old rows.
    EXPECT_TRUE(s.poll(f.a));
    EXPECT_TRUE(s.names().empty());
}

TEST(LocalListingLoader, AFileMadeByAnotherProcessAppearsOnTheRealPool) {
    LoaderFolders f;
    LocalListingLoader loader;
    // Reads the entries afresh on each call, since a poll in between may have replaced them.
    const auto has = [&](std::string_view name) {
        return std::ranges::any_of(loader.entries(), [&](const SftpEntry& e) { return e.name == name; });
    };
    const auto ignore = [](double) {};
    ASSERT_TRUE(testing::wait_until([&] { return loader.poll(f.a.string(), ignore); }));
    ASSERT_TRUE(has("in-a"));
    // The exit code is known only once touch has ended, so the file is there before the wait below
    // begins.
    ASSERT_EQ(test_support::run_process({"touch", (f.a / "from-outside").string()}).exit_code, 0);
    // The poll goes on answering true with the old entries until the change is noticed, so the
    // name has to be checked as well.
    EXPECT_TRUE(testing::wait_until([&] { return loader.poll(f.a.string(), ignore) && has("from-outside"); },
                                    std::chrono::seconds(30)));
}

// The pointer leads into the given listing, so that listing has to outlive it. Null means that no
// entry has the name.
const SftpEntry* loader_test_named(const LocalListing& entries, std::string_view name) {
    const auto found = std::ranges::find_if(entries, [&](const SftpEntry& e) { return e.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

// Runs the job on this thread, so the reply is already there when try_receive looks and no waiting
// is needed. A missing reply fails the test and gives back an empty listing, so a caller that
// expects an empty one cannot pass unnoticed.
LocalListing loader_test_list_now(const std::string& folder) {
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalListing>();
    list_local_directory({std::move(sender), folder, std::make_shared<std::atomic<bool>>(false)});
    auto got = receiver.try_receive();
    EXPECT_TRUE(got);
    return got.value_or(LocalListing{});
}

TEST(LocalListingEntries, KindsOfItemsOnLinux) {
    test_support::TempDir dir{"vorlinth-local-kinds"};
    std::filesystem::create_directory(dir / "folder");
    std::ofstream(dir / "file.txt") << "12345";
    std::ofstream(dir / ".x");
    std::filesystem::create_directory_symlink(dir / "folder", dir / "to-folder");
    std::filesystem::create_symlink(dir / "file.txt", dir / "to-file");
    std::filesystem::create_symlink(dir / "nowhere", dir / "broken");
    // A pipe is neither a folder nor a regular file. Opening one to read blocks until somebody
    // writes, so a listing that opened its items could hang here.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The byte 0xFF never occurs in valid UTF-8, so this name cannot be shown as it stands; the
    // listing puts U+FFFD, the bytes EF BF BD, in its place.
    std::ofstream(dir / std::string("bad\xff.txt"));

    const LocalListing entries = loader_test_list_now(dir.path().string());
    // Eight items were made above, and each is listed, the broken link and the pipe among them.
    EXPECT_EQ(entries.size(), 8u);
    // name, is_dir, is_file, hidden
    const std::vector<std::tuple<std::string, bool, bool, bool>> cases = {
        {"folder", true, false, false},   {"file.txt", false, true, false}, {".x", false, true, true},
        {"to-folder", true, false, false}, {"to-file", false, false, false}, {"broken", false, false, false},
        {"pipe", false, false, false},    {"bad\xEF\xBF\xBD.txt", false, true, false},
    };
    // A link to a folder counts as a folder, while a link to a file is neither folder nor file,
    // just like the broken link and the pipe.
    for (const auto& [name, is_dir, is_file, hidden] : cases) {
        const SftpEntry* e = loader_test_named(entries, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->is_dir, is_dir) << name;
        EXPECT_EQ(e->is_file, is_file) << name;
        EXPECT_EQ(e->hidden, hidden) << name;
        // The expected path is built from the listed name, so for the bad name it holds the
        // replacement character too, not the byte on disk.
        EXPECT_EQ(e->path, (dir / name).string()) << name;
    }
    const SftpEntry* file = loader_test_named(entries, "file.txt");
    // The text "12345" is five bytes. The pointer cannot be null here, as the loop above would
    // have ended the test.
    EXPECT_EQ(file->size, 5u);
    EXPECT_GT(file->modified, 0);
    EXPECT_EQ(loader_test_named(entries, "bad\xEF\xBF\xBD.txt")->sort_name, "bad\xEF\xBF\xBD.txt");

    // Folders that cannot be listed list empty.
    EXPECT_TRUE(loader_test_list_now((dir / "missing").string()).empty());
    EXPECT_TRUE(loader_test_list_now((dir / "file.txt").string()).empty());
    // Root reads folders whatever their permission bits say, so the check is left out for root.
    if (::geteuid() != 0) {
        std::filesystem::permissions(dir / "folder", std::filesystem::perms::none);
        std::ofstream(dir / "folder" / "x");
        EXPECT_TRUE(loader_test_list_now((dir / "folder").string()).empty());
        std::filesystem::permissions(dir / "folder", std::filesystem::perms::owner_all);
    }
}

TEST(LocalListingEntries, ACancelledJobSendsNothing) {
    test_support::TempDir dir{"vorlinth-local-cancel"};
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalListing>();
    // The flag is set before the job starts, so the job finds itself cancelled from the outset.
    auto cancel = std::make_shared<std::atomic<bool>>(true);
    list_local_directory({std::move(sender), dir.path().string(), cancel});
    auto got = receiver.try_receive();
    ASSERT_FALSE(got);
    // SenderDropped rather than NotYet: the job let go of its sender, so a reader learns that
    // nothing will come.
    EXPECT_EQ(got.error(), vorlinth_sessions::ReplyMissing::SenderDropped);
}

TEST(LocalListingEntries, RowsInEnumerationOrderWithTheirTimesAndLowerCaseNames) {
    test_support::TempDir dir{"vorlinth-local-rows"};
    std::ofstream(dir / "plain");
    std::filesystem::create_directory(dir / ".config");
    std::ofstream(dir / ".profile");
    const std::string accented = "\xC3\x89T\xC3\x89.TXT";            // ÉTÉ.TXT
    const std::string greek = "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3";  // ΟΔΟΣ
    std::ofstream(dir / accented);
    std::ofstream(dir / greek);
    std::ofstream(dir / "before-1970");
    std::ofstream(dir / "just-after");
    // Sets the access and modification times alike. An ASSERT inside a lambda leaves only the
    // lambda, so after a failure the test goes on.
    const auto set_mtime = [&](const std::string& name, timespec at) {
        const timespec times[2] = {at, at};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    // Ten seconds before the epoch plus half a second is -9.5 s. A time before 1970 is listed as
    // 0.
    set_mtime("before-1970", {.tv_sec = -10, .tv_nsec = 500'000'000});
    // 1.9 s is listed as 1: the fraction is cut off, not rounded.
    set_mtime("just-after", {.tv_sec = 1, .tv_nsec = 900'000'000});

    // Read once all the items exist; an item added or removed between this walk and the listing
    // could make the two orders differ.
    std::vector<std::string> enumerated;
    for (const auto& item : std::filesystem::directory_iterator(dir.path()))
        enumerated.push_back(item.path().filename().string());
    const LocalListing entries = loader_test_list_now(dir.path().string());
    std::vector<std::string> listed;
    for (const SftpEntry& e : entries)
        listed.push_back(e.name);
    EXPECT_EQ(listed, enumerated) << "the file system's order, no \".\" or \"..\"";

    // name, hidden, sort name, modified
    const std::vector<std::tuple<std::string, bool, std::string, std::int64_t>> cases = {
        {"before-1970", false, "before-1970", 0},
        {"just-after", false, "just-after", 1},
        {".config", true, ".config", -1},
        {".profile", true, ".profile", -1},
        {"plain", false, "plain", -1},
        {accented, false, "\xC3\xA9t\xC3\xA9.txt", -1},
        {greek, false, "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", -1},  // ends in the final sigma
    };
    for (const auto& [name, hidden, sort_name, modified] : cases) {
        const SftpEntry* e = loader_test_named(entries, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->hidden, hidden) << name;
        // Lowering goes beyond ASCII and looks at the place in the word: the capital sigma that
        // ends the Greek name becomes CF 82, not the CF 83 used inside a word.
        EXPECT_EQ(e->sort_name, sort_name) << name;
        // -1 in the table stands for a time the test did not set and so cannot foretell.
        if (modified >= 0) {
            EXPECT_EQ(e->modified, modified) << name;
        }
    }
}

TEST(LocalListingEntries, AGoneReceiverAndARefusedSubmissionEndQuietly) {
    test_support::TempDir dir{"vorlinth-local-gone"};
    std::ofstream(dir / "file");
    {
        auto [sender, receiver] = vorlinth_sessions::oneshot<LocalListing>();
        { auto gone = std::move(receiver); }
        // With the receiver gone the send has nowhere to go; the check is that the call simply
        // returns.
        list_local_directory({std::move(sender), dir.path().string(), std::make_shared<std::atomic<bool>>(false)});
    }

    // A pool whose one thread is held and whose queue is full refuses the
    // job, and the file list finds its channel closed without a message.
    auto pool = vorlinth_sessions::start_background_pool("listing-full", 1);
    ASSERT_TRUE(pool);
    std::promise<void> release;
    // Shared, because every held job waits on its own copy of the same future.
    std::shared_future<void> held = release.get_future().share();
    std::promise<void> started;
    ASSERT_TRUE(pool->try_submit([held, &started] {
        started.set_value();
        held.wait();
    }));
    // The pool's one thread must have taken this job first. Were it still in the queue, it would
    // use up a place and the loop below would be refused one job early.
    started.get_future().wait();
    for (std::size_t i = 0; i < vorlinth_sessions::kBackgroundQueueJobs; ++i)
        ASSERT_TRUE(pool->try_submit([held] { held.wait(); })) << i;
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalListing>();
    LocalListingJob job{std::move(sender), dir.path().string(), std::make_shared<std::atomic<bool>>(false)};
    // The lambda owns the job, so a refusal destroys the sender along with it. That is what closes
    // the channel, with list_local_directory never run.
    EXPECT_FALSE(pool->try_submit([job = std::move(job)]() mutable { list_local_directory(std::move(job)); }));
    auto got = receiver.try_receive();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), vorlinth_sessions::ReplyMissing::SenderDropped);
    // One value frees the running job and all the queued ones, as they wait on the same promise.
    release.set_value();
}

}  // namespace
}  // namespace vorlinth_desktop
