// Every frame of the app saves or restores the colour-theme choice in the
// product family's shared preferences store. This program's tests keep that
// store in a folder of their own for the whole run, so that no test reads a
// developer's choice or writes into ~/.config/kestrune; tests that need a
// store of their own still set the variable around themselves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorlinth_desktop {
namespace {

class DesktopThemeStoreGuard : public ::testing::Environment {
public:
    void SetUp() override {
        if (::getenv("KESTRUNE_THEME_STORE")) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlinth-desktop-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        ::setenv("KESTRUNE_THEME_STORE", (folder_ / "color-themes.json").c_str(), 1);
    }
    void TearDown() override {
        if (folder_.empty()) return;
        ::unsetenv("KESTRUNE_THEME_STORE");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

::testing::Environment* const desktop_theme_store_guard =
    ::testing::AddGlobalTestEnvironment(new DesktopThemeStoreGuard);

}  // namespace
}  // namespace vorlinth_desktop
