// The device-code sign-in against the fake account service on loopback
// HTTPS, with the worker's clock moved by hand.
#include <gtest/gtest.h>

#include "account_peer.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_code;
using testing::AccountPeer;
using C = AccountCommand;
using std::chrono::seconds;

constexpr std::string_view kSignInTokenPath = "/api/auth/oauth2/token";
constexpr std::string_view kSignInRevokePath = "/api/auth/oauth2/revoke";
constexpr std::string_view kSignInMePath = "/api/desktop/me";

// A worker whose clock stands still until the test moves it and whose
// browser only records the links it is given.
struct DeviceSignInPeer : AccountPeer {
    // The worker reads this field through its clock, so assigning to it moves the worker's time at
    // once. Expiry and poll times can therefore be compared exactly, with no tolerance.
    AccountClock::time_point now = AccountClock::now();
    std::vector<std::string> opened;
    bool browser_works = true;

    DeviceSignInPeer() {
        // Both callbacks hold `this`, so the peer has to stay where it was built for as long as
        // the worker may call them.
        worker().clock = [this] { return now; };
        worker().open_link = [this](std::string_view link) {
            // Copied into a string, as the view need not outlive the call.
            opened.emplace_back(link);
            return browser_works;
        };
    }
    // Hands the command straight to the worker's handler on this thread, without the queue or the
    // effects of send. "none" means that it ended without an error code.
    std::string start() { return account_code(handle_account_command(worker(), C{C::SignIn{}})); }
    // Valid only while a sign-in is waiting, since it reads through the optional unchecked; tests
    // assert on start or on pending_sign_in first.
    const PendingSignIn& pending() { return *worker().pending_sign_in; }
    std::string device_code() { return std::string(pending().device_code.view()); }
    // Moves the clock to the next poll and runs the pass.
    void poll_when_due() {
        // Goes exactly to the due time, which already counts as due. The time is read before the
        // pass, because the pass may end the sign-in.
        now = pending().next_poll;
        poll_device_sign_in(worker());
    }
    // The fake keeps states by device code, so a sign-in must be waiting when this is called.
    // Further settings in `more` go out in the same control request.
    void device_state(const std::string& state, nlohmann::json more = nlohmann::json::object()) {
        more["device_states"] = {{device_code(), state}};
        fake.control(more);
    }
};

TEST(DeviceSignIn, TheCodesLifetimeAndIntervalRules) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    // The two numbers are left at 0 for refused answers, where the loop moves on before reading
    // them.
    struct Case {
        nlohmann::json device;
        std::string code;
        std::uint64_t expires = 0;
        std::uint64_t interval = 0;
    };
    // A lifetime must be a number from 1 to 1800. The interval is more lenient: null gives 5, 0 is
    // raised to 1 and 5000 is cut to 1800, but text is refused. The user code may have 32
    // characters and the device code 4096; one more is refused.
    const Case cases[] = {
        {{{"expires_in", 0}}, "invalid_response"},
        {{{"expires_in", 1801}}, "invalid_response"},
        {{{"expires_in", -5}}, "invalid_response"},
        {{{"expires_in", "600"}}, "invalid_response"},
        {{{"expires_in", 1}}, "none", 1, 5},
        {{{"expires_in", 1800}}, "none", 1800, 5},
        {{{"interval", nullptr}, {"expires_in", 600}}, "none", 600, 5},
        {{{"interval", "5"}, {"expires_in", 600}}, "invalid_response"},
        {{{"interval", 0}}, "none", 600, 1},
        {{{"interval", 5000}}, "none", 600, 1800},
        {{{"interval", 7}}, "none", 600, 7},
        {{{"user_code", std::string(32, 'A')}, {"verification_uri_complete", nullptr}}, "none", 600, 5},
        {{{"user_code", std::string(33, 'A')}, {"verification_uri_complete", nullptr}}, "invalid_response"},
        {{{"device_code", std::string(4096, 'd')}}, "none", 600, 5},
        {{{"device_code", std::string(4097, 'd')}}, "invalid_response"},
    };
    for (const auto& c : cases) {
        peer.fake.control({{"device", c.device}});
        const auto code = peer.start();
        EXPECT_EQ(code, c.code) << c.device;
        // A sign-in is kept exactly when the start succeeds. As the peer is shared by the cases,
        // this also shows that a refused start leaves nothing waiting from the case before.
        ASSERT_EQ(peer.worker().pending_sign_in.has_value(), c.code == "none") << c.device;
        if (c.code != "none") continue;
        EXPECT_EQ(peer.pending().expires_at, peer.now + seconds(c.expires)) << c.device;
        EXPECT_EQ(peer.pending().next_poll, peer.now + seconds(c.interval)) << c.device;
        EXPECT_EQ(peer.pending().interval_seconds, c.interval) << c.device;
    }
    // A missing interval is 5 s.
    auto plain = nlohmann::json::object();
    peer.fake.control({{"device", plain}});
    // The whole answer is spelled out so that the interval key is truly absent, which differs from
    // the null in the table.
    nlohmann::json no_interval = {{"answers",
                                   {{"POST /api/auth/device/code",
                                     {{"status", 200},
                                      {"body",
                                       {{"device_code", "d-1"},
                                        {"user_code", "WDJB-MJHT"},
                                        {"verification_uri", peer.fake.address() + "/device"},
                                        {"expires_in", 600}}}}}}}};
    peer.fake.control(no_interval);
    EXPECT_EQ(peer.start(), "none");
    EXPECT_EQ(peer.pending().interval_seconds, 5U);
    // The answer had no complete link, so it was built from the plain address and the user code.
    EXPECT_EQ(peer.opened.back(), peer.fake.address() + "/device?user_code=WDJB-MJHT");
}

