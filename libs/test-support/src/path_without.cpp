#include "test_support/path_without.hpp"

#include <filesystem>

namespace test_support {
namespace {

bool folder_holds(const std::filesystem::path& folder, std::string_view name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(folder / name, ignored));
}

}  // namespace

PathWithout::PathWithout(std::string_view program, std::string_view path) {
    std::size_t mirrors = 0;
    for (;;) {
        const auto colon = path.find(':');
        const std::string folder(path.substr(0, colon));
        // An empty entry is the working folder, which holds no program here.
        if (!folder.empty() && folder_holds(folder, program)) {
            const std::filesystem::path mirror = dir_ / std::to_string(++mirrors);
            std::filesystem::create_directory(mirror);
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
                const auto name = entry.path().filename();
                if (name == program) continue;
                // Linked by the entry's own path, so that a relative link
                // there still resolves from its folder.
                std::filesystem::create_symlink(entry.path(), mirror / name, ignored);
            }
            value_ += mirror.string();
        } else {
            value_ += folder;
        }
        if (colon == std::string_view::npos) break;
        value_.push_back(':');
        path.remove_prefix(colon + 1);
    }
}

}  // namespace test_support
