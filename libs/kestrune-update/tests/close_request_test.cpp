/*
 * Tests the two file-based handshakes of an update: a request that the running program close, and
 * a restarted program's confirmation that it is ready. Each test writes JSON request files into a
 * temporary work folder, calls the library with a fixed clock, process id and program path, and
 * checks the result and the files left behind. Close requests additionally need another process to
 * hold the install lock. The restart fixture builds on the close fixture and shares its folder and
 * helpers.
 */
#include "kestrune_update/close_request.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "flock_holder.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;
namespace fs = std::filesystem;

namespace {

// Expiry times in the tests are offsets from this fixed time, so the limits can be tested to the
// second.
constexpr std::int64_t kCloseNow = 1'800'000'000;
constexpr pid_t kClosePid = 4242;
// Mixes digits with upper-case and lower-case letters, so the accepted requests also show that a
// token may use either case.
constexpr std::string_view kCloseToken = "0123456789abcdef0123456789ABCDEF";
constexpr std::string_view kCloseExe = "/opt/Vorlinth/vorlinth";

// A request that is accepted as it stands; tests change one key at a time so that a refusal has
// one cause. The process id is a key under targets, and its value must be a string.
nlohmann::json valid_close_request() {
    return {{"token", kCloseToken},
            {"expires", kCloseNow + 300},
            {"exe", kCloseExe},
            {"version", "0.3.16"},
            {"targets", {{std::to_string(kClosePid), "638700000000000000"}}},
            {"commit", false}};
}

class CloseRequests : public ::testing::Test {
protected:
    fs::path put(const std::string& name, const std::string& bytes) const {
        test_support::write_file(work_dir_ / name, bytes);
        return work_dir_ / name;
    }
    fs::path put_request(const std::string& name, const nlohmann::json& request) const {
        return put(name, request.dump());
    }
    std::optional<ku::CloseRequest> find(std::string_view exe = kCloseExe) const {
        return ku::find_close_request_at(work_dir_, exe, kClosePid, kCloseNow);
    }
    // Tests keep the returned child in a local variable, so that the lock stays held until their
    // last assertion.
    std::unique_ptr<test_support::ChildProcess> hold_install_lock() const {
        return flock_holder::hold_flock(work_dir_ / ".update-install.lock", dir_ / "held");
    }

    // Must stay declared before work_dir_, whose initializer uses it: members are initialized in
    // declaration order.
    test_support::TempDir dir_{"close-request"};
    fs::path work_dir_ = [this] {
        fs::create_directories(dir_ / "updates");
        return dir_ / "updates";
    }();
};

}  // namespace

TEST_F(CloseRequests, ARequestCountsOnlyWhileAnInstallHoldsTheLock) {
    const fs::path path = put_request("progress-0.3.16.json.close-request.json", valid_close_request());
    // The lock file exists here but nobody holds it, so its presence alone must not make the
    // request count.
    test_support::write_file(work_dir_ / ".update-install.lock", "");
    EXPECT_EQ(find(), std::nullopt);

    const auto holder = hold_install_lock();
    EXPECT_EQ(find(), (ku::CloseRequest{std::string(kCloseToken), path, "638700000000000000", {0, 3, 16}, false}));
    // Letter case aside, the path is the program's own.
    EXPECT_NE(find("/OPT/vorlinth/VORLINTH"), std::nullopt);
    EXPECT_EQ(find("/opt/Vorlinth/other"), std::nullopt);
}

