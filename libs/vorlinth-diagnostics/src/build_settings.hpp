#pragma once

#include <string_view>

// Values the maker sets when building: the report service's host (the CMake
// cache setting VORLINTH_REPORT_HOST) and the source commit of the build.
namespace vorlinth_diagnostics::detail {

std::string_view built_in_report_host();

// 40 lower-case hexadecimal digits; zeros when the tree was not a git checkout.
std::string_view built_in_build_commit();

}  // namespace vorlinth_diagnostics::detail
