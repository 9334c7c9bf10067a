#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace kestrune_paths {

// What remains of `path` after `prefix`, compared component by component
// (empty components from trailing separators are ignored); absent when
// `prefix` is not a leading part. An empty prefix leads every path.
std::optional<std::filesystem::path> strip_prefix(const std::filesystem::path& path,
                                                  const std::filesystem::path& prefix);

// The number of non-empty components.
std::size_t component_count(const std::filesystem::path& path);

// True when `path` lies strictly below `folder`.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace kestrune_paths
