// The connection prompts' requests: waiting ones keep the dialog open, a
// worker that stopped waiting takes its dialog (and the typed password)
// away.
#include "vorlinth_desktop/sessions/connection_prompts.hpp"

#include <gtest/gtest.h>

#include "../../../../libs/vorlinth-sessions/tests/language_scope.hpp"
#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::session_events::PasswordRequest;

// Exercises the secret requests that sessions hold in pending_password, each tied to a worker
// through a one-shot channel. The tests keep both ends: moving the reply into a request makes its
// session wait, and destroying the worker's end stands for a worker that gave up.
// drop_stale_connection_prompts then reconciles the sessions with the single typed-text field that
// the prompts share. PromptWindow draws one such request in frames, so that the painted labels can
// be compared with the host, place and language given. The last test looks at a wiped string's own
// buffer.
TEST(ConnectionPrompts, AWorkerThatStoppedWaitingLosesItsPromptAndTheTypedPassword) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    testing::set_sessions(*app, testing::open_session(Uuid::new_v4()), testing::open_session(Uuid::new_v4()));
    // These references point into the session vector, so they hold only because nothing is added
    // to or removed from it after set_sessions.
    auto& waiting = app->session_registry.sessions[0];
    auto& gone = app->session_registry.sessions[1];
    // waiting_worker is not touched again but has to live until the test ends: destroying it would
    // make the second request stale as well.
    auto [waiting_reply, waiting_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    auto [gone_reply, gone_worker] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
    gone.pending_password = PasswordRequest{.target = "ops@db:22",
                                            .prompt = {},
                                            .host_id = *gone.host_id,
                                            .reply = std::move(gone_reply),
                                            .passphrase = false};
    // The typed text lives on the app and not on the request, so taking a request away does not
    // clear it by itself.
    app->connection_password_input = "hunter2";
    EXPECT_TRUE(connection_prompt_open(*app));

    {
        // Moving the receiver into a local of this block destroys it at the closing brace, and
        // that is what the reply end notices. Without the move it would live as long as the test
        // and the request would never turn stale.
        auto timed_out = std::move(gone_worker);  // the worker gives up
    }
    // The request still sits in the session here, so connection_prompt_open has to ask whether its
    // worker waits. Testing pending_password alone would open the dialog for nobody.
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
    // The same call that removed the first request must leave this one, whose receiver is still
    // alive.
    drop_stale_connection_prompts(*app);
    EXPECT_TRUE(waiting.pending_password.has_value());
    EXPECT_TRUE(connection_prompt_open(*app));
    EXPECT_TRUE(app->any_modal_open());
}

// Both workers wait throughout, so no request here is stale. What clears the text is the change of
// the prompt in view: db keeps "for db" from one call to the next, then web takes over and starts
// empty, then no prompt is left.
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
    // Runs before anything is typed, so the db prompt is already the one in view when the text
    // arrives and the next call meets the same prompt again.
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
    // Leaves no request in either session; the text must go even though no other prompt follows to
    // take the field over.
    second.pending_password.reset();
    drop_stale_connection_prompts(*app);
    EXPECT_TRUE(app->connection_password_input.empty()) << "no prompt left";
}

// A window whose one session waits for the password the request asks.
struct PromptWindow {
    testing::FrameWindow w{1180};
    // Kept for as long as the window, because a destroyed receiver would make the request stale
    // and the dialog would be gone before a test reads it. It is optional since the channel is
    // only made in the constructor's body.
    std::optional<vorlinth_sessions::OneShotReceiver<std::optional<vorlinth_ssh::SecretString>>> worker;

    // Place counts from one, so 1 reads "경로의 1번째" and 3 reads "hop 3"; nullopt stands for a host
    // outside a chain and adds no place to the name.
    PromptWindow(std::string host_name, std::optional<std::size_t> place, bool passphrase = false) {
        auto session = testing::open_session(Uuid::new_v4());
        auto [reply, waiting] = vorlinth_sessions::oneshot<std::optional<vorlinth_ssh::SecretString>>();
        session.pending_password = PasswordRequest{.target = "tester@127.0.0.1:40022",
                                                   .prompt = {},
                                                   .host_id = *session.host_id,
                                                   .reply = std::move(reply),
                                                   .passphrase = passphrase,
                                                   .host_name = std::move(host_name),
                                                   .place = place};
        worker.emplace(std::move(waiting));
        testing::set_sessions(*w.app, std::move(session));
        // The frames are drawn before the constructor returns, so last_output already holds the
        // dialog for whoever asks.
        for (int i = 0; i < 3; ++i)
            w.frame();
    }
    // Compares whole labels, so it suits the title and subtitle; a name wrapped over several rows
    // is several labels and would not be found here.
    bool shows(std::string_view text) {
        const auto painted = ui_toolkit::testing::painted_labels(w.last_output());
        return std::ranges::any_of(painted, [&](const auto& label) { return label.text == text; });
    }
};

