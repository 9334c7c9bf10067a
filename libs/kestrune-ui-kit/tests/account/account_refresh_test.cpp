// The token refresh and the sign-out against the fake account service on
// loopback HTTPS, with the refresh tokens in a private Secret Service.
#include <gtest/gtest.h>

#include "account_peer.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "theme_package_fixture.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_code;
using testing::account_peer_mina;
using testing::AccountPeer;

// Some tests assert that nothing was sent to these paths, a check that a misspelt path would pass
// unnoticed. The checks for exactly one request on the same constants keep that from happening.
constexpr std::string_view kTokenPath = "/api/auth/oauth2/token";
constexpr std::string_view kRevokePath = "/api/auth/oauth2/revoke";

TEST(AccountRefresh, RefreshesOnlyWithinTwentySecondsOfExpiry) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok()) << test_support::SecretServiceSession::shared().error();
    AccountPeer peer;
    // The number 3 ties the account file, the entry in the secret store and the session below
    // together; a token is looked up by its generation.
    peer.stored_account(3, account_peer_mina, "rt-one");
    // The fake answers rt-one with a new refresh token, rt-two. With a single argument, knows
    // describes an answer that brings no new one.
    peer.fake.control({{"refresh_tokens", AccountPeer::knows("rt-one", "rt-two")}});
    auto& w = peer.worker();
    // With 21 seconds left the token is just outside the window, so the call must report success
    // without sending anything. The session carries no refresh token in memory; the later request
    // therefore has to fetch rt-one from the secret store.
    w.session = AccountSession{vorlinth_secrets::SecretBuffer("at-old"), std::nullopt,
                               AccountClock::now() + std::chrono::seconds(21), 3, true};
    EXPECT_EQ(account_code(refresh_access_token(w)), "none");
    EXPECT_TRUE(peer.fake.requests_to(kTokenPath).empty());
    EXPECT_EQ(w.session->access_token.view(), "at-old");

    // Time passes between this line and the comparison in the call, so at most 20 seconds are left
    // by then and the refresh is due.
    w.session->access_expires_at = AccountClock::now() + std::chrono::seconds(20);
    EXPECT_EQ(account_code(refresh_access_token(w)), "none");
    const auto sent = peer.fake.requests_to(kTokenPath);
    // Stops the test here if the request is missing, since the lines below index into the list.
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["method"], "POST");
    // The form is compared as a list of pairs, so the order of the fields counts too. The resource
    // is the fake's own address followed by /api/desktop.
    EXPECT_EQ(sent[0]["form"], nlohmann::json::parse(R"([["grant_type","refresh_token"],["client_id","kestrune-desktop"],
        ["refresh_token","rt-one"],["resource",")" + peer.fake.address() + R"(/api/desktop"]])"));
    // The client identifies itself by client_id in the form alone and sends no Authorization
    // header.
    EXPECT_TRUE(sent[0]["authorization"].is_null());
    EXPECT_EQ(sent[0]["userAgent"], "KESTRUNE-Desktop/1");
    EXPECT_NE(w.session->access_token.view(), "at-old");
    ASSERT_TRUE(w.session->refresh_token);
    // The replacement has to arrive in the session and in the store; keeping rt-one in either
    // would leave a token that has already been exchanged.
    EXPECT_EQ(w.session->refresh_token->view(), "rt-two");
    // A lower bound instead of an exact time, as the clock moves on between the answer and this
    // check.
    EXPECT_GT(w.session->access_expires_at, AccountClock::now() + std::chrono::seconds(3000));
    EXPECT_EQ(peer.stored_token(3), "rt-two");
    EXPECT_TRUE(peer.snapshot().persisted);
    // A refresh whose token could be stored stays in its generation, and the store entry is
    // replaced in place.
    EXPECT_EQ(peer.file().generation, 3U);
}

TEST(AccountRefresh, AnAnswerWithoutRefreshTokenKeepsTheOne_sent) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.stored_account(3, account_peer_mina, "rt-one");
    peer.fake.control({{"refresh_tokens", AccountPeer::knows("rt-one")}});
    // The session starts without a refresh token in memory, so rt-one in the session afterwards
    // shows that the token sent was carried over when the answer named no other.
    peer.expired_session(3, true);
    EXPECT_EQ(account_code(refresh_access_token(peer.worker())), "none");
    EXPECT_EQ(peer.stored_token(3), "rt-one");
    EXPECT_EQ(peer.worker().session->refresh_token->view(), "rt-one");
}

