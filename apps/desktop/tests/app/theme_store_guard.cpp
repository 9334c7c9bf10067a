// Every frame of the app saves or restores the colour-theme choice in the
// product family's shared preferences store. This program's tests keep that
// store in a folder of their own, so that no test reads a developer's
// choice or writes into ~/.config/kestrune, and each test starts with the
// folder empty, so that no test's choice reaches the next one (nor one
// window's the next window of the same test: see FrameWindow). The variable
// is set once before any test (and any thread) runs; between tests only the
// folder's content goes. Tests that need a store of their own still set the
// variable around themselves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorlinth_desktop {
namespace {

class DesktopThemeStoreGuard : public ::testing::EmptyTestEventListener {
public:
    static DesktopThemeStoreGuard* installed;

    DesktopThemeStoreGuard() {
        // Also when the environment names a store already (CTest gives each
        // group one): only a folder of this program's own is emptied.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlinth-desktop-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        ::setenv("KESTRUNE_THEME_STORE", (folder_ / "color-themes.json").c_str(), 1);
    }
    void OnTestStart(const ::testing::TestInfo&) override { empty_folder(); }
    // Only while the variable still names this folder (a test may have set
    // its own store around itself).
    void empty_if_current() const {
        const char* current = ::getenv("KESTRUNE_THEME_STORE");
        if (!folder_.empty() && current && folder_ / "color-themes.json" == current) empty_folder();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    void empty_folder() const {
        if (folder_.empty()) return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    std::filesystem::path folder_;
};

DesktopThemeStoreGuard* DesktopThemeStoreGuard::installed = nullptr;

[[maybe_unused]] const bool desktop_theme_store_guarded = [] {
    DesktopThemeStoreGuard::installed = new DesktopThemeStoreGuard;
    ::testing::UnitTest::GetInstance()->listeners().Append(DesktopThemeStoreGuard::installed);
    return true;
}();

}  // namespace

namespace testing {

void empty_guarded_theme_store() {
    if (DesktopThemeStoreGuard::installed) DesktopThemeStoreGuard::installed->empty_if_current();
}

}  // namespace testing
}  // namespace vorlinth_desktop