// Each prompt says whose secret it asks for: the host by its name and, in a
// jump chain, its place, on a line of its own (wrapped, never left out),
// with the account and address as the subtitle; so a jump host and the
// destination on one server and account read apart.
TEST(ConnectionPrompts, APromptNamesItsHostAndItsPlaceInAChain) {
    using vorlinth_i18n::UiLanguage;
    const std::string target = "tester@127.0.0.1:40022";
    const struct {
        std::string host;
        std::optional<std::size_t> place;
        UiLanguage language;
        std::string asking;
    } cases[] = {
        {"알파-서버", 1, UiLanguage::Ko, "알파-서버(경로의 1번째)"},
        {"chain-dest", 3, UiLanguage::Ko, "chain-dest(경로의 3번째)"},
        {"chain-dest", 3, UiLanguage::En, "chain-dest (hop 3)"},
        {"db", std::nullopt, UiLanguage::Ko, "db"},
        {"a-host-name-much-too-long-for-the-head-of-the-dialog-to-hold-beside-its-title", 2, UiLanguage::Ko,
         "a-host-name-much-too-long-for-the-head-of-the-dialog-to-hold-beside-its-title(경로의 2번째)"},
    };
    // Joins the labels with nothing between them, so that a name broken across rows reads as one
    // piece again. A separator would make the search for the long name fail.
    const auto painted_text = [](PromptWindow& prompt) {
        std::string all;
        for (const auto& label : ui_toolkit::testing::painted_labels(prompt.w.last_output()))
            all += label.text;
        return all;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asking);
        // Has to come before the window, whose constructor already paints the texts, and lasts
        // until this case is done.
        const vorlinth_sessions::testing::LanguageScope language(c.language);
        PromptWindow prompt(c.host, c.place);
        // A long name wraps: its rows together say it.
        EXPECT_NE(painted_text(prompt).find(c.asking), std::string::npos) << painted_text(prompt);
        EXPECT_TRUE(prompt.shows(target)) << "the subtitle stays";
        EXPECT_TRUE(prompt.shows(c.language == UiLanguage::Ko ? "비밀번호 묻기" : "Ask for password"))
            << "the title stays";
    }
    // A request that names no host (the workers always name theirs): the
    // dialog as it was.
    PromptWindow unnamed("", std::nullopt);
    // Only the target is looked for, as it has no translated words: the language scopes of the
    // cases have ended by now.
    EXPECT_TRUE(unnamed.shows(target));
    // For people to look at: a chain's prompts in both languages and
    // palettes at three scales.
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        const vorlinth_sessions::testing::LanguageScope scope(language);
        for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
            for (const bool passphrase : {false, true}) {
                PromptWindow prompt(passphrase ? "jump2-key" : "알파-서버", passphrase ? 2 : 1, passphrase);
                prompt.w.app->theme = theme;
                // The constructor's frames were drawn before the theme was set, so more are needed
                // for the picture to show the chosen palette.
                for (int i = 0; i < 3; ++i)
                    prompt.w.frame();
                // Two languages, two palettes, two kinds of secret and three scales give 24
                // pictures. The name carries ten times the scale, so 1.5 becomes "15" and no point
                // gets into it.
                for (const float scale : {1.0F, 1.5F, 2.0F})
                    testing::keep_screenshot(
                        prompt.w.platform().screenshot(prompt.w.window(), scale).value_or(ui_toolkit::Image{}),
                        std::string("chain-prompt-") + (passphrase ? "passphrase-" : "password-") +
                            (language == UiLanguage::Ko ? "ko-" : "en-") +
                            (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark-" : "light-") +
                            std::to_string(static_cast<int>(scale * 10)));
            }
        }
    }
}

TEST(ConnectionPrompts, WipingASecretClearsEveryByteItHeld) {
    std::string secret = "correct horse battery staple";
    // Taken before the wipe, to look at the same bytes afterwards. This relies on wipe_secret_text
    // keeping the string's buffer: if it gave the memory back, the loop below would read freed
    // storage.
    const char* bytes = secret.data();
    // The size must be saved too, since it is 0 after the wipe and a loop up to it would check
    // nothing.
    const std::size_t held = secret.size();
    wipe_secret_text(secret);
    EXPECT_TRUE(secret.empty());
    for (std::size_t i = 0; i < held; ++i)
        EXPECT_EQ(bytes[i], '\0');
}

}  // namespace
}  // namespace vorlinth_desktop