TEST_F(CloseRequests, AnUnusableRequestIsSkippedForTheNextValidOne) {
    const auto holder = hold_install_lock();
    const auto with = [](const char* key, nlohmann::json value) {
        auto request = valid_close_request();
        request[key] = std::move(value);
        return request;
    };
    const auto without = [](const char* key) {
        auto request = valid_close_request();
        request.erase(key);
        return request;
    };
    // Expiry is accepted from now up to 610 s ahead, both ends included: 1'800'000'610 passes and
    // 1'800'000'611 does not. A two-part version such as 0.3 passes too, while a suffix makes it
    // unparsable.
    const struct {
        const char* why;
        nlohmann::json request;
        bool accepted;
    } cases[] = {
        {"610 s ahead", with("expires", kCloseNow + 610), true},
        {"now", with("expires", kCloseNow), true},
        {"611 s ahead", with("expires", kCloseNow + 611), false},
        {"one second past", with("expires", kCloseNow - 1), false},
        {"negative", with("expires", -1), false},
        {"fraction", with("expires", static_cast<double>(kCloseNow) + 0.5), false},
        {"31 characters", with("token", std::string(kCloseToken.substr(1))), false},
        {"not hex", with("token", "0123456789abcdef0123456789abcdeg"), false},
        {"own pid missing", with("targets", {{"1", "638700000000000000"}}), false},
        {"target not a string", with("targets", {{std::to_string(kClosePid), 638700000000000000}}), false},
        {"version", with("version", "0.3"), true},
        {"unparsable version", with("version", "0.3.16-beta"), false},
        {"commit not boolean", with("commit", "true"), false},
        {"commit missing", without("commit"), false},
        {"exe missing", without("exe"), false},
    };
    for (const auto& c : cases) {
        // Leaves one request per case. The lock file has to stay, because the holder's lock
        // belongs to that very file and a new one under the same name would be unlocked.
        for (const auto& entry : fs::directory_iterator(work_dir_))
            if (entry.path().filename() != ".update-install.lock") fs::remove(entry.path());
        put_request("progress-0.3.16.json.close-request.json", c.request);
        EXPECT_EQ(find().has_value(), c.accepted) << c.why;
    }

    for (const auto& entry : fs::directory_iterator(work_dir_))
        if (entry.path().filename() != ".update-install.lock") fs::remove(entry.path());
    put("progress-a.json.close-request.json", "{not json");
    // Valid apart from its size: the padding alone is 64 KiB, so the whole request is larger than
    // that.
    auto padded = valid_close_request();
    padded["padding"] = std::string(65'536, 'x');
    put_request("progress-b.json.close-request.json", padded);
    put_request("progress-c.json.close-request.json", with("commit", 1));
    // The next two hold valid requests under names that do not fit: one lacks the progress-
    // prefix, the other has something after .close-request.json.
    put_request("other-d.json.close-request.json", valid_close_request());
    put_request("progress-e.json.close-request.json.new", valid_close_request());
    EXPECT_EQ(find(), std::nullopt);
    // The unusable files are still in the folder, so finding this one shows that they do not end
    // the search. Setting commit to true shows that the flag is carried into the result.
    const fs::path good = put_request("progress-f.json.close-request.json", with("commit", true));
    const auto found = find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, good);
    EXPECT_TRUE(found->commit);
}

TEST_F(CloseRequests, TheAnswerIsTheTokenAndTargetBesideTheRequest) {
    const ku::CloseRequest request{std::string(kCloseToken), work_dir_ / "progress-0.3.16.json.close-request.json",
                                   "638700000000000000", {0, 3, 16}, false};
    ASSERT_TRUE(ku::answer_close_request_as(request, true, kClosePid));
    // Agreeing writes a .ack file with the process id in its name; declining, below, writes a
    // .cancel file without it. Both hold the token, a colon and the target's value.
    EXPECT_EQ(test_support::read_file(work_dir_ / "progress-0.3.16.json.close-request.json.4242.ack"),
              std::string(kCloseToken) + ":638700000000000000");
    ASSERT_TRUE(ku::answer_close_request_as(request, false, kClosePid));
    EXPECT_EQ(test_support::read_file(work_dir_ / "progress-0.3.16.json.close-request.json.cancel"),
              std::string(kCloseToken) + ":638700000000000000");

    // The folder of this request does not exist, so the answer cannot be written and the call must
    // return false.
    const ku::CloseRequest elsewhere{request.token, dir_ / "missing" / "x.close-request.json", request.target,
                                     request.version, false};
    EXPECT_FALSE(ku::answer_close_request_as(elsewhere, true, kClosePid));
}

namespace {

constexpr std::string_view kRestartToken = "fedcba9876543210fedcba9876543210";

class RestartReady : public CloseRequests {
protected:
    // The request's name carries the token, and the reply's name carries the token and the process
    // id, here 4242.
    fs::path request_path() const {
        return work_dir_ / ("progress-restart-" + std::string(kRestartToken) + ".request.json");
    }
    fs::path reply_path() const {
        return work_dir_ / ("progress-restart-" + std::string(kRestartToken) + ".4242.ready.json");
    }
    static nlohmann::json valid_restart_request() {
        return {{"token", kRestartToken}, {"exe", kCloseExe}, {"version", "0.3.16"}, {"expires", kCloseNow + 60}};
    }
    // True means that the start may go on, which covers both a confirmed restart and a start that
    // was no restart at all.
    bool confirm(std::optional<std::string> token = std::string(kRestartToken)) const {
        return ku::confirm_restart_ready_with(work_dir_, kCloseExe, "0.3.16", token, kClosePid, kCloseNow);
    }
    // Sorted because a directory is listed in no set order, and two listings are compared.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work_dir_)) names.push_back(entry.path().filename());
        std::ranges::sort(names);
        return names;
    }
};

}  // namespace

