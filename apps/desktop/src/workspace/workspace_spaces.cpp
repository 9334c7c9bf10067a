#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

std::string space_name(vorlinth_i18n::UiLanguage language, std::size_t number) {
    return fmt::format("{} {}", vorlinth_i18n::translate(language, "작업 공간"), number);
}

}  // namespace

std::string next_space_name(std::span<const Space> spaces, vorlinth_i18n::UiLanguage language) {
    for (std::size_t n = 1;; ++n) {
        std::string name = space_name(language, n);
        const bool taken =
            std::any_of(spaces.begin(), spaces.end(), [&](const Space& space) { return space.name == name; });
        if (!taken) return name;
    }
}

void add_workspace(DesktopApp& app) {
    if (app.spaces.size() >= kMaxSpaces) return;
    Space space{.id = vorlinth_domain::Uuid::new_v4(),
                .name = next_space_name(app.spaces, vorlinth_i18n::current_language())};
    app.current_space = space.id;
    app.spaces.push_back(std::move(space));
}

void ensure_workspace(DesktopApp& app) {
    if (app.current_space) return;
    Space space{.id = vorlinth_domain::Uuid::new_v4(), .name = space_name(vorlinth_i18n::current_language(), 1)};
    app.current_space = space.id;
    app.spaces.push_back(std::move(space));
}

}  // namespace vorlinth_desktop
