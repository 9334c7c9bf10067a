// The connection prompts' requests: waiting ones keep the dialog open, a
// worker that stopped waiting takes its dialog (and the typed password)
// away.
#include "vorlinth_desktop/sessions/connection_prompts.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::session_events::PasswordRequest;

TEST(ConnectionPrompts, AWorkerThatStoppedWaitingLosesItsPromptAndTheTypedPassword) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::set_sessions(*app, testing::open_session(Uuid::new_v4()), testing::open_session(Uuid::new_v4()));
    auto& waiting = app->session_registry.sessions[0];
    auto& gone = app->session_registry.sessions[1];
    auto [waiting_reply, waiting_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    auto [gone_reply, gone_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    gone.pending_password = PasswordRequest{.target = "ops@db:22",
                                            .prompt = {},
                                            .host_id = *gone.host_id,
                                            .reply = std::move(gone_reply),
                                            .passphrase = false};
    app->connection_password_input = "hunter2";
    EXPECT_TRUE(connection_prompt_open(*app));

    {
        auto timed_out = std::move(gone_worker);  // the worker gives up
    }
    EXPECT_FALSE(connection_prompt_open(*app)) << "a stale request opens no dialog";
    drop_stale_connection_prompts(*app);
    EXPECT_FALSE(gone.pending_password.has_value());
    EXPECT_TRUE(app->connection_password_input.empty());
    EXPECT_FALSE(app->any_modal_open());

    waiting.pending_password = PasswordRequest{.target = "ops@web:22",
                                               .prompt = {},
                                               .host_id = *waiting.host_id,
                                               .reply = std::move(waiting_reply),
                                               .passphrase = true};
    drop_stale_connection_prompts(*app);
    EXPECT_TRUE(waiting.pending_password.has_value());
    EXPECT_TRUE(connection_prompt_open(*app));
    EXPECT_TRUE(app->any_modal_open());
}

TEST(ConnectionPrompts, TextTypedForAPromptThatEndedWithItsRunNeverReachesTheNext) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::set_sessions(*app, testing::open_session(Uuid::new_v4()), testing::open_session(Uuid::new_v4()));
    auto& first = app->session_registry.sessions[0];
    auto& second = app->session_registry.sessions[1];
    auto [first_reply, first_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    auto [second_reply, second_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    first.pending_password = PasswordRequest{
        .target = "ops@db:22", .prompt = {}, .host_id = *first.host_id, .reply = std::move(first_reply)};
    second.pending_password = PasswordRequest{
        .target = "ops@web:22", .prompt = {}, .host_id = *second.host_id, .reply = std::move(second_reply)};
    drop_stale_connection_prompts(*app);
    app->connection_password_input = "for db";
    drop_stale_connection_prompts(*app);
    EXPECT_EQ(app->connection_password_input, "for db") << "the same prompt keeps its text";

    // The run ended (its closed event took the prompt): the second prompt
    // starts empty.
    first.pending_password.reset();
    drop_stale_connection_prompts(*app);
    EXPECT_TRUE(app->connection_password_input.empty());
    EXPECT_TRUE(connection_prompt_open(*app));

    app->connection_password_input = "for web";
    second.pending_password.reset();
    drop_stale_connection_prompts(*app);
    EXPECT_TRUE(app->connection_password_input.empty()) << "no prompt left";
}

TEST(ConnectionPrompts, WipingASecretClearsEveryByteItHeld) {
    std::string secret = "correct horse battery staple";
    const char* bytes = secret.data();
    const std::size_t held = secret.size();
    wipe_secret_text(secret);
    EXPECT_TRUE(secret.empty());
    for (std::size_t i = 0; i < held; ++i)
        EXPECT_EQ(bytes[i], '\0');
}

}  // namespace
}  // namespace vorlinth_desktop
