// A webhook secret an older version left written out in "triggers.json",
// moved into a credential store that does not answer (a keyring asking the
// person something nobody answers yet): the window goes on drawing, says
// that a secret waits for the keyring, and keeps the secret in the file
// until the store has it; once the store answers, the file and its backup
// hold it masked and the notice goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../../../../libs/vorlinth-secrets/tests/held_secret_store.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/shell/error_toasts.hpp"
#include "vorlinth_desktop/triggers/trigger_frame.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_desktop {
namespace webhook_secret_wait_test {

namespace fs = std::filesystem;
namespace vt = vorlinth_triggers;
using namespace std::chrono_literals;

// Far past any frame of a loaded machine; a frame that waits on the store
// waits until the test lets it go.
constexpr auto kFrameWaitedForTheStore = 20s;
constexpr std::string_view kAddress = "https://ops:s3cret@hooks.example/in?token=abc";

// Lets the store answer after a while, in case the window's thread waits
// on it (so that a test of such a window fails, not hangs), and says
// whether it had to.
class StoreWatch {
public:
    explicit StoreWatch(vorlinth_secrets::testing::HeldSecretStore& store)
        : forced_(std::async(std::launch::async, [&store, stop = stop_.get_future()] {
              const bool waited = stop.wait_for(kFrameWaitedForTheStore) == std::future_status::timeout;
              if (waited) store.answer.release();
              return waited;
          })) {}
    ~StoreWatch() { (void)forced(); }
    // Whether the store had to be let go for the window to go on.
    bool forced() {
        if (!stopped_) {
            stop_.set_value();
            stopped_ = true;
            answer_forced_ = forced_.get();
        }
        return answer_forced_;
    }

private:
    std::promise<void> stop_;
    std::future<bool> forced_;
    bool stopped_ = false;
    bool answer_forced_ = false;
};

bool toast_keyed(const DesktopApp& app) {
    return std::ranges::any_of(const_cast<DesktopApp&>(app).toasts().items(),
                               [](const auto& toast) { return toast.key == kWebhookSecretWaitToastKey; });
}

// Frames until `done` holds, for at most `limit` of real time.
template <class Done>
bool frames_until(testing::FrameWindow& window, Done done, std::chrono::seconds limit = 60s) {
    const auto give_up_at = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up_at) return false;
        window.frame();
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(WebhookSecretWait, AStoreThatDoesNotAnswerLeavesTheWindowDrawingAndTheSecretInTheFile) {
    test_support::TempDir dir{"vorlinth-webhook-secret-wait"};
    const fs::path rules = dir / "triggers.json";
    vt::Store old;
    vt::Trigger rule;
    rule.name = "deploy";
    rule.enabled = false;
    rule.actions.webhook = std::string(kAddress);
    old.triggers.push_back(rule);
    ASSERT_TRUE(vt::save_trigger_rules(old, rules));

    auto store = std::make_shared<vorlinth_secrets::testing::HeldSecretStore>();
    store->answer.hold();
    testing::FrameWindow window(std::string("no data file"), 1280);
    auto& app = *window.app;
    // As the program writes: the files on the writer's thread.
    app.writes_in_background = true;
    app.triggers.files = {.rules = rules, .history = std::nullopt, .script_runs = std::nullopt};
    app.triggers.secrets = store;
    app.triggers.loaded = false;
    {
        StoreWatch watch(*store);
        // The first frames load the rules and ask for the secret's move.
        window.frame();
        window.frame();
        ASSERT_TRUE(app.triggers.loaded);
        EXPECT_TRUE(frames_until(window, [&] { return toast_keyed(app); }))
            << "the window says a secret waits for the keyring";
        EXPECT_FALSE(watch.forced()) << "a frame waited for the store";
        if (!toast_keyed(app)) return;
    }
    window.frame();
    EXPECT_NE(window.node(vorlinth_i18n::translate_current(kWebhookSecretWaitText)), nullptr) << "drawn";
    // The notice as people see it, for them to look at: at three zooms,
    // light and dark, Korean and English.
    {
        struct LookBack {
            DesktopApp& app;
            ~LookBack() {
                app.panels.zoom = 1.0F;
                app.theme = vorlinth_desktop_prefs::ThemeMode::Light;
                vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
            }
        } back{app};
        for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
            vorlinth_i18n::set_ui_language(language);
            // Said again, in this language: a toast keeps the words it came with.
            dismiss_keyed_toasts(app.toasts(), kWebhookSecretWaitToastKey);
            app.triggers.secret_wait_told = false;
            for (const auto theme :
                 {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
                app.theme = theme;
                for (const float zoom : {1.0F, 1.5F, 2.0F}) {
                    app.panels.zoom = zoom;
                    // Past the toast's fade-in.
                    window.frame(0.5);
                    window.frame(0.5);
                    window.shoot(std::string("webhook-secret-waits-") +
                                 (language == vorlinth_i18n::UiLanguage::Ko ? "ko-" : "en-") +
                                 (theme == vorlinth_desktop_prefs::ThemeMode::Light ? "light-" : "dark-") +
                                 (zoom == 1.0F   ? "1x"
                                  : zoom == 1.5F ? "1.5x"
                                                 : "2x"));
                }
            }
        }
    }
    app.trigger_rules_writer.wait();
    EXPECT_EQ(vt::load_trigger_rules(rules).store.triggers.at(0).actions.webhook, kAddress)
        << "the secret stays in the file until the store has it";
    EXPECT_EQ(app.triggers.store.triggers.at(0).actions.webhook, kAddress);

    // The store answers: the secret leaves the rule, the file and its
    // backup; the notice goes.
    store->answer.release();
    EXPECT_TRUE(frames_until(window, [&] { return !app.triggers.secret_job_since && !toast_keyed(app); }));
    app.trigger_rules_writer.wait();
    window.frame();
    app.trigger_rules_writer.wait();
    EXPECT_EQ(store->entries().size(), 1u);
    const std::string masked = vt::masked_webhook_address(kAddress);
    EXPECT_EQ(app.triggers.store.triggers.at(0).actions.webhook, masked);
    for (const fs::path& file : {rules, fs::path(rules.string() + ".bak")}) {
        const std::string text = test_support::read_file(file);
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << file;
        EXPECT_EQ(text.find("token=abc"), std::string::npos) << file;
    }
    EXPECT_FALSE(app.triggers.store_error);
}

}  // namespace webhook_secret_wait_test
}  // namespace vorlinth_desktop
