// The data file a user names in KESTRUNE_DATA_FILE, as the desktop takes it:
// every spelling saves from the first change of a new file on, as the
// console program's --data-file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {
namespace {

// The working folder and KESTRUNE_DATA_FILE for one case, put back as they
// were when it ends.
class NamedDataFileSetting {
public:
    NamedDataFileSetting(const std::filesystem::path& folder, const std::string& given)
        : previous_folder_(std::filesystem::current_path()), data_file_("KESTRUNE_DATA_FILE", given) {
        std::filesystem::current_path(folder);
    }
    ~NamedDataFileSetting() { std::filesystem::current_path(previous_folder_); }
    NamedDataFileSetting(const NamedDataFileSetting&) = delete;
    NamedDataFileSetting& operator=(const NamedDataFileSetting&) = delete;

private:
    std::filesystem::path previous_folder_;
    test_support::ScopedEnv data_file_;
};

TEST(NamedDataFile, EverySpellingSavesFromTheFirstChangeOfANewFileOn) {
    struct Form {
        std::string given;            // as typed, from the working folder
        std::filesystem::path lands;  // where the file must be, from that folder
    };
    const std::vector<Form> forms = {
        {"t.json", "t.json"},
        {"./t.json", "t.json"},
        {"sub/t.json", std::filesystem::path("sub") / "t.json"},  // a folder that exists
        {"", "t.json"},                                           // the absolute path
    };
    for (const Form& form : forms) {
        test_support::TempDir folder{"vorlinth-desktop-named-data-file"};
        std::filesystem::create_directories(folder / "sub");
        const std::string given = form.given.empty() ? (folder / form.lands).string() : form.given;
        SCOPED_TRACE(given);
        const auto file = folder / form.lands;
        {
            const NamedDataFileSetting setting(folder.path(), given);
            const testing::PrefsFolder prefs;
            auto app = testing::make_desktop_app(data_location_from_environment());
            ASSERT_TRUE(app->store) << app->store_error.value_or("");
            // The first read of a file that does not exist gives it its
            // default vault: the first save.
            EXPECT_FALSE(app->status_message && app->status_is_error) << *app->status_message;
            // Written by the store's writer thread.
            vorlinth_storage::wait_for_background_saves(app->store->handle());
            EXPECT_TRUE(std::filesystem::is_regular_file(file));
            // Then two saves of the window's own, on the file that now exists.
            for (const char* name : {"ops", "web"}) {
                open_new_group_editor(*app);
                app->editors.group.form.group_name = name;
                EXPECT_TRUE(save_group_editor(*app)) << name << ": " << app->status_message.value_or("");
                EXPECT_FALSE(app->status_is_error) << app->status_message.value_or("");
                // Each its own write, so the second leaves the first as the backup.
                vorlinth_storage::wait_for_background_saves(app->store->handle());
            }
            std::vector<std::string> groups;
            for (const auto& group : app->vault_view.groups)
                groups.push_back(group.name);
            EXPECT_EQ(groups, (std::vector<std::string>{"ops", "web"}));
            app->shutdown();
        }
        const auto stored = vorlinth_vault_service::VaultService::open(file).list_groups();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), 2u);
        EXPECT_TRUE(std::filesystem::is_regular_file(file.string() + ".bak"));
        EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "nothing lands in another folder";
    }
}

}  // namespace
}  // namespace vorlinth_desktop
