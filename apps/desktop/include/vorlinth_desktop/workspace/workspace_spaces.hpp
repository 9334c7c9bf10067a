#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

// The spaces of the terminal workspace: named sets of tabs the user
// switches between. The workspace model that fills a space's layout comes
// later; a space is its id and name until then.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr std::size_t kMaxSpaces = 32;

struct Space {
    vorlinth_domain::Uuid id{};
    std::string name{};
};

// "작업 공간 N" in the language, for the smallest N from 1 that no space is
// named exactly.
std::string next_space_name(std::span<const Space> spaces, vorlinth_i18n::UiLanguage language);

// A new space, named as above and made current; nothing at 32 spaces.
void add_workspace(DesktopApp& app);

// With no current space, a first one named "작업 공간 1" becomes current
// (without the limit's check: it is the first the app makes).
void ensure_workspace(DesktopApp& app);

}  // namespace vorlinth_desktop
