/*
 * Wraps the commit macro of the build settings header in a plain function.
 */
#include "build_settings.hpp"

#include "vorlinth_diagnostics_build_settings.hpp"

namespace vorlinth_diagnostics::detail {

std::string_view built_in_build_commit() {
    return VORLINTH_DIAGNOSTICS_BUILD_COMMIT;
}

}  // namespace vorlinth_diagnostics::detail
