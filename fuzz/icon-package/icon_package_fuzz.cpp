// Feeds arbitrary bytes to the icon package reader as a user's package file
// and one picture beside it: the bytes up to the first zero byte are the
// package file "pack.json", the rest is the picture "p.bin" (and "sub/p.bin").
// An accepted package must hold what the reader promises.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons/icon_package.hpp"

using namespace kestrune_ui_kit;

namespace {

const std::filesystem::path& icon_fuzz_folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "icon-package-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "sub");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void icon_fuzz_write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view document = input.substr(0, split);
    const std::string_view picture = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const auto& folder = icon_fuzz_folder();
    icon_fuzz_write(folder / "pack.json", document);
    icon_fuzz_write(folder / "p.bin", picture);
    icon_fuzz_write(folder / "sub" / "p.bin", picture);
    auto package = read_icon_package(folder / "pack.json");
    if (!package) {
        if (package.error().message().empty()) __builtin_trap();
        return 0;
    }
    if (!package->id.starts_with("file:") || package->name.empty() || package->name.size() > 128) __builtin_trap();
    if (package->stroke_width && !(*package->stroke_width >= 1 && *package->stroke_width <= 4)) __builtin_trap();
    if (package->remap.size() + package->pictures.size() > icon_count) __builtin_trap();
    for (const auto& [icon, image] : package->pictures) {
        if (image.width < 1 || image.height < 1 || image.width > icon_picture_max_side ||
            image.height > icon_picture_max_side ||
            image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
            __builtin_trap();
        // Premultiplied: no channel above its alpha.
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                if (image.rgba[i + c] > image.rgba[i + 3]) __builtin_trap();
    }
    return 0;
}
