// A data folder reached through a link in a folder that others can write
// into: another user swaps the link between the user's own folder and one of
// theirs while the program reads the rules and makes a script's copy. What
// is judged must be what was read, and the copy must go where it was judged.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "planted_rules.hpp"
#include "test_support/process.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_triggers {
namespace {

namespace fs = std::filesystem;
using testing::can_hand_to_another_user;
using testing::hand_to_another_user;
using testing::kEveryoneWrites;
using testing::kOtherUser;
using testing::PlantedRules;

// Swaps the link `link` between two targets for as long as it lives, as
// another user does in a folder they can write into: a child (that user,
// when the test runs as root) renaming a new link over it again and again.
class LinkSwapper {
public:
    LinkSwapper(const fs::path& link, const fs::path& first, const fs::path& second, std::optional<uid_t> as)
        : link_(link.string()), fresh_(link.string() + ".new"), first_(first.string()), second_(second.string()) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        vorlinth_domain::UniqueFd ready(ends[0]);
        vorlinth_domain::UniqueFd tell(ends[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls from here: the strings were made before.
            if (as && (::setgid(*as) != 0 || ::setuid(*as) != 0)) ::_exit(90);
            for (unsigned long round = 0;; ++round) {
                ::unlink(fresh_.c_str());
                if (::symlink(round % 2 == 0 ? second_.c_str() : first_.c_str(), fresh_.c_str()) != 0) ::_exit(91);
                if (::rename(fresh_.c_str(), link_.c_str()) != 0) ::_exit(92);
                if (round == 1) (void)!::write(tell.get(), "s", 1);
            }
        }
        tell.reset();
        // Both targets were in place once: the swaps are under way.
        pollfd wait{.fd = ready.get(), .events = POLLIN, .revents = 0};
        char got = 0;
        swapping_ = ::poll(&wait, 1, 60'000) == 1 && ::read(ready.get(), &got, 1) == 1;
    }
    LinkSwapper(const LinkSwapper&) = delete;
    LinkSwapper& operator=(const LinkSwapper&) = delete;
    ~LinkSwapper() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    bool swapping() const { return swapping_; }

private:
    std::string link_;
    std::string fresh_;
    std::string first_;
    std::string second_;
    pid_t pid_ = -1;
    bool swapping_ = false;
};

// The other user's folder: theirs when the test runs as root; else one that
// everyone can write into, which no more belongs to the user alone.
void make_theirs(const fs::path& folder) {
    fs::create_directories(folder);
    if (can_hand_to_another_user()) {
        hand_to_another_user(folder);
    } else {
        fs::permissions(folder, fs::perms::all);
    }
}

std::optional<uid_t> swapping_user() {
    if (can_hand_to_another_user()) return kOtherUser;
    return std::nullopt;
}

// The "team" folder: one everyone can write into (not sticky), for "dh", the
// link to the data folder; the test's own folder above it lets the other
// user pass.
fs::path open_team_folder(const fs::path& folder) {
    fs::permissions(folder.parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);
    return folder;
}

constexpr int kSwappedLoads = 400;

TEST(RuleFileSwap, RulesReachedThroughALinkOthersCanSwapAreNeverTheirsTrusted) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    PlantedRules p;
    const fs::path mine = p.dir.path() / "mine";
    const fs::path theirs = p.dir.path() / "theirs";
    const fs::path team = open_team_folder(p.dir.path() / "team");
    fs::create_directories(mine);
    fs::permissions(mine, fs::perms::owner_all);
    Store own;
    Trigger kept;
    kept.name = "mine";
    kept.enabled = true;
    own.triggers.push_back(kept);
    ASSERT_TRUE(save_trigger_rules(own, mine / "triggers.json"));
    make_theirs(theirs);
    ASSERT_TRUE(save_trigger_rules(p.store, theirs / "triggers.json"));
    if (can_hand_to_another_user()) {
        hand_to_another_user(theirs / "triggers.json");
    } else {
        fs::permissions(theirs / "triggers.json", kEveryoneWrites);
    }
    fs::create_symlink(mine, team / "dh");
    LinkSwapper swapper(team / "dh", mine, theirs, swapping_user());
    ASSERT_TRUE(swapper.swapping());

    const fs::path rules = team / "dh" / "triggers.json";
    const std::string link = (team / "dh").string();
    int theirs_trusted = 0;
    int refused = 0;
    for (int load = 0; load < kSwappedLoads; ++load) {
        const LoadedTriggerRules loaded = load_trigger_rules(rules);
        for (const Trigger& rule : loaded.store.triggers) {
            const bool approved = rule.actions.script && !rule.actions.script->approved_sha256.empty();
            if (rule.name == "planted" && (rule.enabled || approved)) ++theirs_trusted;
        }
        if (loaded.error &&
            loaded.error->message().find(link + ", a link that another user could have placed") != std::string::npos)
            ++refused;
    }
    EXPECT_EQ(theirs_trusted, 0) << "loads that took the other user's rule as the user's own";
    // A link that another user could swap is not followed at all: the rules
    // are not read, and the page says which link.
    EXPECT_EQ(refused, kSwappedLoads);
    EXPECT_FALSE(fs::exists(p.marker));
}

TEST(RuleFileSwap, AScriptsCopyIsNeverMadeThroughALinkOthersCanSwap) {
    if (!test_support::find_system_program("python3")) GTEST_SKIP() << "python3 is not installed";
    testing::ScriptRunBench b("vorlinth-run-swap");
    const fs::path mine = b.dir.path() / "mine";
    const fs::path theirs = b.dir.path() / "theirs";
    const fs::path team = open_team_folder(b.dir.path() / "team");
    fs::create_directories(mine / "trigger-runs");
    fs::permissions(mine, fs::perms::owner_all);
    make_theirs(theirs);
    // Theirs to see into, and open to the old copy's mkdtemp.
    fs::create_directories(theirs / "trigger-runs");
    fs::permissions(theirs / "trigger-runs", fs::perms::all);
    if (can_hand_to_another_user()) hand_to_another_user(theirs / "trigger-runs");
    vorlinth_domain::UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch);
    ASSERT_GE(::inotify_add_watch(watch.get(), (theirs / "trigger-runs").c_str(), IN_CREATE), 0);

    const Script script = b.approved(testing::write_script(b.dir, "hello.py", "print('hello')\n"));
    b.state.files.script_runs = ScriptRunsPlace{.folder = team / "dh" / "trigger-runs", .checked_below = b.dir.path()};
    fs::create_symlink(mine, team / "dh");
    LinkSwapper swapper(team / "dh", mine, theirs, swapping_user());
    ASSERT_TRUE(swapper.swapping());

    constexpr int kRuns = 40;
    const std::string link = (team / "dh").string();
    int named_the_link = 0;
    for (int run = 0; run < kRuns; ++run) {
        const ScriptCompletion done = b.run_started(script);
        if (!done.ok && done.error.find(link + " is a link that another user could have placed") != std::string::npos)
            ++named_the_link;
    }
    std::array<char, 64 * 1024> events{};
    const ssize_t got = ::read(watch.get(), events.data(), events.size());
    EXPECT_LE(got, 0) << "a run made its copy in the other user's folder";
    EXPECT_EQ(named_the_link, kRuns) << "a run went through the link";
}

}  // namespace
}  // namespace vorlinth_triggers
