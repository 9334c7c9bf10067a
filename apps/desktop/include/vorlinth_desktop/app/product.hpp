#pragma once

#include <string>
#include <string_view>

#include "vorlinth_domain/maker_services.hpp"

// The fixed texts the desktop program shows and answers with.
namespace vorlinth_desktop {

inline constexpr std::string_view kVersion = "0.3.15";
inline constexpr std::string_view kSplashVersion = "v0.3.15";
inline constexpr std::string_view kDistributionChannel = "direct";
// The main window's title, a catalogue key (shown translated).
inline constexpr std::string_view kMainWindowTitle = "VORLINTH - 안전한 원격 작업 공간";
inline constexpr std::string_view kScreenSaverTitle = "VORLINTH";
// What the window system knows the main program and the screen saver by.
inline constexpr std::string_view kApplicationName = "VORLINTH";
inline constexpr std::string_view kScreenSaverApplicationName = "VORLINTH screen saver";
// The maker's web site: an https address without a trailing slash, on the
// maker's service host. Only pages under it are opened through the
// site-page path.
inline std::string site_base() {
    return vorlinth_domain::maker_site();
}
// This program's product identifier in the maker's account service.
inline constexpr std::string_view kAccountProduct = "ssh";

}  // namespace vorlinth_desktop
