/*
 * Drives the icon package load from start to finish against a throwaway package folder and store.
 * Starting a load puts a receiver into the state kept in the window's context; polling once per
 * frame takes the result from it, folds it into that state and, on success, makes the package
 * active. So every check of an outcome must come after frames have run until the load settles. The
 * later tests feed results or states in by hand, to show which fields each outcome clears and
 * which it keeps.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "icon_package_fixture.hpp"
#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"

namespace kestrune_ui_kit {
namespace {

using testing::IconPackageFolder;

// A window context polled as the theme upkeep polls it, once per frame.
struct IconLoaderWindow {
    // Package state and active package live in this harness's context, so a second window starts
    // empty and has to read its choice back from the store.
    ui_toolkit::testing::Harness h;
    void frame() {
        h.frame([](ui_toolkit::Ui& ui) { poll_icon_worker(ui.ctx(), "ssh"); });
    }
    bool settle() {
        return testing::icon_load_settles(h.ctx, [this] { frame(); });
    }
    // value() throws while the context has no state yet, so a frame must have polled first.
    IconPackageState state() { return icon_package_state(h.ctx).value(); }
    std::string active_id() {
        const auto active = active_icon_package(h.ctx);
        return active ? active->id : "(none)";
    }
};

// A missing key and a key stored without a value both come back as nullopt; a store that can't be
// parsed throws at value().
std::optional<std::string> stored_icon_choice(const IconPackageFolder& f) {
    const auto entries = color_theme_store::parse(f.store).value();
    const auto it = entries.find("ssh.icons");
    return it == entries.end() ? std::nullopt : it->second;
}

TEST(IconPackageLoader, AStoredFileThatIsGoneFailsTheStartUpAndKeepsTheEntry) {
    IconPackageFolder f;
    const std::string gone = "file:" + (f.dir / "gone" / "pack.json").string();
    std::filesystem::create_directories(f.store.parent_path());
    // The entry has to be in the store before the first frame, because that frame's poll is what
    // reads the stored choice and starts its load.
    ASSERT_TRUE(color_theme_store::write_entry(f.store, "ssh.icons", gone));
    IconLoaderWindow w;
    w.frame();
    EXPECT_TRUE(w.state().receiver) << "the first frame starts the stored choice's load";
    EXPECT_EQ(w.state().product, "ssh");
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.state().error, "No such file or directory");
    // failed belongs to loads of a file picked by the user. A start-up load has no pending path,
    // so its message goes to error, even though the stored id names a file.
    EXPECT_FALSE(w.state().failed);
    EXPECT_EQ(w.active_id(), "(none)") << "icons are drawn as the built-in lucide";
    EXPECT_EQ(stored_icon_choice(f), gone);
}

TEST(IconPackageLoader, NoStoreLoadsLucideAndWritesNothing) {
    IconPackageFolder f;
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.active_id(), "lucide");
    EXPECT_FALSE(w.state().error);
    // Falling back to the default is not a choice, so it must not create a store file.
    EXPECT_FALSE(std::filesystem::exists(f.store));
}

TEST(IconPackageLoader, APickIsStoredAndActivatedWithoutANotice) {
    IconPackageFolder f;
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    // The last argument is the path as picked; nullopt marks a pick from the list, which is why
    // applied and applied_name stay empty below.
    start_icon_package_load(w.h.ctx, "ssh", "lucide-bold", std::nullopt);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.active_id(), "lucide-bold");
    // 2.75 has an exact binary form, so comparing floats for equality holds here.
    EXPECT_EQ(active_icon_package(w.h.ctx)->stroke_width, 2.75f);
    EXPECT_EQ(stored_icon_choice(f), "lucide-bold");
    EXPECT_FALSE(w.state().applied);
    EXPECT_FALSE(w.state().applied_name);
    EXPECT_TRUE(w.state().user_packages.empty());

    // A fresh window reads it back.
    IconLoaderWindow next;
    ASSERT_TRUE(next.settle());
    EXPECT_EQ(next.active_id(), "lucide-bold");
}

TEST(IconPackageLoader, AUserFileStoresItsCanonicalIdAndIsListedOnce) {
    IconPackageFolder f;
    const auto path = f.package(R"({"Folder":{"glyph":"FolderFilled"}})", "Mono line");
    // The link gives the same file a second path: it is picked as linked/pack.json, while its
    // canonical path runs through the real folder.
    std::filesystem::create_symlink(path.parent_path(), f.dir / "linked");
    const std::string picked = (f.dir / "linked" / "pack.json").string();
    const std::string id = "file:" + std::filesystem::canonical(path).string();
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    // The second round loads the same file again; matching by canonical id must renew the one list
    // entry and not append another.
    for (int round = 0; round < 2; ++round) {
        start_icon_package_load(w.h.ctx, "ssh", "file:" + picked, picked);
        // pending is set by the start call itself, before any frame has polled.
        EXPECT_EQ(w.state().pending, picked);
        ASSERT_TRUE(w.settle());
        EXPECT_EQ(w.active_id(), id) << round;
        EXPECT_EQ(stored_icon_choice(f), id) << "the canonical id, not the path as picked";
        EXPECT_EQ(w.state().applied, picked) << "the path as picked";
        EXPECT_EQ(w.state().applied_name, "Mono line");
        EXPECT_FALSE(w.state().pending);
        EXPECT_EQ(w.state().user_packages,
                  (std::vector<std::pair<std::string, std::string>>{{id, "Mono line"}}))
            << round;
    }
}

TEST(IconPackageLoader, OfTwoQuickPicksOnlyTheSecondApplies) {
    IconPackageFolder f;
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    start_icon_package_load(w.h.ctx, "ssh", "kestrune-solid", std::nullopt);
    // The state has room for one receiver, so this start replaces the first one, and the first
    // load's result can no longer reach the state.
    start_icon_package_load(w.h.ctx, "ssh", "lucide-bold", std::nullopt);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.active_id(), "lucide-bold");
    // Even once the first has surely ended, its result is nowhere to go.
    start_icon_package_load(w.h.ctx, "ssh", "no-such-package", std::nullopt);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.state().error, "Unknown icon package");
    EXPECT_EQ(w.active_id(), "lucide-bold") << "a failure leaves the active package";
}

TEST(IconPackageLoader, ASenderGoneWithoutAResultStopsTheWorker) {
    IconLoaderWindow w;
    IconPackageFolder f;
    ASSERT_TRUE(w.settle());
    // A channel made by hand lets the test hold the sending end and decide when, and whether, the
    // load ends.
    auto ends = make_icon_load_channel(&w.h.ctx.repaint());
    IconPackageState state = w.state();
    state.receiver = ends.receiver;
    store_icon_package_state(w.h.ctx, state);
    ends.receiver.reset();
    w.frame();
    EXPECT_TRUE(w.state().receiver) << "nothing yet: the load is still running";
    { const IconLoadSender dropped = std::move(ends.sender); }
    // An empty channel and one whose sender is gone are told apart: the first keeps the load
    // running, the second ends it with an error, or the section would stay busy for good.
    w.frame();
    EXPECT_FALSE(w.state().receiver);
    EXPECT_EQ(w.state().error, "Icon worker stopped");
}

TEST(IconPackageLoader, AnotherProductStartsItsOwnLoad) {
    IconPackageFolder f;
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    w.h.frame([](ui_toolkit::Ui& ui) { poll_icon_worker(ui.ctx(), "ftp"); });
    EXPECT_EQ(w.state().product, "ftp");
    // The frames run while waiting must poll for ftp as well; w.frame() polls for ssh and would
    // ask for the other product again.
    EXPECT_TRUE(testing::icon_load_settles(
        w.h.ctx, [&] { w.h.frame([](ui_toolkit::Ui& ui) { poll_icon_worker(ui.ctx(), "ftp"); }); }));
}

// How each result lands in the state, from a state that has everything set.
TEST(IconPackageLoader, ResultsFoldIntoTheState) {
    // Starting each case with old values in place shows what a result leaves alone as well as what
    // it clears. pending stays empty here, and the cases for file loads set it themselves.
    const auto full = [] {
        IconPackageState s;
        s.error = "old error";
        s.failed = std::pair<std::string, std::string>{"old.json", "old message"};
        s.applied = "older.json";
        s.applied_name = "Older";
        s.receiver = make_icon_load_channel(nullptr).receiver;
        return s;
    };
    const auto user = std::make_shared<const IconPackage>(IconPackage{.id = "file:/p/pack.json", .name = "Pack"});
    const auto builtin = std::make_shared<const IconPackage>(builtin_icon_package("lucide-bold").value());

    {  // a failed pick from the list: error, the rest as it was
        IconPackageState s = full();
        EXPECT_EQ(apply_icon_load_result(s, std::unexpected(std::string("bad"))), nullptr);
        EXPECT_EQ(s.error, "bad");
        EXPECT_EQ(s.failed->first, "old.json");
        EXPECT_EQ(s.applied, "older.json");
        EXPECT_EQ(s.applied_name, "Older");
        EXPECT_FALSE(s.receiver);
    }
    {  // a failed file load: failed, applied cleared, its name kept
        IconPackageState s = full();
        // pending decides where a failure lands: with a path it becomes failed, as the pair of
        // path and message, and the old error is left as it was.
        s.pending = "/picked/pack.json";
        EXPECT_EQ(apply_icon_load_result(s, std::unexpected(std::string("bad"))), nullptr);
        EXPECT_EQ(s.failed, (std::pair<std::string, std::string>{"/picked/pack.json", "bad"}));
        EXPECT_FALSE(s.applied);
        EXPECT_EQ(s.applied_name, "Older");
        EXPECT_EQ(s.error, "old error");
        EXPECT_FALSE(s.pending);
    }
    {  // a picked built-in: no list entry, no notice
        IconPackageState s = full();
        // The same pointer comes back for the caller to activate; a failure gives nullptr, which
        // leaves the active package in place.
        EXPECT_EQ(apply_icon_load_result(s, builtin), builtin);
        EXPECT_FALSE(s.error);
        EXPECT_TRUE(s.user_packages.empty());
        EXPECT_EQ(s.applied, "older.json");
        EXPECT_TRUE(s.failed);
    }
    {  // a file load: listed (its name renewed), applied under the path as picked
        IconPackageState s = full();
        // The entry is found by its id: the first one changes from "Old name" to "Pack" and keeps
        // its place before "Q".
        s.user_packages = {{"file:/p/pack.json", "Old name"}, {"file:/q.json", "Q"}};
        s.pending = "/picked/pack.json";
        EXPECT_EQ(apply_icon_load_result(s, user), user);
        EXPECT_EQ(s.user_packages, (std::vector<std::pair<std::string, std::string>>{{"file:/p/pack.json", "Pack"},
                                                                                       {"file:/q.json", "Q"}}));
        EXPECT_FALSE(s.failed);
        EXPECT_EQ(s.applied, "/picked/pack.json");
        EXPECT_EQ(s.applied_name, "Pack");
    }
}

TEST(IconPackageLoader, StartingAFileLoadClearsTheLastOutcomeAndAPickLeavesIt) {
    IconPackageFolder f;
    IconLoaderWindow w;
    ASSERT_TRUE(w.settle());
    IconPackageState s = w.state();
    s.failed = std::pair<std::string, std::string>{"a.json", "bad"};
    s.applied = "b.json";
    s.applied_name = "B";
    s.error = "old";
    // Storing the edited copy plants old outcomes in the window without running the loads that
    // would cause them.
    store_icon_package_state(w.h.ctx, s);
    // A list pick clears only error; failed and applied describe the last file load and still
    // stand.
    start_icon_package_load(w.h.ctx, "ssh", "lucide", std::nullopt);
    EXPECT_FALSE(w.state().error);
    EXPECT_TRUE(w.state().failed);
    EXPECT_EQ(w.state().applied, "b.json");
    ASSERT_TRUE(w.settle());
    // A file load clears failed and applied as it starts, before its own result is known, but
    // leaves applied_name.
    start_icon_package_load(w.h.ctx, "ssh", "file:/nowhere.json", "/nowhere.json");
    EXPECT_FALSE(w.state().failed);
    EXPECT_FALSE(w.state().applied);
    EXPECT_EQ(w.state().applied_name, "B");
    ASSERT_TRUE(w.settle());
    // failed holds the path as picked, without the "file:" that the id carries.
    EXPECT_EQ(w.state().failed, (std::pair<std::string, std::string>{"/nowhere.json", "No such file or directory"}));
}

}  // namespace
}  // namespace kestrune_ui_kit