TEST(DeviceSignIn, StartSendsTheFormsAndShowsTheCode) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    EXPECT_EQ(peer.start(), "none");
    const auto requests = peer.fake.requests();
    // The probe comes first and carries no token; the device code is asked for only after it.
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0]["path"], kSignInMePath);
    EXPECT_TRUE(requests[0]["authorization"].is_null());
    // The form is compared as a list of pairs, so the order of the fields counts as well as their
    // values.
    EXPECT_EQ(requests[1]["form"],
              nlohmann::json::parse(R"([["client_id","kestrune-desktop"],
                  ["scope","profile offline_access library:read settings:read settings:write"],
                  ["resource",")" + peer.fake.address() + R"(/api/desktop"]])"));
    const auto s = peer.snapshot();
    EXPECT_EQ(s.user_code, "WDJB-MJHT");
    EXPECT_EQ(s.verification_url, peer.fake.address() + "/device?user_code=WDJB-MJHT");
    EXPECT_EQ(peer.opened, std::vector<std::string>{*s.verification_url});
    EXPECT_FALSE(s.error);

    // The first poll waits for the interval; a pending answer waits again.
    peer.now += seconds(4);
    poll_device_sign_in(peer.worker());
    EXPECT_TRUE(peer.fake.requests_to(kSignInTokenPath).empty());
    peer.poll_when_due();
    const auto polls = peer.fake.requests_to(kSignInTokenPath);
    ASSERT_EQ(polls.size(), 1U);
    // Each form entry is a name and value pair: index 1 is the grant type, and the device code is
    // the value of index 2.
    EXPECT_EQ(polls[0]["form"][1], nlohmann::json::parse(R"(["grant_type","urn:ietf:params:oauth:grant-type:device_code"])"));
    EXPECT_EQ(polls[0]["form"][2][1], peer.device_code());
    // The next wait is counted from the time of this poll, and a pending answer leaves the
    // interval at 5.
    EXPECT_EQ(peer.pending().next_poll, peer.now + seconds(5));

    // No browser: the code and link stay shown, with "browser".
    peer.browser_works = false;
    // A second start replaces the sign-in still waiting. The failed browser does not fail the
    // command, so its result is "none" while the snapshot carries the error; the user can still
    // open the link by hand.
    EXPECT_EQ(peer.start(), "none");
    EXPECT_EQ(peer.snapshot().error, "browser");
    EXPECT_TRUE(peer.worker().pending_sign_in);
}