TEST(AccountRefresh, RefusalsForgetTheAccountOtherFailuresKeepIt) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    struct Case {
        const char* what;
        nlohmann::json control;
        std::string code;
        bool forgotten;
    };
    const nlohmann::json token_answer = {{"refresh_tokens", AccountPeer::knows("rt-one")}};
    // Fixes the answer of the token endpoint to a given status and body, whatever token is sent.
    const auto answered = [](int status, nlohmann::json body) {
        return nlohmann::json{{"answers", {{"POST /api/auth/oauth2/token", {{"status", status}, {"body", body}}}}}};
    };
    // Both variants start from a good answer and change one field, so nothing else in the answer
    // can be the cause of the refusal.
    nlohmann::json lower_case = token_answer;
    lower_case["refresh_tokens"]["rt-one"]["token_type"] = "bearer";
    nlohmann::json narrow_scope = token_answer;
    narrow_scope["refresh_tokens"]["rt-one"]["scope"] = "profile library:readx";
    // Only the first two rows end the sign-in. In the first the fake knows no refresh token at all
    // and refuses rt-one itself. The 403 row carries invalid_grant as well, yet the account is
    // kept, because that error counts only with a 400.
    const Case cases[] = {
        {"400 invalid_grant", nlohmann::json::object(), "expired", true},
        {"401", answered(401, {{"error", "whatever"}}), "expired", true},
        {"400 another error", answered(400, {{"error", "invalid_request"}}), "unavailable", false},
        {"400 without a body", answered(400, ""), "unavailable", false},
        {"403", answered(403, {{"error", "invalid_grant"}}), "forbidden", false},
        {"500 without a body", answered(500, ""), "unavailable", false},
        {"bearer in lower case", lower_case, "invalid_response", false},
        {"scope library:readx", narrow_scope, "invalid_response", false},
        {"200 that is not JSON", answered(200, "<html>"), "invalid_response", false},
        {"200 with a repeated key", answered(200, R"({"access_token":"a","access_token":"b"})"), "invalid_response",
         false},
        {"connection dropped", {{"answers", {{"POST /api/auth/oauth2/token", {{"close", true}}}}}}, "network", false},
    };
    // All rows share one peer, so each round first puts back what the last one may have changed:
    // file, store entry, seen generation, shown user and session. Without this, a generation of 4
    // left by a forgotten account would leak into the next row.
    for (const auto& c : cases) {
        peer.stored_account(3, account_peer_mina, "rt-one");
        peer.worker().seen_generation = 3;
        peer.made.service.update([](AccountShared& s) { s.user = account_peer_mina; });
        peer.fake.control(c.control);
        peer.expired_session(3, true);
        EXPECT_EQ(account_code(refresh_access_token(peer.worker())), c.code) << c.what;
        const AccountState file = peer.file();
        if (c.forgotten) {
            // Forgetting is a write, not a deletion: the file moves from 3 to 4 with no user, so
            // that a copy still holding generation 3 can tell that its sign-in is over.
            EXPECT_EQ(file, (AccountState{1, 4, std::nullopt})) << c.what;
            EXPECT_EQ(peer.stored_token(3), std::nullopt) << c.what;
            EXPECT_FALSE(peer.worker().session) << c.what;
            EXPECT_EQ(peer.worker().seen_generation, 4U) << c.what;
            EXPECT_FALSE(peer.snapshot().user) << c.what;
        } else {
            // After a failure that says nothing final about the token, file, store, session and
            // shown user stay as they were, and a later refresh can try rt-one again.
            EXPECT_EQ(file, (AccountState{1, 3, account_peer_mina})) << c.what;
            EXPECT_EQ(peer.stored_token(3), "rt-one") << c.what;
            EXPECT_TRUE(peer.worker().session) << c.what;
            EXPECT_TRUE(peer.snapshot().user) << c.what;
        }
    }
}

