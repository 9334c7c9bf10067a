// Each test starts with the program's own theme store (see
// guarded_theme_store.cpp) empty, so that no test's choice reaches the next
// one (nor one window's the next window of the same test: see FrameWindow).
// Tests that need a store of their own still set the variable around
// themselves.
#include <gtest/gtest.h>

#include "app_state_fixture.hpp"

namespace vorlinth_desktop {
namespace {

class DesktopThemeStoreGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { testing::empty_own_theme_store(); }
};

[[maybe_unused]] const bool desktop_theme_store_guarded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DesktopThemeStoreGuard);
    return true;
}();

}  // namespace
}  // namespace vorlinth_desktop
