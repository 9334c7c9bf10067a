#include "path_prefix.hpp"

#include <vector>

namespace kestrune_paths {
namespace {

std::vector<std::filesystem::path> components(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> parts;
    for (const auto& part : path) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::optional<std::filesystem::path> strip_prefix(const std::filesystem::path& path,
                                                  const std::filesystem::path& prefix) {
    const auto whole = components(path);
    const auto lead = components(prefix);
    if (lead.size() > whole.size()) return std::nullopt;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        if (whole[i] != lead[i]) return std::nullopt;
    }
    std::filesystem::path rest;
    for (std::size_t i = lead.size(); i < whole.size(); ++i)
        rest /= whole[i];
    return rest;
}

std::size_t component_count(const std::filesystem::path& path) {
    return components(path).size();
}

bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto rest = strip_prefix(path, folder);
    return rest && !rest->empty();
}

}  // namespace kestrune_paths
