/*
 * Builds the text by which the settings search finds a page. Constant tables hold the labels for
 * each page, either as catalogue keys or as references to the kit's own texts.
 * settings_search_text picks the page's table, resolves each entry in the current language and
 * joins the results line by line. Nothing is cached, so a language change shows up on the next
 * call. A label becomes part of this text only through an entry in its page's table, so a renamed
 * or added setting needs a matching edit here.
 */
#include "vorlinth_desktop/settings/settings_search.hpp"

#include <array>
#include <span>
#include <string_view>

#include "kestrune_ui_kit/menus/menu_position.hpp"
#include "kestrune_ui_kit/settings/settings_sections.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// Where a label's text comes from: the program's catalogue, or one of the
// kit's own texts, which the kit translates by language code.
enum class SettingsSearchSource : std::uint8_t {
    // The one source that uses the label's key; the kit sources below are looked up by language
    // code alone.
    Catalogue,
    KitLanguage,
    KitAppearance,
    KitLayout,
    KitIconPackage,
    KitCustomIconPackage,
    KitMenuTitle,
    KitMenuHeader,
    KitMenuSeparate,
    KitMenuSearch,
};

// The key is a view and does not own its text. The tables build their keys from string literals,
// which live as long as the program.
struct SettingsSearchLabel {
    SettingsSearchSource source = SettingsSearchSource::Catalogue;
    std::string_view key;
};

constexpr SettingsSearchLabel settings_search_key(std::string_view key) {
    return {SettingsSearchSource::Catalogue, key};
}
// The key stays empty because the source alone decides which kit text is fetched.
constexpr SettingsSearchLabel settings_search_kit(SettingsSearchSource source) {
    return {source, {}};
}

// Mixes both kinds of entry, so the kit's wording for the language sits next to the catalogue's
// "언어" and both end up in the page's text. The array's size is deduced, so adding an entry needs
// no count to be changed.
constexpr std::array kSettingsSearchDisplay{
    settings_search_kit(SettingsSearchSource::KitLanguage),
    settings_search_key("언어"),
    settings_search_kit(SettingsSearchSource::KitAppearance),
    settings_search_key("테마"),
    settings_search_kit(SettingsSearchSource::KitIconPackage),
    settings_search_kit(SettingsSearchSource::KitCustomIconPackage),
    settings_search_kit(SettingsSearchSource::KitLayout),
    settings_search_key("화면 밀도"),
    settings_search_key("호스트를 목록으로 보기"),
    settings_search_key("설정 파일"),
    settings_search_key("설정 내보내기…"),
    settings_search_key("설정 가져오기…"),
    settings_search_key("가져오기"),
    settings_search_key("내보내기"),
    settings_search_key("백업"),
    settings_search_kit(SettingsSearchSource::KitMenuTitle),
    settings_search_kit(SettingsSearchSource::KitMenuHeader),
    settings_search_kit(SettingsSearchSource::KitMenuSeparate),
    settings_search_kit(SettingsSearchSource::KitMenuSearch),
};
constexpr std::array kSettingsSearchWindow{settings_search_key("윈도우"), settings_search_key("SFTP 탭 표시")};
constexpr std::array kSettingsSearchAppLock{
    settings_search_key("비밀번호"),  settings_search_key("시작할 때 잠금"), settings_search_key("자동 잠금"),
    settings_search_key("지금 잠금"), settings_search_key("앱 잠금 끄기"),   settings_search_key("잠금 단축키"),
    settings_search_key("잠금 중 작업"),
};
// The order here only sets the order of lines in the joined text; no code refers to an entry by
// its position.
constexpr std::array kSettingsSearchTerminal{
    settings_search_key("동작"),
    settings_search_key("연결 끊기 전 확인"),
    settings_search_key("드래그로 선택하면 복사"),
    settings_search_key("터미널 스크롤 이동 버튼 표시"),
    settings_search_key("굵은 글자를 밝은 색으로"),
    settings_search_key("키워드 강조"),
    settings_search_key("끊기면 자동 재연결"),
    settings_search_key("모양"),
    settings_search_key("터미널 에뮬레이션 종류"),
    settings_search_key("커서 모양"),
    settings_search_key("터미널 테마"),
    settings_search_key("글꼴"),
    settings_search_key("고정폭 글꼴"),
    settings_search_key("글자 크기"),
    settings_search_key("세션"),
    settings_search_key("스크롤백 줄 수"),
    settings_search_key("연결 유지(Keepalive)"),
};
// An array even for a single entry, so this page goes through the same span and loop as the
// others.
constexpr std::array kSettingsSearchShortcuts{settings_search_key("키보드 단축키")};
constexpr std::array kSettingsSearchSync{
    settings_search_key("대상"),
    settings_search_key("원격 파일 경로"),
    settings_search_key("연결 호스트"),
    settings_search_key("패스프레이즈"),
    settings_search_key("패스프레이즈를 OS 키체인에 보관"),
    settings_search_key("시작할 때 원격 변경 확인 후 안전하면 내려받기"),
    settings_search_key("상태 확인"),
};
constexpr std::array kSettingsSearchUpdate{
    settings_search_key("현재 버전"),
    settings_search_key("자동 업데이트"),
    settings_search_key("하루 한 번 자동으로 확인"),
    settings_search_key("앱 안 공지 받기"),
};
constexpr std::array kSettingsSearchErrorReport{
    settings_search_key("오류 보고 사용에 동의합니다"),
    settings_search_key("자동 오류 보고"),
    settings_search_key("진단"),
    settings_search_key("대기열"),
    settings_search_key("미리보기"),
    settings_search_key("보낼 내용 미리보기"),
    settings_search_key("수동 보고 보내기"),
    settings_search_key("대기열 비우기"),
    settings_search_key("개인정보 처리방침"),
    settings_search_key("고급 · 수집 서버"),
    settings_search_key("수집 API 주소"),
};
// "개인정보 처리방침" is on the error-report page too: each page keeps its copy.
constexpr std::array kSettingsSearchAbout{
    settings_search_key("버전"),     settings_search_key("빌드"),      settings_search_key("설정 폴더"),
    settings_search_key("홈페이지"), settings_search_key("법적 고지"), settings_search_key("오픈소스 고지"),
    settings_search_key("개인정보 처리방침"),
};