// Each slow_down adds 5 seconds for good, as the device flow standard requires: 5 becomes 10, then
// 15. The new interval already applies to the very next poll.
TEST(DeviceSignIn, TwoSlowDownsStretchFiveSecondsToFifteen) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    ASSERT_EQ(peer.start(), "none");
    peer.device_state("slow_down");
    peer.poll_when_due();
    EXPECT_EQ(peer.pending().interval_seconds, 10U);
    peer.poll_when_due();
    EXPECT_EQ(peer.pending().interval_seconds, 15U);
    EXPECT_EQ(peer.pending().next_poll, peer.now + seconds(15));
    EXPECT_EQ(peer.fake.requests_to(kSignInTokenPath).size(), 2U);
}

TEST(DeviceSignIn, VerificationLinksOutsideTheServicesPageAreRefused) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    const std::string page = peer.fake.address() + "/device";
    // In order: another host on the same port, a user name before the host, the longer path
    // "/devices", no code, a code that differs in its last letter, and a plain address one level
    // too deep. Each would send the user to a page other than the one expected for this code.
    const nlohmann::json refused[] = {
        {{"verification_uri_complete", "https://127.0.0.2" + page.substr(page.rfind(':')) + "?user_code=WDJB-MJHT"}},
        {{"verification_uri_complete", "https://mina@" + page.substr(8) + "?user_code=WDJB-MJHT"}},
        {{"verification_uri_complete", page + "s?user_code=WDJB-MJHT"}},
        {{"verification_uri_complete", page}},
        {{"verification_uri_complete", page + "?user_code=WDJB-MJHX"}},
        {{"verification_uri_complete", nullptr}, {"verification_uri", page + "/x"}},
    };
    for (const auto& device : refused) {
        peer.fake.control({{"device", device}});
        EXPECT_EQ(peer.start(), "invalid_response") << device;
        EXPECT_FALSE(peer.worker().pending_sign_in) << device;
    }
    // Checked after the whole loop: a refused link must not reach the browser, not even before the
    // error is reported.
    EXPECT_TRUE(peer.opened.empty());
    peer.fake.control({{"device", {{"verification_uri_complete", nullptr}}}});
    EXPECT_EQ(peer.start(), "none");
    EXPECT_EQ(peer.opened, std::vector<std::string>{page + "?user_code=WDJB-MJHT"});
}

TEST(DeviceSignIn, ProbeAndDeviceAnswersGiveTheirCodes) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    // These two helpers replace the answer of one endpoint, so each row says whether the probe or
    // the device request is the one to fail.
    const auto me = [](int status, nlohmann::json body) {
        return nlohmann::json{{"answers", {{"GET /api/desktop/me", {{"status", status}, {"body", body}}}}}};
    };
    const auto device = [](int status, nlohmann::json body) {
        return nlohmann::json{{"answers", {{"POST /api/auth/device/code", {{"status", status}, {"body", body}}}}}};
    };
    // The probe sends no token, so even a 200 is a wrong answer. A 503 depends on its body:
    // "access_denied" means the service is disabled, other errors mean unavailable. A dropped
    // connection gives "network", as there is no answer to judge.
    const std::pair<nlohmann::json, std::string> cases[] = {
        {{{"probe_status", 200}}, "invalid_response"},
        {{{"probe_status", 429}}, "rate_limited"},
        {{{"probe_status", 403}}, "forbidden"},
        {{{"probe_status", 404}}, "client_configuration"},
        {me(503, {{"error", "access_denied"}}), "service_disabled"},
        {me(503, {{"error", "maintenance"}}), "unavailable"},
        {me(502, ""), "unavailable"},
        {me(302, ""), "invalid_response"},
        {{{"answers", {{"GET /api/desktop/me", {{"close", true}}}}}}, "network"},
        {device(400, {{"error", "invalid_scope"}}), "client_configuration"},
        {device(400, {{"error", "invalid_request"}}), "unavailable"},
        {device(200, "not json"), "invalid_response"},
    };
    for (const auto& [control, code] : cases) {
        peer.fake.control(control);
        EXPECT_EQ(peer.start(), code) << control;
        EXPECT_FALSE(peer.worker().pending_sign_in) << control;
    }
    // The scope is tried once more in its narrow form.
    peer.fake.forget_requests();
    peer.fake.control(device(400, {{"error", "invalid_scope"}}));
    EXPECT_EQ(peer.start(), "client_configuration");
    const auto asked = peer.fake.requests_to("/api/auth/device/code");
    // The first request asks for the full scope and the second leaves out the settings rights.
    // Both are refused here, so the start ends in "client_configuration" and does not try a third
    // time.
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[1]["form"][1][1], "profile offline_access library:read");
}

