// The triggers page's toolbar, built-in rules and end-of-frame save.
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/storage_error.hpp"
#include "vorlinth_triggers/trigger_file_texts.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_triggers::Trigger;

// Makes rules that only take up room: they are off, so the enabled count starts at 0, and they do
// not count as any of the built-ins.
std::vector<Trigger> trigger_page_model_test_plain_rules(std::size_t count) {
    std::vector<Trigger> rules(count);
    for (auto& rule : rules)
        rule.enabled = false;
    return rules;
}

TEST(TriggerPageModel, TheToolbarFollowsTheCountsAndTheCap) {
    vorlinth_triggers::Store store;
    auto toolbar = trigger_toolbar_state(store);
    EXPECT_TRUE(toolbar.can_add);
    EXPECT_FALSE(toolbar.can_export) << "nothing to export";
    EXPECT_EQ(toolbar.missing_built_ins, 9u);
    EXPECT_TRUE(toolbar.can_insert_built_ins);

    // There is room for five more, so a single rule can be added, but 95 + 9 = 104 passes the cap
    // of 100. The built-ins go in together or not at all; the button does not offer a part of
    // them.
    store.triggers = trigger_page_model_test_plain_rules(95);
    store.triggers[3].enabled = true;
    toolbar = trigger_toolbar_state(store);
    EXPECT_EQ(toolbar.rules, 95u);
    EXPECT_EQ(toolbar.enabled, 1u);
    EXPECT_TRUE(toolbar.can_add);
    EXPECT_TRUE(toolbar.can_export);
    EXPECT_FALSE(toolbar.can_insert_built_ins) << "nine do not fit beside 95";

    store.triggers = trigger_page_model_test_plain_rules(100);
    toolbar = trigger_toolbar_state(store);
    EXPECT_FALSE(toolbar.can_add);
    EXPECT_FALSE(toolbar.can_insert_built_ins);
}

// The preset alone ties a rule to its built-in. Name and condition are both changed here, and the
// rule must still keep its built-in from being offered again.
TEST(TriggerPageModel, ARuleKeepingABuiltInsPresetCountsAsThatBuiltIn) {
    vorlinth_triggers::Store store;
    auto built_ins = vorlinth_triggers::default_trigger_rules();
    ASSERT_EQ(built_ins.size(), 9u);
    Trigger edited = built_ins[4];
    edited.name = "renamed";
    edited.condition = vorlinth_triggers::default_condition_for_kind(vorlinth_triggers::ConditionKind::Idle);
    store.triggers.push_back(edited);
    const auto missing = missing_built_in_rules(store);
    ASSERT_EQ(missing.size(), 8u);
    for (const auto& rule : missing)
        EXPECT_NE(rule.preset, edited.preset);
    // With the built-in at index 4 present, the later ones move up by one: index 4 of the missing
    // list is index 5 of the full list.
    EXPECT_EQ(missing[4].preset, built_ins[5].preset) << "built-in order kept";
    EXPECT_EQ(trigger_toolbar_state(store).missing_built_ins, 8u);
}

TEST(TriggerPageModel, InsertingAppendsTheNineOffWithNewIdsAndClearsTheSelection) {
    vorlinth_triggers::TriggerState state;
    // 91 + 9 = 100 fills the store exactly to the cap, the largest count at which inserting is
    // still allowed.
    state.store.triggers = trigger_page_model_test_plain_rules(91);
    state.selected_rule = state.store.triggers[0].id;
    // A copy, taken before the insertion, to compare the old rules with afterwards.
    const auto before = state.store.triggers;
    ASSERT_TRUE(trigger_toolbar_state(state.store).can_insert_built_ins);
    insert_missing_built_in_rules(state);
    ASSERT_EQ(state.store.triggers.size(), 100u);
    // Compares just the first 91 places, since the range ends with the copy; the nine new rules
    // behind them are checked one by one below.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), state.store.triggers.begin())) << "the old rules untouched";
    const auto reference = vorlinth_triggers::default_trigger_rules();
    for (std::size_t i = 0; i < 9; ++i) {
        const auto& inserted = state.store.triggers[91 + i];
        EXPECT_FALSE(inserted.enabled);
        EXPECT_EQ(inserted.preset, reference[i].preset);
        EXPECT_EQ(inserted.name, reference[i].name) << "the current language's name";
        EXPECT_NE(inserted.id, reference[i].id);
    }
    // The selection goes even though the rule it named is still in the store.
    EXPECT_FALSE(state.selected_rule);
    EXPECT_EQ(trigger_toolbar_state(state.store).missing_built_ins, 0u);
    EXPECT_FALSE(trigger_toolbar_state(state.store).can_insert_built_ins);
}

