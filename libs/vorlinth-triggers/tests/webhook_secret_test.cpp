// A webhook address's user, password and query: masked in the rules and
// their file, kept in the credential store, put back only for the request.
#include "vorlinth_triggers/webhook_secret.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "action_fixtures.hpp"
#include "engine_fixtures.hpp"
#include "held_secret_store.hpp"
#include "memory_secret_store.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/webhook_server.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/webhook.hpp"
#include "vorlinth_triggers/webhook_secret_store.hpp"
#include "webhook_fixtures.hpp"

namespace vorlinth_triggers {
namespace {

using test_support::read_file;
using vorlinth_domain::Uuid;

const std::string kMask(kWebhookSecretMask);

TEST(WebhookSecret, TheUserPasswordAndQueryAreMaskedAndPutBack) {
    const struct {
        std::string address, masked;
        std::optional<WebhookSecret> secret;
    } cases[] = {
        {"https://hooks.example/services/T0", "https://hooks.example/services/T0", std::nullopt},
        {"https://ops:s3cret@hooks.example/in", "https://" + kMask + "@hooks.example/in",
         WebhookSecret{.userinfo = "ops:s3cret", .query = "", .path = {}}},
        {"https://hooks.example/in?token=abc&c=ops#top", "https://hooks.example/in?" + kMask + "#top",
         WebhookSecret{.userinfo = "", .query = "token=abc&c=ops", .path = {}}},
        {"http://bot@127.0.0.1:8080?k=1", "http://" + kMask + "@127.0.0.1:8080?" + kMask,
         WebhookSecret{.userinfo = "bot", .query = "k=1", .path = {}}},
        {"https://hooks.example/a@b/in", "https://hooks.example/a@b/in", std::nullopt},  // "@" in the path
        {"https://@hooks.example/?", "https://@hooks.example/?", std::nullopt},          // empty parts
        {"https://hooks.example/in#a?b", "https://hooks.example/in#a?b", std::nullopt},  // "?" in the fragment
        // The path's tokens and ids, as a chat service's incoming webhook
        // has them; its words, versions and short numbers stay.
        {"https://hooks.example/services/T0AB12CD3/B0AB12CD3/abcdEFGHijklMNOPqrstUVWX",
         "https://hooks.example/services/" + kMask + "/" + kMask + "/" + kMask,
         WebhookSecret{.userinfo = "", .query = "", .path = {"T0AB12CD3", "B0AB12CD3", "abcdEFGHijklMNOPqrstUVWX"}}},
        {"https://chat.example/api/v1/webhooks/123456789012345678/Zx9-token_abcdefghijkl?wait=true",
         "https://chat.example/api/v1/webhooks/" + kMask + "/" + kMask + "?" + kMask,
         WebhookSecret{.userinfo = "", .query = "wait=true", .path = {"123456789012345678", "Zx9-token_abcdefghijkl"}}},
        {"http://127.0.0.1:8080/status/200", "http://127.0.0.1:8080/status/200", std::nullopt},
        {"https://hooks.example/IncomingWebhook/deploy", "https://hooks.example/IncomingWebhook/deploy", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(masked_webhook_address(c.address), c.masked);
        EXPECT_EQ(webhook_secret_in(c.address), c.secret);
        EXPECT_EQ(webhook_secret_in(c.masked), std::nullopt) << "a mask is no secret";
        EXPECT_EQ(webhook_address_masked(c.masked), c.secret.has_value());
        if (c.secret) {
            EXPECT_EQ(unmasked_webhook_address(c.masked, *c.secret), c.address);
        }
    }
    EXPECT_EQ(unmasked_webhook_address("https://hooks.example/in?" + kMask, WebhookSecret{}), std::nullopt)
        << "a mask without its part";
    const WebhookSecret odd{.userinfo = "a\nb", .query = "q", .path = {}};
    EXPECT_EQ(decode_webhook_secret(encode_webhook_secret(odd)),
              (WebhookSecret{.userinfo = "a%0Ab", .query = "q", .path = {}}));
    EXPECT_EQ(decode_webhook_secret("no line break"), std::nullopt);
    // An entry with the path's tokens has a third line; one written before
    // them, two.
    const WebhookSecret pathed{.userinfo = "", .query = "k=1", .path = {"T0AB12CD3", "abcdEFGHijklMNOPqrst"}};
    EXPECT_EQ(encode_webhook_secret(pathed), "\nk=1\nT0AB12CD3/abcdEFGHijklMNOPqrst");
    EXPECT_EQ(decode_webhook_secret(encode_webhook_secret(pathed)), pathed);
    EXPECT_EQ(decode_webhook_secret("ops:pw\ntoken=abc"),
              (WebhookSecret{.userinfo = "ops:pw", .query = "token=abc", .path = {}}));
    EXPECT_EQ(decode_webhook_secret("a\nb\nc\nd"), std::nullopt);
    // A client's error that quotes the address says nothing secret.
    EXPECT_EQ(scrubbed_webhook_text("bad URL https://x.example/services/T0AB12CD3/abcdEFGHijklMNOPqrst?k=1",
                                    "https://x.example/services/T0AB12CD3/abcdEFGHijklMNOPqrst?k=1"),
              "bad URL https://x.example/services/" + kMask + "/" + kMask + "?" + kMask);
}

TEST(WebhookSecret, AnEditKeepsTheMaskedPartsAndTakesWhatWasTyped) {
    const std::string held = "https://ops:s3cret@hooks.example/in?token=abc";
    const struct {
        std::string edited, result;
    } cases[] = {
        {"https://" + kMask + "@hooks.example/out?" + kMask, "https://ops:s3cret@hooks.example/out?token=abc"},
        {"https://" + kMask + "@hooks.example/in?token=new", "https://ops:s3cret@hooks.example/in?token=new"},
        {"https://hooks.example/in?" + kMask, "https://hooks.example/in?token=abc"},
        {"https://me:pw@hooks.example/in", "https://me:pw@hooks.example/in"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edited_webhook_address(c.edited, held), c.result) << c.edited;
    // A path's masks keep the held tokens by their place.
    EXPECT_EQ(edited_webhook_address("https://hooks.example/services/" + kMask + "/" + kMask + "?x=1",
                                     "https://hooks.example/services/T0AB12CD3/abcdEFGHijklMNOPqrst"),
              "https://hooks.example/services/T0AB12CD3/abcdEFGHijklMNOPqrst?x=1");
    // Masked as held (its secret in the store): the masks stay masks.
    EXPECT_EQ(edited_webhook_address("https://" + kMask + "@hooks.example/v2", "https://" + kMask + "@hooks.example/"),
              "https://" + kMask + "@hooks.example/v2");
}

// Text typed beside a mask, in the same part, keeps what the mask stands
// for; a mask an edit broke stands for nothing, is never taken for a
// secret, and is told apart.
TEST(WebhookSecret, TextTypedBesideAMaskKeepsWhatItHides) {
    const std::string held = "http://127.0.0.1:8080/hook/T0AB12CD3EF/x?token=s3cret&n=1";
    const std::string masked = "http://127.0.0.1:8080/hook/" + kMask + "/x?" + kMask;
    ASSERT_EQ(masked_webhook_address(held), masked);
    const WebhookSecret secret{.userinfo = "", .query = "token=s3cret&n=1", .path = {"T0AB12CD3EF"}};
    const struct {
        const char* what;
        std::string edited, result;
        bool stray;
    } cases[] = {
        {"after the query's mask", masked + "&m=2", held + "&m=2", false},
        {"before it", "http://127.0.0.1:8080/hook/" + kMask + "/x?a=0&" + kMask,
         "http://127.0.0.1:8080/hook/T0AB12CD3EF/x?a=0&token=s3cret&n=1", false},
        {"a mask broken by a deleted dot", "http://127.0.0.1:8080/hook/" + kMask + "/x?\u2022\u2022&m=2",
         "http://127.0.0.1:8080/hook/T0AB12CD3EF/x?\u2022\u2022&m=2", true},
        {"a dot typed into the host", "http://127.0.0.1:8080\u2022/hook/" + kMask + "/x?" + kMask,
         "http://127.0.0.1:8080\u2022/hook/T0AB12CD3EF/x?token=s3cret&n=1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(edited_webhook_address(c.edited, held), c.result);
        EXPECT_EQ(webhook_address_has_stray_mask(c.edited), c.stray);
        EXPECT_EQ(webhook_address_has_stray_mask(c.result), c.stray);
        // Held masked (the secret in the store): the mask stays, and is
        // filled from the secret where the request needs it.
        const std::string kept = edited_webhook_address(c.edited, masked);
        if (!c.stray) {
            EXPECT_EQ(unmasked_webhook_address(kept, secret), c.result);
        }
        EXPECT_EQ(webhook_secret_in(kept).value_or(WebhookSecret{}).query, "") << "no dot is ever a secret";
    }
    EXPECT_FALSE(webhook_address_has_stray_mask(masked));
    EXPECT_FALSE(webhook_address_has_stray_mask(held));
}

// Where a place in the masked text lies in the whole address: the caret of
// a click on the masked field, once the field shows the whole address.
TEST(WebhookSecret, APlaceInTheMaskedTextIsFoundInTheWholeAddress) {
    const std::string whole = "https://ops:pw@hooks.example/services/T0AB12CD3/x?token=abc";
    const std::string masked = masked_webhook_address(whole);
    ASSERT_EQ(masked, "https://" + kMask + "@hooks.example/services/" + kMask + "/x?" + kMask);
    const auto in_masked = [&](std::string_view text) { return masked.find(text); };
    const auto in_whole = [&](std::string_view text) { return whole.find(text); };
    const struct {
        const char* what;
        std::size_t offset, expected;
    } cases[] = {
        {"the start", 0, 0},
        {"in the scheme", 3, 3},
        {"on the host", in_masked("hooks"), in_whole("hooks")},
        {"just before a mask", in_masked("/x?") - kMask.size(), in_whole("T0AB")},
        {"inside a mask: after what it stands for", in_masked("@") - 1, in_whole("@")},
        {"after the path's mask", in_masked("/x?"), in_whole("/x?")},
        {"the end", masked.size(), whole.size()},
        {"past the end", masked.size() + 5, whole.size()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unmasked_webhook_offset(masked, whole, c.offset), c.expected) << c.what;
    EXPECT_EQ(unmasked_webhook_offset("https://x.example/plain", "https://x.example/other?k=1", 4),
              std::string("https://x.example/other?k=1").size())
        << "texts that do not match: the end";
}

// Rules in a temporary folder and the secrets in memory.
struct SecretBench {
    SecretBench() {
        state.files.rules = dir.path() / "triggers.json";
        state.secrets = store;
    }
    Trigger& rule() { return state.store.triggers.at(0); }
    // The page's save: secrets first, the file, then the entries let go.
    std::optional<WebhookSecretFailure> save() {
        auto failure = move_webhook_secrets_to_store(state);
        EXPECT_TRUE(save_trigger_rules(state.store, state.files.rules));
        forget_unnamed_webhook_secrets(state);
        return failure;
    }
    std::string entry(const Uuid& id) const {
        const auto found = store->entries.find(vorlinth_secrets::trigger_webhook_account(id));
        return found == store->entries.end() ? std::string() : found->second;
    }

    test_support::TempDir dir{"vorlinth-webhook-secret"};
    std::shared_ptr<vorlinth_secrets::testing::MemorySecretStore> store =
        std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    TriggerState state;
    testing::FakeTriggerClock clock;
};

// A rule file from before the secrets moved out: the address in the clear.
void write_old_rule_file(const std::filesystem::path& file, const std::string& address) {
    Trigger rule;
    rule.name = "deploy";
    rule.actions.webhook = address;
    ASSERT_TRUE(save_trigger_rules(Store{.version = 1, .triggers = {rule}, .python = {}, .node = {}}, file));
}

TEST(WebhookSecret, AnOldFilesSecretMovesToTheStoreOnTheFirstSaveAndStaysOutOfTheFile) {
    SecretBench b;
    const std::string address = "https://ops:s3cret@hooks.example/in?token=abc";
    write_old_rule_file(*b.state.files.rules, address);
    ensure_triggers_loaded(b.state, b.clock);
    ASSERT_EQ(b.rule().actions.webhook, address) << "read as it was written";
    EXPECT_FALSE(b.save());
    const Trigger& saved = b.rule();
    EXPECT_EQ(saved.actions.webhook, "https://" + kMask + "@hooks.example/in?" + kMask);
    ASSERT_TRUE(saved.actions.webhook_secret);
    EXPECT_EQ(b.entry(*saved.actions.webhook_secret), "ops:s3cret\ntoken=abc");
    const std::string file = read_file(*b.state.files.rules);
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    EXPECT_EQ(file.find("token=abc"), std::string::npos);
    EXPECT_NE(file.find("\"webhook_secret\": \"" + saved.actions.webhook_secret->hyphenated() + "\""),
              std::string::npos);

    // A restart reads the masked address and its entry; saving again moves
    // nothing and keeps the entry.
    TriggerState again;
    again.files = b.state.files;
    again.secrets = b.store;
    ensure_triggers_loaded(again, b.clock);
    EXPECT_EQ(again.store.triggers.at(0).actions, saved.actions);
    EXPECT_FALSE(move_webhook_secrets_to_store(again));
    forget_unnamed_webhook_secrets(again);
    EXPECT_EQ(b.store->entries.size(), 1u);

    // The rule deleted: its entry goes once the file no longer names it.
    b.state.store.triggers.clear();
    b.save();
    EXPECT_TRUE(b.store->entries.empty());
}

TEST(WebhookSecret, AStoreThatRefusesLosesNothingAndWritesNothingNewInTheClear) {
    SecretBench b;
    const std::string address = "https://hooks.example/in?token=abc";
    write_old_rule_file(*b.state.files.rules, address);
    ensure_triggers_loaded(b.state, b.clock);
    b.store->fail_with = "no Secret Service";
    const auto from_file = b.save();
    ASSERT_TRUE(from_file);
    EXPECT_FALSE(from_file->lost_at_restart);
    EXPECT_EQ(b.rule().actions.webhook, address) << "left as the file had it";

    // Typed in this run: kept for the run, never written out.
    b.rule().actions.webhook = "https://hooks.example/in?token=typed";
    const auto typed = b.save();
    ASSERT_TRUE(typed);
    EXPECT_TRUE(typed->lost_at_restart);
    EXPECT_EQ(read_file(*b.state.files.rules).find("token=typed"), std::string::npos);
    ASSERT_TRUE(b.rule().actions.webhook_secret);
    const WebhookSecret* known = known_webhook_secret(b.state, *b.rule().actions.webhook_secret);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->query, "token=typed");
}

TEST(WebhookSecret, ACopySharesTheEntryUntilOneOfThemIsEdited) {
    SecretBench b;
    b.state.loaded = true;
    Trigger rule;
    rule.actions.webhook = "https://ops:pw@hooks.example/in?token=abc";
    b.state.store.triggers = {rule};
    b.save();
    Trigger copy = b.rule();
    copy.id = Uuid::new_v4();
    b.state.store.triggers.push_back(copy);
    const Uuid shared = *copy.actions.webhook_secret;
    // The copy's query typed anew through the editor; its user stays.
    Trigger& edited = b.state.store.triggers[1];
    edited.actions.webhook =
        edited_webhook_address("https://" + kMask + "@hooks.example/in?token=new", edited.actions.webhook);
    b.state.webhook_secrets.clear();  // as after a restart: the kept part is read from the store
    b.save();
    ASSERT_NE(*edited.actions.webhook_secret, shared);
    EXPECT_EQ(b.entry(*edited.actions.webhook_secret), "ops:pw\ntoken=new");
    EXPECT_EQ(b.entry(shared), "ops:pw\ntoken=abc") << "the first rule's entry is its own still";
    // An address typed without any credentials names no entry.
    edited.actions.webhook = "https://hooks.example/plain";
    b.save();
    EXPECT_FALSE(edited.actions.webhook_secret);
    EXPECT_EQ(b.store->entries.size(), 1u);
}

TEST(WebhookSecret, EveryEntryMadeInARunGoesOnceNoRuleNamesIt) {
    SecretBench b;
    b.state.loaded = true;
    Trigger rule;
    b.state.store.triggers = {rule};
    // Saves handed to the writer one after the other, each moving a new
    // secret before the last one's outcome is in: only the last is named.
    for (const char* token : {"token=a", "token=ab", "token=abc"}) {
        b.rule().actions.webhook = std::string("https://hooks.example/in?") + token;
        EXPECT_FALSE(move_webhook_secrets_to_store(b.state));
    }
    EXPECT_EQ(b.store->entries.size(), 3u);
    ASSERT_TRUE(save_trigger_rules(b.state.store, b.state.files.rules));
    forget_unnamed_webhook_secrets(b.state);
    ASSERT_EQ(b.store->entries.size(), 1u) << "the entries the rule no longer names are gone";
    EXPECT_EQ(b.entry(*b.rule().actions.webhook_secret), "\ntoken=abc");
}

TEST(WebhookSecret, ATypedAddressBecomesTheRulesOnlyWhenItsDraftIsTaken) {
    SecretBench b;
    b.state.loaded = true;
    Trigger rule;
    rule.actions.webhook = "https://" + kMask + "@hooks.example/in?" + kMask;
    b.state.store.triggers = {rule};
    const struct {
        const char* what;
        std::string draft, address;
    } cases[] = {
        {"the masks stand for what the rule held", "https://" + kMask + "@hooks.example/out?" + kMask,
         "https://" + kMask + "@hooks.example/out?" + kMask},
        {"typed anew", "https://hooks.example/in?token=typed", "https://hooks.example/in?token=typed"},
        {"cut to 2,000 bytes where a character ends", "https://h.example/" + std::string(1981, 'a') + "\u00e9\u00e9",
         "https://h.example/" + std::string(1981, 'a')},
    };
    for (const auto& c : cases) {
        b.rule().actions.webhook = rule.actions.webhook;
        b.state.webhook_draft = WebhookDraft{.rule = rule.id, .text = c.draft, .from = {}};
        commit_webhook_draft(b.state);
        EXPECT_EQ(b.rule().actions.webhook, c.address) << c.what;
        EXPECT_FALSE(b.state.webhook_draft) << c.what;
    }
    // A draft left as the field showed it when it took the focus: the rule
    // and its entry stay as they were.
    b.rule().actions.webhook = rule.actions.webhook;
    b.state.webhook_draft = WebhookDraft{
        .rule = rule.id, .text = "https://ops:pw@hooks.example/in?k=1", .from = "https://ops:pw@hooks.example/in?k=1"};
    commit_webhook_draft(b.state);
    EXPECT_EQ(b.rule().actions.webhook, rule.actions.webhook);
    b.rule().actions.webhook = "https://h.example/" + std::string(1981, 'a');
    // The draft of a rule deleted meanwhile changes nothing.
    b.state.webhook_draft = WebhookDraft{.rule = Uuid::new_v4(), .text = "https://x.example/?k=1", .from = {}};
    commit_webhook_draft(b.state);
    EXPECT_EQ(b.rule().actions.webhook, "https://h.example/" + std::string(1981, 'a'));
    EXPECT_FALSE(b.state.webhook_draft);
}

TEST(WebhookSecret, AFileOrBackupWithASecretInTheClearAsksForASaveAtTheStart) {
    const std::string address = "https://hooks.example/services/T0AB12CD3/B0AB12CD3/abcdEFGHijklMNOPqrstUVWX";
    const struct {
        const char* what;
        bool file_in_clear, backup_in_clear;
    } cases[] = {
        {"both masked", false, false},
        {"the file in the clear", true, false},
        {"only the backup in the clear", false, true},
    };
    for (const auto& c : cases) {
        SecretBench b;
        // The backup holds what the file held before the last save.
        write_old_rule_file(*b.state.files.rules, c.backup_in_clear ? address : masked_webhook_address(address));
        write_old_rule_file(*b.state.files.rules, c.file_in_clear ? address : masked_webhook_address(address));
        ensure_triggers_loaded(b.state, b.clock);
        EXPECT_EQ(b.state.move_secrets_now, c.file_in_clear || c.backup_in_clear) << c.what;
        EXPECT_EQ(b.state.backup_secrets_in_clear, c.backup_in_clear) << c.what;
    }
}

TEST(WebhookSecret, TheRequestCarriesTheSecretFromTheStore) {
    test_support::WebhookServer server;
    SecretBench b;
    b.state.loaded = true;
    Trigger rule;
    std::string url = server.url("/status/204?token=abc");
    url.insert(url.find("://") + 3, "ops:s3cret@");
    rule.actions.webhook = url;
    b.state.store.triggers = {rule};
    b.save();
    const Actions actions = b.rule().actions;
    ASSERT_TRUE(webhook_address_masked(actions.webhook));
    // Not known in this run: read on the sender's thread.
    b.state.webhook_secrets.clear();
    ASSERT_EQ(spawn_trigger_webhook(b.state, rule.id, actions.webhook, "{}", actions.webhook_secret),
              WebhookStart::Started);
    auto done = testing::wait_for_messages(b.state.webhook_completions, 1);
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].result) << done[0].result.error();
    const auto requests = testing::logged_requests(server);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/status/204?token=abc");
    EXPECT_EQ(requests[0]["auth"], "Basic b3BzOnMzY3JldA==");  // ops:s3cret

    // An entry gone from the store: the webhook fails and says so.
    b.store->entries.clear();
    ASSERT_EQ(spawn_trigger_webhook(b.state, rule.id, actions.webhook, "{}", actions.webhook_secret),
              WebhookStart::Started);
    done = testing::wait_for_messages(b.state.webhook_completions, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].result, std::unexpected(std::string(kWebhookSecretMissing)));
    EXPECT_EQ(testing::logged_requests(server).size(), 1u) << "nothing posted with a mask in the address";
}

// Every job's outcome, once the held store has answered them all.
std::vector<WebhookSecretOutcome> outcomes_once_answered(TriggerState& state) {
    std::vector<WebhookSecretOutcome> outcomes;
    const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((state.secret_job_since || !state.secret_job_next.empty()) &&
           std::chrono::steady_clock::now() < give_up_at) {
        for (auto& outcome : take_in_webhook_secret_jobs(state))
            outcomes.push_back(std::move(outcome));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return outcomes;
}

// Asked off the caller's thread, a store that does not answer keeps no one
// waiting: the file's secret stays written out in its rule (nothing lost,
// and not asked for twice), a typed one is masked at once, and only the
// store's answer moves the file's secret out of its rule.
TEST(WebhookSecret, AStoreAskedOffTheThreadKeepsNoOneWaiting) {
    SecretBench b;
    auto held = std::make_shared<vorlinth_secrets::testing::HeldSecretStore>();
    b.state.secrets = held;
    const std::string from_file = "https://ops:s3cret@hooks.example/in?token=abc";
    write_old_rule_file(*b.state.files.rules, from_file);
    ensure_triggers_loaded(b.state, b.clock);
    Trigger typed;
    typed.actions.webhook = "https://hooks.example/typed?token=new";
    b.state.store.triggers.push_back(typed);

    held->answer.hold();
    ask_store_off_thread(b.state, take_webhook_secret_writes(b.state));
    ASSERT_TRUE(b.state.secret_job_since) << "a job waits on the store";
    EXPECT_EQ(b.rule().actions.webhook, from_file) << "the file's secret stays until the store has it";
    const Trigger& typed_now = b.state.store.triggers.at(1);
    EXPECT_EQ(typed_now.actions.webhook, "https://hooks.example/typed?" + kMask) << "a typed one is masked at once";
    ASSERT_TRUE(typed_now.actions.webhook_secret);
    ASSERT_NE(known_webhook_secret(b.state, *typed_now.actions.webhook_secret), nullptr) << "known for the run";
    // A save meanwhile asks for nothing twice, and nothing is taken in.
    ask_store_off_thread(b.state, take_webhook_secret_writes(b.state));
    EXPECT_TRUE(b.state.secret_job_next.empty());
    EXPECT_TRUE(take_in_webhook_secret_jobs(b.state).empty());
    EXPECT_EQ(b.rule().actions.webhook, from_file);

    held->answer.release();
    const auto outcomes = outcomes_once_answered(b.state);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].wrote);
    EXPECT_FALSE(outcomes[0].failure);
    EXPECT_TRUE(outcomes[0].left_the_file) << "the rules want saving";
    EXPECT_EQ(b.rule().actions.webhook, "https://" + kMask + "@hooks.example/in?" + kMask);
    ASSERT_TRUE(b.rule().actions.webhook_secret);
    const auto entries = held->entries();
    EXPECT_EQ(entries.at(vorlinth_secrets::trigger_webhook_account(*b.rule().actions.webhook_secret)),
              "ops:s3cret\ntoken=abc");
    EXPECT_EQ(entries.at(vorlinth_secrets::trigger_webhook_account(*typed_now.actions.webhook_secret)), "\ntoken=new");
    EXPECT_TRUE(b.state.secrets_under_way.empty());

