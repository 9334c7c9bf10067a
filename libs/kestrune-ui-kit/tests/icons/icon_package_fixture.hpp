#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::testing {

// A PNG of one colour (straight RGBA).
inline std::string icon_fixture_png(int width, int height, Color pixel) {
    ui_toolkit::Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    const auto bytes = ui_toolkit::encode_png(image).value();
    return {bytes.begin(), bytes.end()};
}

// A 24-bit BMP of two pixels, red then blue.
inline std::string icon_fixture_bmp() {
    std::string b = "BM";
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto le16 = [&](std::uint16_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>(v >> 8));
    };
    le32(14 + 40 + 8);
    le32(0);
    le32(14 + 40);
    le32(40);
    le32(2);
    le32(1);
    le16(1);
    le16(24);
    le32(0);
    le32(8);
    le32(2835);
    le32(2835);
    le32(0);
    le32(0);
    b += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);  // BGR red, BGR blue, row padding
    return b;
}

// Waits until every loader thread of the process has ended, so that none
// reads the store or the environment after its test (a generous bound).
inline bool icon_loads_ended() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (icon_package_loads_running() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A package folder under the system's temporary folder, and the store the
// loader reads and writes, named by KESTRUNE_THEME_STORE.
struct IconPackageFolder {
    ~IconPackageFolder() { EXPECT_TRUE(icon_loads_ended()); }
    test_support::TempDir dir{"kit-icon-package"};
    std::filesystem::path store = dir / "prefs" / "color-themes.json";
    test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", store.string()};

    std::filesystem::path put(const std::filesystem::path& name, std::string_view bytes) const {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        test_support::write_file(path, bytes);
        return path;
    }
    // A package file "pack.json" whose "icons" object is `icons`.
    std::filesystem::path package(std::string_view icons, std::string_view name = "Pack",
                                  std::string_view extra = "") const {
        return put("pack/pack.json", std::string(R"({"schemaVersion":1,"name":")") + std::string(name) + R"(",)" +
                                         std::string(extra) + R"("icons":)" + std::string(icons) + "}");
    }
};

// Polls the loader once per frame until no load runs (a generous bound).
template <class Frame>
bool icon_load_settles(ui_toolkit::Context& ctx, Frame&& frame) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        frame();
        const auto state = icon_package_state(ctx);
        if (state && !state->receiver) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace kestrune_ui_kit::testing