TEST(AccountRefresh, AStoreRefusingWritesMovesToTheNextGenerationUntilItTakesOneAgain) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.stored_account(3, account_peer_mina, "rt-one");
    // Two refreshes follow, so the fake needs both steps: rt-one is answered with rt-two, and
    // rt-two with no new token. update merges the second object into the first by key.
    nlohmann::json known = AccountPeer::knows("rt-one", "rt-two");
    known.update(AccountPeer::knows("rt-two"));
    peer.fake.control({{"refresh_tokens", known}});
    peer.expired_session(3, true);
    // Set only after the account has been seeded, so rt-one is in the store while its replacement
    // cannot be written.
    peer.store->refuse_writes = true;
    auto& w = peer.worker();
    EXPECT_EQ(account_code(refresh_access_token(w)), "none");
    // The exchange worked but rt-two could not be saved. Moving the file from 3 to 4 cuts the link
    // to the spent rt-one, which a later start would otherwise pick up and send. The user stays in
    // the file, as the sign-in itself is still good.
    EXPECT_EQ(peer.file(), (AccountState{1, 4, account_peer_mina}));
    EXPECT_EQ(peer.stored_token(3), std::nullopt) << "the spent token is not left for the next start";
    EXPECT_EQ(peer.stored_token(4), std::nullopt);
    EXPECT_EQ(w.session->generation, 4U);
    EXPECT_FALSE(w.session->refresh_stored);
    // From here on rt-two exists in memory alone, which is what refresh_stored and the shown
    // persisted flag report as false.
    EXPECT_EQ(w.session->refresh_token->view(), "rt-two");
    EXPECT_EQ(w.seen_generation, 4U);
    EXPECT_FALSE(peer.snapshot().persisted);

    // The next refresh whose write succeeds makes the session lasting again.
    peer.store->refuse_writes = false;
    // An expiry of now lies within the window and forces a refresh. The store has no entry for
    // generation 4, so the token sent has to be the session's own rt-two.
    w.session->access_expires_at = AccountClock::now();
    EXPECT_EQ(account_code(refresh_access_token(w)), "none");
    EXPECT_EQ(peer.stored_token(4), "rt-two");
    EXPECT_TRUE(w.session->refresh_stored);
    EXPECT_TRUE(peer.snapshot().persisted);
    // The number moves only when a write is refused; the successful one fills the entry of
    // generation 4.
    EXPECT_EQ(peer.file().generation, 4U);
}

TEST(AccountRefresh, AnotherCopyMovedTheGenerationOn) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    // The file is at 5 with nobody signed in while this session still belongs to 3, as after a
    // sign-out in another process. The session must be dropped before a request is made, even
    // though it holds a refresh token that could be sent.
    peer.stored_account(5, std::nullopt, std::nullopt);
    peer.expired_session(3, false, "rt-mem");
    EXPECT_EQ(account_code(refresh_access_token(peer.worker())), "signed_out");
    EXPECT_FALSE(peer.worker().session);
    EXPECT_TRUE(peer.fake.requests_to(kTokenPath).empty());
    // No session at all, and a session without any refresh token.
    EXPECT_EQ(account_code(refresh_access_token(peer.worker())), "signed_out");
    // Here the generations agree at 5, so the missing refresh token alone leads to the same
    // answer.
    peer.expired_session(5, false);
    EXPECT_EQ(account_code(refresh_access_token(peer.worker())), "signed_out");
}

