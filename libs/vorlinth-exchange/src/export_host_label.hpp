#pragma once

#include <string>

#include "vorlinth_domain/records/app_data.hpp"

namespace vorlinth_exchange::detail {

// How an export names a host it cannot write: its name with control
// characters escaped (the name may be what is unsafe) and its id.
std::string export_host_label(const vorlinth_domain::Host& host);

}  // namespace vorlinth_exchange::detail
