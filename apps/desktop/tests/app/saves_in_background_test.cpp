// The data file's saves as the app's frames see them: written by the store's
// writer, a success text told only once its save is in the file, a failed
// write told with its error and the lists read back from the file, and the
// watch that knows the file our writes left, and another program's change
// before a host's save or after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/host_editor_save.hpp"
#include "vorlinth_desktop/hosts/hosts_listing.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

bool toast_shown(DesktopApp& app, std::string_view text, kestrune_ui_kit::ToastLevel level) {
    const auto& items = app.toasts().items();
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& toast) { return toast.message == text && toast.level == level; });
}

std::vector<std::string> group_names_in_file(const std::filesystem::path& file) {
    std::vector<std::string> names;
    auto groups = VaultService::open(file).list_groups();
    EXPECT_TRUE(groups.has_value());
    if (groups)
        for (const auto& group : *groups)
            names.push_back(group.name);
    return names;
}

TEST(SavesInBackground, ASuccessIsToldWhenWrittenAFailureWithItsErrorAndTheListsComeBackFromTheFile) {
    testing::PrefsFolder prefs;
    test_support::TempDir dir("vorlinth-desktop-saves");
    const auto file = dir / "vault.json";
    testing::RunningAppWindow w(testing::make_desktop_app(VaultService::open(file)));
    DesktopApp& app = *w.app;
    // As the program runs: the frames go on while the writer writes.
    app.write_saves_in_frame = false;
    const auto& handle = app.store->handle();

    ASSERT_TRUE(app.store->create_group("web", std::nullopt, std::nullopt, std::nullopt, {}));
    // As the editors do after a save: the lists read again show it.
    app.refresh_vault_view();
    app.set_status("그룹을 만들었습니다", false);
    // Not told while the save waits to be written.
    EXPECT_TRUE(app.hold_status_for_saves());
    EXPECT_FALSE(app.status_message);
    ASSERT_TRUE(
        w.frames_until([&] { return toast_shown(app, "그룹을 만들었습니다", kestrune_ui_kit::ToastLevel::Success); }));
    EXPECT_FALSE(vorlinth_storage::background_saves_pending(handle));
    EXPECT_EQ(group_names_in_file(file), std::vector<std::string>{"web"});
    // The watch knows the file as the write left it: no reload of our own save.
    ASSERT_TRUE(app.file_stamp);
    EXPECT_EQ(app.file_stamp->modified, std::filesystem::last_write_time(file));
    EXPECT_EQ(app.file_stamp->size, std::filesystem::file_size(file));

    // A data set the load checks refuse (two groups of one id) passes the
    // save on this thread and is refused by the writer.
    auto data = vorlinth_storage::load_vault(handle);
    ASSERT_TRUE(data);
    data->groups.push_back(data->groups.front());
    data->groups.back().name = "twin";
    ASSERT_TRUE(vorlinth_storage::save_vault(handle, *data));
    app.refresh_vault_view();
    // While the write has not ended the lists show the data set saved; the
    // writer may have refused it already on a busy machine.
    if (vorlinth_storage::background_saves_pending(handle)) {
        EXPECT_EQ(app.vault_view.groups.size(), 2u);
    }
    app.set_status("그룹을 고쳤습니다", false);
    const auto error_shown = [&] {
        const auto& items = app.toasts().items();
        return std::any_of(items.begin(), items.end(),
                           [](const auto& toast) { return toast.level == kestrune_ui_kit::ToastLevel::Error; });
    };
    ASSERT_TRUE(w.frames_until(error_shown));
    w.frames(2);
    EXPECT_FALSE(toast_shown(app, "그룹을 고쳤습니다", kestrune_ui_kit::ToastLevel::Success));
    EXPECT_EQ(app.vault_view.groups.size(), 1u);
    EXPECT_EQ(group_names_in_file(file), std::vector<std::string>{"web"});
}

std::string host_name(const DesktopApp& app, const vorlinth_domain::Uuid& id) {
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, id, &vorlinth_domain::Host::id);
    return found == hosts.end() ? std::string() : found->name;
}

