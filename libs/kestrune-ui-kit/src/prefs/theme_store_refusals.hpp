#pragma once
// The theme store's own refusals: the Korean sentence the interface shows
// (a catalogue key) beside the English one the log writes, so that the two
// cannot drift apart.
#include <string_view>

namespace kestrune_ui_kit::theme_store_refusals {

struct Refusal {
    std::string_view shown;
    std::string_view logged;
};

inline constexpr Refusal kNoSettingsFolder{"사용자 설정 경로를 찾을 수 없습니다",
                                           "the user settings folder could not be found"};
inline constexpr Refusal kPathHasNoFolder{"설정 경로 오류", "the settings path has no folder"};
inline constexpr Refusal kTooLarge{"테마 설정 크기 제한 초과", "the theme settings file exceeds its size limit"};
inline constexpr Refusal kUnsupportedFormat{"지원하지 않는 테마 저장 형식",
                                            "the theme settings file has an unsupported format"};
inline constexpr Refusal kNoThemeList{"테마 목록이 없습니다", "the theme settings file has no theme list"};
inline constexpr Refusal kUnknownProduct{"알 수 없는 제품", "unknown product"};

inline constexpr Refusal kAll[] = {kNoSettingsFolder,  kPathHasNoFolder, kTooLarge,
                                   kUnsupportedFormat, kNoThemeList,     kUnknownProduct};

}  // namespace kestrune_ui_kit::theme_store_refusals
