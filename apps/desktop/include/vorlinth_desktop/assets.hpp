#pragma once

#include <cstdint>
#include <span>

// Images compiled into the program (from apps/desktop/assets).
namespace vorlinth_desktop::assets {

// The splash's logos, 680 x 160 RGBA PNG, for light and dark backgrounds.
extern const std::span<const std::uint8_t> splash_logo_light;
extern const std::span<const std::uint8_t> splash_logo_dark;

}  // namespace vorlinth_desktop::assets