// A host's save puts its record into the lists in place, which must not
// hide what another program wrote meanwhile, nor what it writes later.
TEST(SavesInBackground, AnotherProgramsWriteBeforeAHostsSaveOrAfterItShows) {
    testing::PrefsFolder prefs;
    test_support::TempDir dir("vorlinth-desktop-saves-elsewhere");
    const auto file = dir / "vault.json";
    const auto elsewhere = VaultService::open(file);
    ASSERT_TRUE(elsewhere.create_host_in_default_vault("edited", "edited.example", 22, "ops", std::nullopt));
    const auto other = elsewhere.create_host_in_default_vault("other", "other.example", 22, "ops", std::nullopt);
    ASSERT_TRUE(other);
    testing::RunningAppWindow w(testing::make_desktop_app(VaultService::open(file)));
    DesktopApp& app = *w.app;
    app.write_saves_in_frame = false;
    const auto edited = std::ranges::find(app.vault_view.hosts, "edited", &vorlinth_domain::Host::name)->id;
    const auto save_edited = [&](std::string address) {
        load_host_into_editor(app, edited);
        app.host_editor.form.address = std::move(address);
        ASSERT_TRUE(save_host_form(app, false)) << app.status_message.value_or("");
        // Closed, as the saved editor is: the watch waits for an open one.
        app.host_editor_open = false;
        app.editing_host.reset();
        ASSERT_TRUE(w.frames_until([&] { return !app.saves_unsettled(); }));
    };

    ASSERT_TRUE(elsewhere.update_host_details(other->id.hyphenated(), "other renamed", std::nullopt, std::nullopt,
                                              std::nullopt));
    save_edited("10.0.0.1");
    EXPECT_EQ(host_name(app, other->id), "other renamed");

    // Our own saves, written, are no change for the watch to read.
    const auto unread = [&](double now) {
        const auto revision = app.vault_view.revision;
        app.watch_data_file(now);
        return app.vault_view.revision == revision;
    };
    EXPECT_TRUE(unread(100.0));
    save_edited("10.0.0.2");
    EXPECT_TRUE(unread(200.0));

    ASSERT_TRUE(
        elsewhere.update_host_details(other->id.hyphenated(), "other again", std::nullopt, std::nullopt, std::nullopt));
    app.watch_data_file(300.0);
    EXPECT_EQ(host_name(app, other->id), "other again");
    const auto stored = VaultService::open(file).find_host_by_reference(edited.hyphenated());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->address, "10.0.0.2");
}