// A save takes two steps: check_trigger_store notes the store as the frame begins, and
// save_trigger_store_if_changed compares the store with that note at the end. The check must
// therefore be taken before the change, or the change goes unnoticed.
TEST(TriggerPageModel, TheEndOfFrameSaveWritesOnlyAfterAChange) {
    test_support::TempDir dir{"vorlinth-desktop-trigger-page-save"};
    vorlinth_triggers::TriggerState state;
    state.files.rules = dir / "triggers.json";
    state.store.triggers = trigger_page_model_test_plain_rules(2);

    EXPECT_FALSE(save_trigger_store_if_changed(state, check_trigger_store(state)));
    EXPECT_FALSE(std::filesystem::exists(dir / "triggers.json")) << "a frame without change writes nothing";

    // The plus turns each lambda into a plain function pointer; without it they would have five
    // different types and could not share one list. The changes add up over the rounds, so their
    // order matters: rule 1 is switched on before the next change removes it.
    for (const auto change : {+[](vorlinth_triggers::Store& s) { s.triggers[1].enabled = true; },
                              +[](vorlinth_triggers::Store& s) { s.triggers.pop_back(); },
                              +[](vorlinth_triggers::Store& s) { s.python = "python3.12"; },
                              +[](vorlinth_triggers::Store& s) { s.node = "node20"; },
                              +[](vorlinth_triggers::Store& s) { s.version = 2; }}) {
        // Removed before each round, so the file read back below can only come from this round's
        // save.
        std::filesystem::remove(dir / "triggers.json");
        const auto check = check_trigger_store(state);
        change(state.store);
        EXPECT_TRUE(save_trigger_store_if_changed(state, check));
        const auto saved = vorlinth_triggers::load_trigger_rules(dir / "triggers.json");
        ASSERT_FALSE(saved.error);
        EXPECT_EQ(saved.store, state.store);
    }
}

TEST(TriggerPageModel, AFailedSaveShowsItsLineKeepsTheChangeAndAGoodSaveClearsIt) {
    // Written in the frame, and by the writer thread as the program writes:
    // there the line follows once the write's outcome is taken in.
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "by the writer thread" : "in the frame");
        test_support::TempDir dir{"vorlinth-desktop-trigger-page-save"};
        // A folder in place of which a file stands cannot be written, whoever
        // runs the test.
        std::ofstream(dir / "not-a-folder") << "x";
        vorlinth_triggers::TriggerState state;
        state.files.rules = dir / "not-a-folder" / "triggers.json";
        state.store.triggers = trigger_page_model_test_plain_rules(1);
        TriggerRulesWriter writer;
        // A null writer means the write happens inside the call; with a writer it is queued for
        // the thread. Both ways must end in the same state.
        TriggerRulesWriter* const through = background ? &writer : nullptr;
        const auto save_if_changed = [&](const TriggerStoreCheck& check) {
            const bool saved = save_trigger_store_if_changed(state, check, through);
            // The thread does not touch the state: its outcome reaches store_error only when it is
            // taken in, so the wait has to come first and the taking in second.
            if (through) {
                writer.wait();
                take_in_trigger_rules_writes(state, writer);
            }
            return saved;
        };

        // Two rounds, with the line cleared before each, so the second failure has to set it anew
        // and cannot pass on what the first one left.
        for (int i = 0; i < 2; ++i) {
            state.store_error.reset();
            const auto check = check_trigger_store(state);
            state.store.triggers[0].enabled = !state.store.triggers[0].enabled;
            // True says that a change was found and a save was tried, not that the write
            // succeeded; the outcome is in store_error.
            EXPECT_TRUE(save_if_changed(check));
            ASSERT_TRUE(state.store_error) << "every failing change shows the line";
            EXPECT_FALSE(state.store_error->empty());
            EXPECT_EQ(state.store_error->find("storage I/O failed"), std::string::npos)
                << "said in the UI language: " << *state.store_error;
            // The rule starts off, so the first round switches it on and the second off again; a
            // failed save must not roll either change back.
            EXPECT_EQ(state.store.triggers[0].enabled, i == 0) << "kept in memory";
        }

        // The path can be written now, but a new path is not a change of the store. So the next
        // call saves nothing, and the old line stays until a real change is saved.
        state.files.rules = dir / "triggers.json";
        const auto unchanged = check_trigger_store(state);
        EXPECT_FALSE(save_if_changed(unchanged));
        EXPECT_TRUE(state.store_error) << "stays until a save succeeds";
        const auto check = check_trigger_store(state);
        state.store.triggers[0].name = "now";
        EXPECT_TRUE(save_if_changed(check));
        EXPECT_FALSE(state.store_error);
        const auto saved = vorlinth_triggers::load_trigger_rules(dir / "triggers.json");
        ASSERT_FALSE(saved.error);
        EXPECT_EQ(saved.store, state.store) << "the file holds the rules as they are";
    }
}