TEST(AccountSignOut, RevocationOutcomes) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    struct Case {
        const char* what;
        int revoke_status;
        std::optional<std::string> stored;   // the entry of generation 3
        std::optional<std::string> in_memory;  // the session's refresh token
        std::string code;
        // The token the service must be asked to revoke; nullopt means that no request may be
        // sent.
        std::optional<std::string> revoked;
    };
    // The stored token goes first: in the row with both, rt-one is sent and rt-mem is not. The
    // session's token is used only when the store has none. A 200 or 204 settles the revocation,
    // while 404 and 500 leave it pending.
    const Case cases[] = {
        {"204", 204, "rt-one", std::nullopt, "none", "rt-one"},
        {"404", 404, "rt-one", std::nullopt, "revocation_pending", "rt-one"},
        {"500", 500, "rt-one", "rt-mem", "revocation_pending", "rt-one"},
        {"store has none: the session's token", 200, std::nullopt, "rt-mem", "none", "rt-mem"},
        {"nobody signed in", 200, std::nullopt, std::nullopt, "none", std::nullopt},
    };
    for (const auto& c : cases) {
        // Clears the record of earlier rounds, so that the count of one request below belongs to
        // this row alone.
        peer.fake.forget_requests();
        peer.fake.control({{"revoke_status", c.revoke_status}});
        peer.stored_account(3, account_peer_mina, c.stored);
        peer.expired_session(3, c.stored.has_value(), c.in_memory);
        // Fills in what the sign-out has to clear; on an untouched state the checks for an empty
        // result would prove nothing.
        peer.made.service.update([](AccountShared& s) {
            s.user = account_peer_mina;
            s.persisted = true;
            s.theme_library = {LibraryItem{.pack_id = "p", .version_id = "v"}};
        });
        const auto code = handle_account_command(peer.worker(), AccountCommand{AccountCommand::SignOut{}});
        EXPECT_EQ(account_code(code), c.code) << c.what;
        // The local sign-out is complete whatever the service answered.
        EXPECT_EQ(peer.file(), (AccountState{1, 4, std::nullopt})) << c.what;
        EXPECT_EQ(peer.stored_token(3), std::nullopt) << c.what;
        EXPECT_FALSE(peer.worker().session) << c.what;
        EXPECT_EQ(peer.worker().seen_generation, 4U) << c.what;
        const auto shown = peer.snapshot();
        EXPECT_FALSE(shown.user) << c.what;
        EXPECT_TRUE(shown.theme_library.empty()) << c.what;
        EXPECT_FALSE(shown.persisted) << c.what;
        const auto revokes = peer.fake.requests_to(kRevokePath);
        // Without a token there is nothing to revoke, but the local part above has still run,
        // taking the file from 3 to 4.
        if (!c.revoked) {
            EXPECT_TRUE(revokes.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(revokes.size(), 1U) << c.what;
        const auto pair = [](const char* name, const std::string& value) { return nlohmann::json::array({name, value}); };
        // The library turns a plain brace list of pairs that start with a string into an object,
        // which would lose the order. Spelling out array keeps this a list of pairs like the
        // recorded form.
        EXPECT_EQ(revokes[0]["form"], nlohmann::json::array({pair("client_id", "kestrune-desktop"),
                                                             pair("token", *c.revoked),
                                                             pair("token_type_hint", "refresh_token")}))
            << c.what;
        EXPECT_TRUE(revokes[0]["authorization"].is_null()) << c.what;
    }
}

TEST(AccountSignOut, AtTheLargestGenerationNothingChanges) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    // A sign-out needs the next generation, and one more than the largest 64-bit value would wrap
    // around to 0. The command must therefore stop with "storage" before it touches anything.
    constexpr auto last = std::numeric_limits<std::uint64_t>::max();
    peer.stored_account(last, account_peer_mina, "rt-last");
    const std::string before = test_support::read_file(peer.folder / "account.json");
    peer.made.service.update([](AccountShared& s) { s.user = account_peer_mina; });
    EXPECT_EQ(account_code(handle_account_command(peer.worker(), AccountCommand{AccountCommand::SignOut{}})),
              "storage");
    EXPECT_EQ(test_support::read_file(peer.folder / "account.json"), before);
    EXPECT_EQ(peer.stored_token(last), "rt-last");
    EXPECT_TRUE(peer.snapshot().user);
    // No revocation is sent either: the account stays signed in locally, so its refresh token has
    // to remain usable.
    EXPECT_TRUE(peer.fake.requests_to(kRevokePath).empty());
}

TEST(AccountSignOut, WithoutNetworkOrClientTheLocalSignOutStands) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    peer.stored_account(3, account_peer_mina, "rt-one");
    // With the service gone the request cannot succeed. The code reports the open revocation,
    // while file and store are already cleared.
    peer.fake.stop();
    EXPECT_EQ(account_code(handle_account_command(peer.worker(), AccountCommand{AccountCommand::SignOut{}})),
              "revocation_pending");
    EXPECT_EQ(peer.file(), (AccountState{1, 4, std::nullopt}));
    EXPECT_EQ(peer.stored_token(3), std::nullopt);

    // The first sign-out left the file at 4, so the second account is seeded there and its
    // sign-out must end at 5.
    peer.stored_account(4, account_peer_mina, "rt-two");
    // Without a client no request can even be tried, which gives "network" instead of
    // "revocation_pending"; the local result is the same.
    peer.worker().client.reset();
    EXPECT_EQ(account_code(handle_account_command(peer.worker(), AccountCommand{AccountCommand::SignOut{}})),
              "network");
    EXPECT_EQ(peer.file(), (AccountState{1, 5, std::nullopt}));
    EXPECT_EQ(peer.stored_token(4), std::nullopt);
}