TEST_F(RestartReady, WithoutAWellFormedTokenThisStartIsNoRestart) {
    // The file is named after the 31-character token used below, so a lookup with that token would
    // find it. The unchanged folder then shows that the token's form was what decided.
    put_request("progress-restart-" + std::string(kRestartToken.substr(1)) + ".request.json", valid_restart_request());
    const auto before = files();
    // No token, one that is too short, one without hex digits, and one of 32 bytes whose last byte
    // is not ASCII.
    for (const std::optional<std::string>& token :
         {std::optional<std::string>{}, std::optional<std::string>(std::string(kRestartToken.substr(1))),
          std::optional<std::string>("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"),
          std::optional<std::string>("fedcba9876543210fedcba987654321\xFF")})
        EXPECT_TRUE(confirm(token));
    EXPECT_EQ(files(), before);
}

TEST_F(RestartReady, TheReplyNamesThisProgramInItsKeyOrder) {
    put_request(request_path().filename(), valid_restart_request());
    ASSERT_TRUE(confirm());
    // Compared as text, not as parsed JSON, so key order and spacing count as well.
    EXPECT_EQ(test_support::read_file(reply_path()),
              R"({"exe":"/opt/Vorlinth/vorlinth","pid":4242,"token":"fedcba9876543210fedcba9876543210","version":"0.3.16"})");

    // A recovery restart names no version.
    fs::remove(reply_path());
    // The first reply is gone by now, so the file found at the end must come from this second
    // confirmation.
    auto recovery = valid_restart_request();
    recovery["version"] = "";
    put_request(request_path().filename(), recovery);
    EXPECT_TRUE(confirm());
    EXPECT_TRUE(fs::exists(reply_path()));
}

TEST_F(RestartReady, ARequestThatDoesNotMatchGetsNoReply) {
    const auto with = [](const char* key, nlohmann::json value) {
        auto request = valid_restart_request();
        request[key] = std::move(value);
        return request;
    };
    // The cases hold raw bytes, since one of them is not JSON. The token must match in letter
    // case, unlike the program path.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"not JSON", "{"},
        {"over 8192 bytes", with("padding", std::string(8'200, 'x')).dump()},
        {"token case", with("token", "FEDCBA9876543210FEDCBA9876543210").dump()},
        {"another exe", with("exe", "/opt/Other/vorlinth").dump()},
        {"121 s ahead", with("expires", kCloseNow + 121).dump()},
        {"expired", with("expires", kCloseNow - 1).dump()},
        {"another version", with("version", "0.3.17").dump()},
        {"version not a string", with("version", 3).dump()},
    };
    for (const auto& c : cases) {
        put(request_path().filename(), c.bytes);
        EXPECT_FALSE(confirm()) << c.why;
        // A refusal must also leave no reply, or whoever waits for that file would take the
        // restart as confirmed.
        EXPECT_FALSE(fs::exists(reply_path())) << c.why;
    }
    // Exe letter case does not matter; 120 s ahead is still in time.
    put_request(request_path().filename(), with("exe", "/OPT/vorlinth/VORLINTH"));
    EXPECT_TRUE(confirm());
    // The reply from the confirmation above is still in place, so this also shows that an existing
    // regular file does not prevent a new confirmation.
    put_request(request_path().filename(), with("expires", kCloseNow + 120));
    EXPECT_TRUE(confirm());
}

TEST_F(RestartReady, LinksAreNeverFollowed) {
    // The link's target is a valid request, so only the link itself can be the reason for the
    // refusal.
    put_request("elsewhere.json", valid_restart_request());
    fs::create_symlink(work_dir_ / "elsewhere.json", request_path());
    EXPECT_FALSE(confirm());

    fs::remove(request_path());
    put_request(request_path().filename(), valid_restart_request());
    // Now the request is a regular file and the reply path is the link. Writing through it would
    // overwrite a file outside the work folder, so its content is checked as well.
    const fs::path target = dir_ / "target.txt";
    test_support::write_file(target, "untouched");
    fs::create_symlink(target, reply_path());
    EXPECT_FALSE(confirm());
    EXPECT_EQ(test_support::read_file(target), "untouched");
}