TEST(TriggerPageModel, AMaskingSaveReplacedBeforeItRanIsOwedByTheNextOne) {
    // The secrets' move asked for a second write (so that the backup, too,
    // holds the masked file), but a later save replaced that write before
    // the writer ran it: the later one writes twice in its place.
    test_support::TempDir dir{"vorlinth-desktop-trigger-page-save"};
    vorlinth_triggers::TriggerState state;
    state.files.rules = dir / "triggers.json";
    // Written straight to the file, so the rules on disk hold the secret when the writer starts.
    // The store in memory does not have it.
    vorlinth_triggers::Store old;
    old.python = "python3 --token=s3cret";
    ASSERT_TRUE(vorlinth_triggers::save_trigger_rules(old, state.files.rules));
    state.store.triggers = trigger_page_model_test_plain_rules(1);
    TriggerRulesWriter writer;
    // Sets by hand what a replaced masking write leaves behind: the second write is still owed.
    writer.masking_owed = true;
    writer.masking_from = 1;
    // One write alone would move the old file, secret included, into the backup. The second write
    // then replaces that backup with the file the first one wrote, so neither of the two holds the
    // secret.
    save_trigger_store(state, &writer);
    writer.wait();
    take_in_trigger_rules_writes(state, writer);
    for (const char* name : {"triggers.json", "triggers.json.bak"}) {
        std::ifstream in(dir / name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing file also reads as empty text and would pass the search for the secret, so
        // both files must first be shown to have content.
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << name;
    }
    EXPECT_FALSE(writer.masking_owed) << "paid once the double write succeeded";
    EXPECT_FALSE(state.store_error);
}

// A write that another user's backup stops says, in the UI language, which
// backup and what to do; a rule that cannot be written as text says so in
// that language too.
TEST(TriggerPageModel, AFailedWriteIsSaidInTheUiLanguage) {
    // The UI language is shared by the whole process. The destructor sets it to Korean however the
    // test ends, so that the tests run after this one do not get English.
    struct KoreanBack {
        ~KoreanBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    // The error carries two paths, the backup's and the file's own, and the line must name both,
    // each in its place.
    const vorlinth_triggers::TriggersError refused = vorlinth_triggers::TriggersError::Storage{
        vorlinth_storage::StorageError::backup_of_another_user("/data/triggers.json.bak")
            .with_file("/data/triggers.json")};
    const struct {
        vorlinth_i18n::UiLanguage language;
        const char* line;
        const char* encode_line;
    } looks[] = {
        {vorlinth_i18n::UiLanguage::Ko,
         "/data/triggers.json 을(를) 저장하지 못했습니다: 백업 /data/triggers.json.bak 이(가) "
         "다른 사용자의 것입니다. 그 백업을 지우거나 옮긴 뒤 다시 저장하세요",
         "트리거 규칙을 쓰지 못했습니다: UTF-8 이 아닌 텍스트가 든 규칙이 있습니다"},
        {vorlinth_i18n::UiLanguage::En,
         "Could not save /data/triggers.json: its backup /data/triggers.json.bak belongs to "
         "another user. Remove or move that backup, then save again",
         "Couldn't write the trigger rules: a rule contains text that isn't UTF-8"},
    };
    // The description is an English detail for the error itself; neither expected line repeats it.
    const vorlinth_triggers::TriggersError encode =
        vorlinth_triggers::TriggersError::Encode{vorlinth_domain::JsonError{.description = "rule name is not UTF-8"}};
    for (const auto& look : looks) {
        // Both errors were built before the loop, so the same error must read in either language:
        // the words are chosen when the text is asked for, not when the error is made.
        vorlinth_i18n::set_ui_language(look.language);
        EXPECT_EQ(vorlinth_triggers::triggers_error_text(refused), look.line);
        EXPECT_EQ(vorlinth_triggers::triggers_error_text(encode), look.encode_line);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