    // Changed while its secret was on its way: the rule keeps what it holds
    // now, and the entry made for the old address goes with the next save.
    held->answer.hold();
    b.rule().actions.webhook = "https://ops:other@hooks.example/in";
    b.state.webhooks_as_read[b.rule().id] = b.rule().actions.webhook;
    ask_store_off_thread(b.state, take_webhook_secret_writes(b.state));
    b.rule().actions.webhook = "https://hooks.example/plain";
    held->answer.release();
    const auto changed = outcomes_once_answered(b.state);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_FALSE(changed[0].left_the_file);
    EXPECT_EQ(b.rule().actions.webhook, "https://hooks.example/plain");
    EXPECT_TRUE(take_webhook_secret_writes(b.state).empty()) << "nothing to store: the rule names no entry";
    ASSERT_TRUE(save_trigger_rules(b.state.store, b.state.files.rules));
    ask_store_off_thread(b.state, WebhookSecretJob{.writes = {}, .deletes = take_unnamed_webhook_secrets(b.state)});
    (void)outcomes_once_answered(b.state);
    EXPECT_EQ(held->entries().size(), 1u) << "only the typed rule's entry is named still";
}

// Text typed beside the query's mask goes out with the secret the mask
// stands for; a mask's dot that stands for nothing never reaches the
// credential store or a request line.
TEST(WebhookSecret, NoMaskDotIsStoredOrSent) {
    test_support::WebhookServer server;
    SecretBench b;
    b.state.loaded = true;
    Trigger rule;
    rule.actions.webhook = server.url("/hook/T0AB12CD3EF/204?token=abc&n=1");
    b.state.store.triggers = {rule};
    b.save();
    const std::string masked = b.rule().actions.webhook;
    ASSERT_EQ(masked, server.url("/hook/" + kMask + "/204?" + kMask));
    const std::string dot = "\u2022";
    const struct {
        const char* what;
        std::string address;
        std::optional<std::string> path;  // none: refused before any request
    } cases[] = {
        {"typed after the query's mask", masked + "&m=2", "/hook/T0AB12CD3EF/204?token=abc&n=1&m=2"},
        {"a broken mask", server.url("/hook/" + kMask + "/204?" + dot + dot + "&m=2"), std::nullopt},
        {"a dot typed anywhere", server.url("/hook" + dot + "/" + kMask + "/204?" + kMask), std::nullopt},
    };
    for (const bool known : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (known ? ", the secret known" : ", read from the store"));
            b.rule().actions.webhook = c.address;
            const std::size_t entries = b.store->entries.size();
            b.save();
            for (const auto& [account, text] : b.store->entries)
                EXPECT_EQ(text.find(dot), std::string::npos) << account << " holds a dot";
            EXPECT_EQ(b.store->entries.size(), entries) << "nothing new written out";
            if (!known) b.state.webhook_secrets.clear();
            const auto before = testing::logged_requests(server).size();
            const Actions& actions = b.rule().actions;
            ASSERT_EQ(spawn_trigger_webhook(b.state, rule.id, actions.webhook, "{}", actions.webhook_secret),
                      WebhookStart::Started);
            const auto done = testing::wait_for_messages(b.state.webhook_completions, 1);
            ASSERT_EQ(done.size(), 1u);
            const auto requests = testing::logged_requests(server);
            if (c.path) {
                ASSERT_TRUE(done[0].result) << done[0].result.error();
                ASSERT_EQ(requests.size(), before + 1);
                EXPECT_EQ(requests.back()["path"], *c.path);
            } else {
                EXPECT_EQ(done[0].result, std::unexpected(std::string(kWebhookSecretMissing)));
                EXPECT_EQ(requests.size(), before) << "not sent";
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_triggers