TEST(DeviceSignIn, RefusalsAndUnknownTokenErrorsEndTheSignIn) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    // The first two errors have codes of their own; "server_error" stands for the rest, which end
    // as "unavailable".
    const std::pair<std::string, std::string> states[] = {
        {"access_denied", "denied"},
        {"expired_token", "expired"},
        {"server_error", "unavailable"},
    };
    for (const auto& [state, code] : states) {
        ASSERT_EQ(peer.start(), "none");
        // start goes past send, so busy is set by hand here to show that the failing pass clears
        // it.
        peer.worker().update([](AccountShared& s) { s.busy = true; });
        peer.device_state(state);
        peer.poll_when_due();
        EXPECT_FALSE(peer.worker().pending_sign_in) << state;
        const auto s = peer.snapshot();
        EXPECT_EQ(s.error, code) << state;
        EXPECT_FALSE(s.busy) << state;
        EXPECT_FALSE(s.user_code) << state;
        EXPECT_FALSE(s.verification_url) << state;
    }
    ASSERT_EQ(peer.start(), "none");
    // An HTTP error with no body to read still is an answer, so it ends the sign-in, in contrast
    // to the dropped connection below.
    peer.fake.control({{"answers", {{"POST /api/auth/oauth2/token", {{"status", 500}, {"body", ""}}}}}});
    peer.poll_when_due();
    EXPECT_EQ(peer.snapshot().error, "unavailable");
    // A network failure keeps waiting; reaching the expiry ends it.
    ASSERT_EQ(peer.start(), "none");
    peer.fake.control({{"answers", {{"POST /api/auth/oauth2/token", {{"close", true}}}}}});
    peer.poll_when_due();
    EXPECT_TRUE(peer.worker().pending_sign_in);
    // The exact moment of expiry already counts as expired.
    peer.now = peer.pending().expires_at;
    poll_device_sign_in(peer.worker());
    EXPECT_FALSE(peer.worker().pending_sign_in);
    EXPECT_EQ(peer.snapshot().error, "expired");
}

// Cancelling through the handle raises the epoch, and the waiting sign-in still belongs to the old
// one. Nobody drains the queue here, so it is the poll itself that has to notice.
TEST(DeviceSignIn, ClosingTheApprovalViewDropsTheNextPollSilently) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    ASSERT_EQ(peer.start(), "none");
    peer.worker().update([](AccountShared& s) {
        s.busy = true;
        s.error = "browser";
    });
    peer.made.service.send(C{C::CancelSignIn{}});
    // The code is approved, so a poll that did reach the service would sign the user in. The empty
    // request list below shows that the epoch is checked before asking.
    peer.device_state("approved");
    peer.poll_when_due();
    EXPECT_FALSE(peer.worker().pending_sign_in);
    EXPECT_TRUE(peer.fake.requests_to(kSignInTokenPath).empty());
    const auto s = peer.snapshot();
    EXPECT_FALSE(s.busy);
    EXPECT_FALSE(s.user_code);
    // Neither the cancel nor the dropped poll touches the error, so a message already on screen is
    // not replaced by one about the cancel.
    EXPECT_EQ(s.error, "browser") << "the error is left as it was";
}

