#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_app_widgets {

// The first tag whose name equals `wanted` with only ASCII capitals folded
// (a tag typed "WEB" is the stored "Web"); other tags go with the list.
std::optional<vorlinth_domain::Tag> find_tag_by_name(std::vector<vorlinth_domain::Tag> tags, std::string_view wanted);

}  // namespace vorlinth_app_widgets
