#pragma once

#include <ostream>

#include "vorlinth_cloud/cloud_error.hpp"

namespace vorlinth_cloud {

// Failed expectations show the error's debug form, not its bytes.
inline void PrintTo(const CloudError& error, std::ostream* os) {
    *os << error.debug();
}

}  // namespace vorlinth_cloud