TEST(DeviceSignIn, ApprovalSignsInAndKeepsTheRefreshToken) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    // Both kinds of grant sign the user in. Only the one with a refresh token can be restored in a
    // later run.
    for (const bool with_refresh : {true, false}) {
        DeviceSignInPeer peer;
        ASSERT_EQ(peer.start(), "none");
        nlohmann::json grant = {{"user", {{"id", "u-1"}, {"name", "Mina"}}}};
        if (with_refresh) grant["refresh_token"] = "rt-new";
        peer.device_state("approved", {{"device_grant", grant}});
        peer.poll_when_due();
        EXPECT_FALSE(peer.worker().pending_sign_in);
        const auto s = peer.snapshot();
        EXPECT_EQ(s.user, testing::account_peer_mina);
        EXPECT_EQ(s.persisted, with_refresh) << "without a refresh token the sign-in lasts this run";
        EXPECT_FALSE(s.error);
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.user_code);
        // The file is written in both cases, moving the generation from 0 to 1, so other copies
        // see the sign-in even when no token could be kept.
        EXPECT_EQ(peer.file(), (AccountState{1, 1, testing::account_peer_mina}));
        // The token is stored under the generation it belongs to, which ties it to this state of
        // the file.
        EXPECT_EQ(peer.stored_token(1), with_refresh ? std::optional<std::string>("rt-new") : std::nullopt);
        ASSERT_TRUE(peer.worker().session);
        EXPECT_EQ(peer.worker().session->generation, 1U);
        // One hour, counted from the worker's clock and so exact here.
        EXPECT_EQ(peer.worker().session->access_expires_at, peer.now + seconds(3600));
        // Equal to the generation just written, so the worker does not take its own change for
        // that of another copy.
        EXPECT_EQ(peer.worker().seen_generation, 1U);
        // The theme library is fetched right after.
        EXPECT_EQ(peer.fake.requests_to("/api/desktop/library").size(), 1U);
        EXPECT_TRUE(peer.fake.requests_to(kSignInRevokePath).empty());
    }
}

TEST(DeviceSignIn, ApprovalAfterAnotherCopySignedInEndsQuietly) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    ASSERT_EQ(peer.start(), "none");
    // Written after the start, so the file moves from generation 0 to 1 while this sign-in is
    // still waiting for approval.
    peer.stored_account(1, User{"u-2", "Jun"}, "rt-other");
    peer.device_state("approved", {{"device_grant", {{"refresh_token", "rt-mine"}}}});
    peer.poll_when_due();
    EXPECT_FALSE(peer.worker().pending_sign_in);
    const auto s = peer.snapshot();
    EXPECT_FALSE(s.error);
    EXPECT_FALSE(s.busy);
    // The pass only gives up its own sign-in and does not show the other user; the file and the
    // stored token below must be left as the other copy wrote them.
    EXPECT_FALSE(s.user);
    EXPECT_EQ(peer.file(), (AccountState{1, 1, User{"u-2", "Jun"}}));
    EXPECT_EQ(peer.stored_token(1), "rt-other");
    EXPECT_FALSE(peer.worker().session);
    // The tokens issued for nothing are given back.
    const auto revoked = peer.fake.requests_to(kSignInRevokePath);
    ASSERT_EQ(revoked.size(), 1U);
    // Index 1 of the form is the token. It must be the one issued to this sign-in and not the
    // other copy's "rt-other", which is still in use.
    EXPECT_EQ(revoked[0]["form"][1][1], "rt-mine");
}