// The tables differ in length and so in type; a span gives them one return type. It points into
// constants with static storage, so it stays valid after the return.
std::span<const SettingsSearchLabel> settings_search_labels(SettingsPage page) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new page without a table.
    switch (page) {
        case SettingsPage::Display: return kSettingsSearchDisplay;
        case SettingsPage::Window: return kSettingsSearchWindow;
        case SettingsPage::AppLock: return kSettingsSearchAppLock;
        case SettingsPage::Terminal: return kSettingsSearchTerminal;
        case SettingsPage::Shortcuts: return kSettingsSearchShortcuts;
        case SettingsPage::Sync: return kSettingsSearchSync;
        case SettingsPage::Update: return kSettingsSearchUpdate;
        case SettingsPage::ErrorReport: return kSettingsSearchErrorReport;
        case SettingsPage::About: return kSettingsSearchAbout;
    }
    // A value outside the listed pages gets an empty span, and so an empty search text.
    return {};
}

// Resolves one entry. Catalogue keys are translated by the current language, and kit texts are
// picked by the code passed in; the caller passes the current language's code, so both agree.
std::string settings_search_label_text(const SettingsSearchLabel& label, std::string_view code) {
    switch (label.source) {
        case SettingsSearchSource::Catalogue: return vorlinth_i18n::translate_current(label.key);
        // The kit returns a group of texts for the code; one member is copied into a string of its
        // own, as in the cases below.
        case SettingsSearchSource::KitLanguage: return std::string(kestrune_ui_kit::settings_section_name(code).language);
        case SettingsSearchSource::KitAppearance:
            return std::string(kestrune_ui_kit::settings_section_name(code).appearance);
        case SettingsSearchSource::KitLayout: return std::string(kestrune_ui_kit::settings_section_name(code).layout);
        case SettingsSearchSource::KitIconPackage: return std::string(kestrune_ui_kit::icon_package_names(code).package);
        case SettingsSearchSource::KitCustomIconPackage:
            return std::string(kestrune_ui_kit::icon_package_names(code).custom_package);
        case SettingsSearchSource::KitMenuTitle: return std::string(kestrune_ui_kit::menu_position_text(code).title);
        case SettingsSearchSource::KitMenuHeader: return std::string(kestrune_ui_kit::menu_position_text(code).header);
        case SettingsSearchSource::KitMenuSeparate:
            return std::string(kestrune_ui_kit::menu_position_text(code).separate);
        case SettingsSearchSource::KitMenuSearch: return std::string(kestrune_ui_kit::menu_position_text(code).search);
    }
    return {};
}

}  // namespace

std::string settings_search_text(SettingsPage page) {
    // Read once before the loop, so the kit labels of one page all use the same language.
    const std::string_view code = vorlinth_i18n::current_language_code();
    std::string text;
    bool first = true;
    for (const auto& label : settings_search_labels(page)) {
        // The line break keeps neighbouring labels apart; without it "버전" and "빌드" would run
        // together as "버전빌드".
        if (!first) text += '\n';
        // A flag is used because text.empty() would not do the same: if the first label were
        // empty, the second would lose its line break.
        first = false;
        text += settings_search_label_text(label, code);
    }
    return text;
}

}  // namespace vorlinth_desktop
