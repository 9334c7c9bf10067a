// Every frame of the app saves or restores the colour-theme choice in the
// product family's shared preferences store. The programs that make apps
// headless (this folder's tests, and the desktop's benchmarks, which compile
// this file too) keep that store in a folder of their own, so that none
// reads a developer's choice or writes into ~/.config/kestrune. The
// variable is set as the program loads, before any thread runs; the folder
// goes when the program ends. GoogleTest is left out on purpose: the
// benchmarks link without it (the tests' listener in app/ empties the
// folder between tests).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app_state_fixture.hpp"

namespace vorlinth_desktop::testing {
namespace {

class GuardedThemeStore {
public:
    GuardedThemeStore() {
        // Also when the environment names a store already (CTest gives each
        // group one): only a folder of this program's own is emptied.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlinth-desktop-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder_ = pattern;
        ::setenv("KESTRUNE_THEME_STORE", (folder_ / "color-themes.json").c_str(), 1);
    }
    ~GuardedThemeStore() {
        if (folder_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    GuardedThemeStore(const GuardedThemeStore&) = delete;
    GuardedThemeStore& operator=(const GuardedThemeStore&) = delete;

    void empty() const {
        if (folder_.empty()) return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    // Only while the variable still names this folder (a test may have set
    // its own store around itself).
    void empty_if_current() const {
        const char* current = ::getenv("KESTRUNE_THEME_STORE");
        if (!folder_.empty() && current && folder_ / "color-themes.json" == current) empty();
    }

private:
    std::filesystem::path folder_;
};

const GuardedThemeStore guarded_store;

}  // namespace

void empty_guarded_theme_store() {
    guarded_store.empty_if_current();
}

void empty_own_theme_store() {
    guarded_store.empty();
}

}  // namespace vorlinth_desktop::testing
