#pragma once

#include <string_view>

// The fixed texts the desktop program shows and answers with.
namespace vorlinth_desktop {

inline constexpr std::string_view kVersion = "0.3.15";
inline constexpr std::string_view kSplashVersion = "v0.3.15";
inline constexpr std::string_view kDistributionChannel = "direct";
// The main window's title, a catalogue key (shown translated).
inline constexpr std::string_view kMainWindowTitle = "VORLINTH - 안전한 원격 작업 공간";
inline constexpr std::string_view kScreenSaverTitle = "VORLINTH";

}  // namespace vorlinth_desktop
