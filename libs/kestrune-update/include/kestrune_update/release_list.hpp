#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kestrune_update/update_error.hpp"
#include "kestrune_update/web_client.hpp"

namespace kestrune_update {

// The largest release list taken, from the service or from a local file.
inline constexpr std::size_t kMaxReleaseListBytes = 8'388'608;

// The release list's bytes. A local source is read from its file (at most
// kMaxReleaseListBytes, a regular file); a remote one only over "https://"
// (exactly so written) and neither with `local_only` nor in capture mode
// ("local only"); "http://" and "HTTPS://" give "no update address".
UpdateResult<std::string> fetch_release_list(std::string_view address, WebClient& web, bool local_only);

}  // namespace kestrune_update