TEST(AccountCommands, AccountWorkWithoutASessionAnswersSignedOutUnsent) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    using C = AccountCommand;
    // These commands act for a signed-in user. The peer is fresh and has no session, so each must
    // be turned away before its arguments or the network come into play.
    const C account_work[] = {
        C{C::RefreshThemeLibrary{}},
        C{C::PullSettings{"u-1"}},
        C{C::PushSettings{"u-1", 3, nlohmann::json::object()}},
        C{C::InstallLibraryTheme{"p", "v"}},
        C{C::RefreshSceneLibrary{}},
        C{C::InstallScenePack{"p", "v"}},
    };
    for (const auto& command : account_work)
        EXPECT_EQ(account_code(handle_account_command(peer.worker(), command)), "signed_out") << command.name();
    // Looks at the whole record, not at one path, so a stray request to another endpoint would
    // show up too.
    EXPECT_TRUE(peer.fake.requests().empty());
    // These two need no account and succeed without a session.
    for (const auto& command : {C{C::ReloadLibraryTheme{}}, C{C::Shutdown{}}})
        EXPECT_EQ(account_code(handle_account_command(peer.worker(), command)), "none") << command.name();

    // Cancelling with nothing pending still clears the shown code.
    peer.made.service.update([](AccountShared& s) {
        s.user_code = "WDJB-MJHT";
        s.verification_url = "https://127.0.0.1/device";
    });
    EXPECT_EQ(account_code(handle_account_command(peer.worker(), C{C::CancelSignIn{}})), "none");
    EXPECT_FALSE(peer.snapshot().user_code);
    EXPECT_FALSE(peer.snapshot().verification_url);
}

TEST(AccountCommands, LibraryThemesAndScenePacks) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    AccountPeer peer;
    using C = AccountCommand;
    auto& w = peer.worker();
    EXPECT_EQ(account_code(handle_account_command(w, C{C::ApplyLibraryTheme{"pack", "v1"}})), "storage")
        << "not installed";
    // The file name joins pack id and version with a dot. The same "pack.v1" serves as the applied
    // key and as the value kept in the colour-theme store.
    const auto installed = installed_theme_dir().value() / "ssh" / "pack.v1.json";
    std::filesystem::create_directories(installed.parent_path());
    test_support::write_file(installed, CachedTheme::for_payload(theme_package_fixture::text(theme_package_fixture::package()), 1).write().value());
    // Presets the key to the theme about to be applied, so a worker that reloads only on a changed
    // key would leave the revision where it is.
    w.applied_key = "pack.v1";
    const auto revision = peer.snapshot().applied_revision;
    EXPECT_EQ(account_code(handle_account_command(w, C{C::ApplyLibraryTheme{"pack", "v1"}})), "none");
    // The key was that theme's already: applying loads it again all the same.
    EXPECT_EQ(peer.snapshot().applied_revision, revision + 1);
    EXPECT_EQ(peer.snapshot().applied_theme, (ThemeVersion{"pack", "v1"}));
    EXPECT_EQ(w.applied_key, "pack.v1");
    const auto store = color_theme_store_path().value();
    // The choice also has to reach the disk, under a key that ends in the folder name ssh.
    EXPECT_EQ(color_theme_store::parse(store).value().at("library-theme:ssh"), "pack.v1");
    EXPECT_EQ(account_code(handle_account_command(w, C{C::ApplyLibraryTheme{"../x", "v1"}})), "storage");
    EXPECT_EQ(account_code(handle_account_command(w, C{C::RemoveLibraryTheme{"pack", "v1"}})), "none");
    EXPECT_FALSE(std::filesystem::exists(installed));
    // A second removal finds no file and still succeeds.
    EXPECT_EQ(account_code(handle_account_command(w, C{C::RemoveLibraryTheme{"pack", "v1"}})), "none");

    const auto scenes = scene_pack_dir("ssh").value();
    std::filesystem::create_directories(scenes);
    test_support::write_file(scenes / "keep.json", "{}");
    // This file lies where "../x" would lead from the scene folder, so it would vanish if that id
    // were used as a path.
    test_support::write_file(scenes.parent_path() / "x.json", "{}");
    for (const char* bad : {"", "../x", "a/b", "."})
        EXPECT_EQ(account_code(handle_account_command(w, C{C::RemoveScenePack{bad}})), "storage") << bad;
    EXPECT_TRUE(std::filesystem::exists(scenes.parent_path() / "x.json"));
    EXPECT_EQ(account_code(handle_account_command(w, C{C::RemoveScenePack{"absent"}})), "none");
    // keep.json was placed on disk directly, without a command. Its id can be in the snapshot only
    // because a scene removal command read the folder again, even though none of them has deleted
    // anything so far.
    EXPECT_EQ(peer.snapshot().installed_scene_ids, std::vector<std::string>{"keep"});
    EXPECT_EQ(account_code(handle_account_command(w, C{C::RemoveScenePack{"keep"}})), "none");
    EXPECT_TRUE(peer.snapshot().installed_scene_ids.empty());
}

}  // namespace
}  // namespace kestrune_ui_kit::account