// A device code is spent once exchanged: a user fetch that fails on the
// network is retried with the tokens already issued.
TEST(DeviceSignIn, AUserFetchLostOnTheNetworkIsRetriedWithTheIssuedTokens) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    DeviceSignInPeer peer;
    ASSERT_EQ(peer.start(), "none");
    const nlohmann::json grant = {{"refresh_token", "rt-new"}};
    peer.device_state("approved",
                      {{"device_grant", grant}, {"answers", {{"GET /api/desktop/me", {{"close", true}}}}}});
    // The token request succeeds in this pass and only the user fetch after it is cut off.
    peer.poll_when_due();
    ASSERT_TRUE(peer.worker().pending_sign_in) << "still waiting";
    // The issued tokens are kept with the waiting sign-in, which is tried again after the usual 5
    // seconds while the code stays shown.
    EXPECT_TRUE(peer.pending().issued);
    EXPECT_EQ(peer.pending().next_poll, peer.now + seconds(5));
    EXPECT_EQ(peer.snapshot().user_code, "WDJB-MJHT");

    peer.device_state("approved", {{"device_grant", grant}});
    peer.poll_when_due();
    // The count covers both passes, so the second went straight to the user fetch. Sending the
    // spent code again would be refused and lose the sign-in.
    EXPECT_EQ(peer.fake.requests_to(kSignInTokenPath).size(), 1U) << "no second token request";
    EXPECT_EQ(peer.snapshot().user, testing::account_peer_mina);
    EXPECT_FALSE(peer.snapshot().error);
    EXPECT_EQ(peer.stored_token(1), "rt-new");
    EXPECT_TRUE(peer.fake.requests_to(kSignInRevokePath).empty());
}

TEST(DeviceSignIn, IssuedTokensOfASignInThatFailsAfterwardsAreRevoked) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    // Both cases share a first pass that gets the tokens but not the user. `second` and `expire`
    // then decide how the sign-in fails.
    struct Case {
        const char* what;
        nlohmann::json second;  // the answers of the second pass
        bool expire = false;
        std::string error;
    };
    const Case cases[] = {
        {"the user fetch then refused", {{"GET /api/desktop/me", {{"status", 403}, {"body", ""}}}}, false, "forbidden"},
        {"the code expired meanwhile", {{"GET /api/desktop/me", {{"close", true}}}}, true, "expired"},
    };
    for (const auto& c : cases) {
        DeviceSignInPeer peer;
        ASSERT_EQ(peer.start(), "none");
        const nlohmann::json grant = {{"refresh_token", "rt-new"}};
        peer.device_state("approved",
                          {{"device_grant", grant}, {"answers", {{"GET /api/desktop/me", {{"close", true}}}}}});
        peer.poll_when_due();
        ASSERT_TRUE(peer.worker().pending_sign_in) << c.what;
        // Needs the sign-in still waiting, which the assertion above makes sure of, as the state
        // is set under its device code.
        peer.device_state("approved", {{"device_grant", grant}, {"answers", c.second}});
        if (c.expire) {
            // Jumps to the expiry instead of the next poll. The connection would drop again, but
            // the expiry decides and the error is "expired", not another wait.
            peer.now = peer.pending().expires_at;
            poll_device_sign_in(peer.worker());
        } else {
            peer.poll_when_due();
        }
        EXPECT_FALSE(peer.worker().pending_sign_in) << c.what;
        EXPECT_EQ(peer.snapshot().error, c.error) << c.what;
        EXPECT_FALSE(peer.snapshot().user) << c.what;
        // Still 0: no account is written until the user is known, so there is nothing to undo in
        // the file.
        EXPECT_EQ(peer.file().generation, 0U) << c.what;
        const auto revoked = peer.fake.requests_to(kSignInRevokePath);
        ASSERT_EQ(revoked.size(), 1U) << c.what;
        // One request with the refresh token is enough; the access token is not sent separately.
        EXPECT_EQ(revoked[0]["form"], nlohmann::json::parse(R"([["client_id","kestrune-desktop"],["token","rt-new"],
            ["token_type_hint","refresh_token"]])"))
            << c.what;
    }
    // Cancelling while the tokens wait gives them back too.
    DeviceSignInPeer peer;
    ASSERT_EQ(peer.start(), "none");
    peer.device_state("approved", {{"device_grant", {{"refresh_token", "rt-new"}}},
                                   {"answers", {{"GET /api/desktop/me", {{"close", true}}}}}});
    peer.poll_when_due();
    // Given straight to the worker here, which finds the issued tokens in the waiting sign-in and
    // revokes them while handling the cancel, with no further poll.
    EXPECT_EQ(account_code(handle_account_command(peer.worker(), C{C::CancelSignIn{}})), "none");
    EXPECT_EQ(peer.fake.requests_to(kSignInRevokePath).size(), 1U);
}

}  // namespace
}  // namespace kestrune_ui_kit::account