// The editor's save of a new host, or of one given a tag nobody has yet,
// makes several saves of its own (the host, its record's steps, the tags it
// registers): none of them is a change for the watch to read again, while
// another program's write after them still is.
TEST(SavesInBackground, AHostsSaveWithTheTagsItRegistersIsNoChangeForTheWatch) {
    testing::PrefsFolder prefs;
    test_support::TempDir dir("vorlinth-desktop-saves-own-tags");
    const auto file = dir / "vault.json";
    const auto elsewhere = VaultService::open(file);
    const auto other = elsewhere.create_host_in_default_vault("other", "other.example", 22, "ops", std::nullopt);
    ASSERT_TRUE(other);
    testing::RunningAppWindow w(testing::make_desktop_app(VaultService::open(file)));
    DesktopApp& app = *w.app;
    app.write_saves_in_frame = false;
    double now = 0;
    const auto unread = [&] {
        const auto revision = app.vault_view.revision;
        app.watch_data_file(now += 100.0);
        return app.vault_view.revision == revision;
    };
    const auto saved = [&] {
        ASSERT_TRUE(save_host_form(app, false)) << app.status_message.value_or("");
        app.host_editor_open = false;
        app.editing_host.reset();
        ASSERT_TRUE(w.frames_until([&] { return !app.saves_unsettled(); }));
    };

    open_new_host_in_group(app, std::nullopt);
    app.host_editor.form.display_name = "made";
    app.host_editor.form.address = "made.example";
    app.host_editor.form.username = "ops";
    app.host_editor.form.tags = "fresh";
    saved();
    EXPECT_TRUE(unread()) << "a new host with a tag of its own";
    const auto made = std::ranges::find(app.vault_view.hosts, "made", &vorlinth_domain::Host::name);
    ASSERT_NE(made, app.vault_view.hosts.end());
    EXPECT_EQ(made->tags, std::vector<std::string>{"fresh"});

    load_host_into_editor(app, other->id);
    app.host_editor.form.tags = "fresh, newer";
    saved();
    EXPECT_TRUE(unread()) << "a stored host given a tag nobody had";

    ASSERT_TRUE(
        elsewhere.update_host_details(other->id.hyphenated(), "other renamed", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(unread());
    EXPECT_EQ(host_name(app, other->id), "other renamed");
    const auto stored = VaultService::open(file).find_host_by_reference(other->id.hyphenated());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tags, (std::vector<std::string>{"fresh", "newer"}));
}

// A host's save that puts its record in place keeps the hosts page's
// listing where it still holds, and computes again what it must: after each
// save, for every sort and with or without a group open, the listing kept
// from before the save equals one computed afresh.
TEST(SavesInBackground, TheHostsListingKeptAcrossAHostsSaveEqualsAFreshOne) {
    using vorlinth_desktop_prefs::HostSort;
    testing::PrefsFolder prefs;
    test_support::TempDir dir("vorlinth-desktop-saves-listing");
    const auto file = dir / "vault.json";
    const auto seed = VaultService::open(file);
    const auto group = seed.create_group("ops", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(group);
    std::vector<vorlinth_domain::Uuid> ids;
    for (const std::string name : {"alpha", "bravo", "charlie", "delta", "echo"}) {
        const auto host = seed.create_host_in_default_vault(name, name + ".example", 22, "ops",
                                                            name < "c" ? std::optional(group->id) : std::nullopt);
        ASSERT_TRUE(host);
        ids.push_back(host->id);
    }
    testing::RunningAppWindow w(testing::make_desktop_app(VaultService::open(file)));
    DesktopApp& app = *w.app;
    app.write_saves_in_frame = false;
    app.vault_view.hosts_page.hosts_order = {ids[3], ids[1], ids[4]};

    struct Change {
        std::string name;
        std::size_t host;
        std::function<void(forms::NewHostForm&)> edit;
    };
    const std::vector<Change> changes = {
        {"the address alone", 2, [](auto& form) { form.address = "10.0.0.3"; }},
        {"a name that moves it to the end", 0, [](auto& form) { form.display_name = "zulu"; }},
        {"a name that moves it to the front", 4, [](auto& form) { form.display_name = "aardvark"; }},
        {"into the group", 3, [&](auto& form) { form.group_id = group->id; }},
        {"out of the group, renamed", 1, [](auto& form) {
             form.group_id.reset();
             form.display_name = "yankee";
         }},
    };
    const std::vector<HostSort> sorts = {HostSort::Newest, HostSort::Oldest, HostSort::Az,
                                         HostSort::Za,     HostSort::AddressAz, HostSort::Manual};
    const std::vector<std::optional<vorlinth_domain::Uuid>> opened = {std::nullopt, group->id};
    const auto listing_for = [&](HostSort sort, const std::optional<vorlinth_domain::Uuid>& open) {
        app.vault_view.hosts_page.sort = sort;
        app.selected_group = open;
        return hosts_listing(app);
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_TRUE(w.frames_until([&] { return !app.saves_unsettled(); }));
        std::vector<HostsListingCache> before;
        for (const auto sort : sorts)
            for (const auto& open : opened) {
                (void)listing_for(sort, open);
                before.push_back(app.hosts_frame.listing);
            }
        load_host_into_editor(app, ids[change.host]);
        change.edit(app.host_editor.form);
        ASSERT_TRUE(save_host_form(app, false)) << app.status_message.value_or("");
        app.host_editor_open = false;
        app.editing_host.reset();
        ASSERT_TRUE(app.vault_view.placed && app.vault_view.placed->revision == app.vault_view.revision)
            << "the record was put in place";
        std::size_t at = 0;
        for (const auto sort : sorts)
            for (const auto& open : opened) {
                SCOPED_TRACE(std::string(vorlinth_desktop_prefs::host_sort_label(sort)) + (open ? " in the group" : ""));
                app.hosts_frame.listing = before[at++];
                const auto builds = app.hosts_frame.listing.builds;
                const HostsListing kept = listing_for(sort, open);
                if (sort == HostSort::Newest || sort == HostSort::Oldest) {
                    EXPECT_EQ(app.hosts_frame.listing.builds, builds) << "the stored orders hold as they were";
                }
                app.hosts_frame.listing = {};
                const HostsListing& fresh = listing_for(sort, open);
                EXPECT_EQ(kept.order, fresh.order);
                EXPECT_EQ(kept.listed, fresh.listed);
                EXPECT_EQ(kept.groups, fresh.groups);
                EXPECT_EQ(kept.group_hosts, fresh.group_hosts);
            }
        app.vault_view.hosts_page.sort = HostSort::Newest;
        app.selected_group.reset();
    }
}

}  // namespace
}  // namespace vorlinth_desktop
