#pragma once

#include <cstdint>
#include <span>

// Images compiled into the program (from apps/desktop/assets).
namespace vorlinth_desktop::assets {

// The splash's logos, 680 x 160 RGBA PNG, for light and dark backgrounds.
extern const std::span<const std::uint8_t> splash_logo_light;
extern const std::span<const std::uint8_t> splash_logo_dark;
// The title bar's logo, a square RGBA PNG (116 x 116).
extern const std::span<const std::uint8_t> app_logo;

}  // namespace vorlinth_desktop::assets
