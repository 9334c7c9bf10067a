#pragma once

#include <string_view>

// The source commit of the build, as CMake found it.
namespace vorlinth_diagnostics::detail {

// 40 lower-case hexadecimal digits; zeros when the tree was not a git checkout.
std::string_view built_in_build_commit();

}  // namespace vorlinth_diagnostics::detail
