/*
 * Holds the table of keyboard shortcuts and turns it into help content in the current interface
 * language. The Korean texts are both the source wording and the lookup keys for translation. The
 * raw table goes out through shortcut_sections, while the help list and the help window get
 * translated copies, built anew on each call.
 */
#include <array>

#include "vorlinth_app_widgets/shortcut_help.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

// The key column is also parsed by app_key_bindings, so its spelling matters: " / " separates two
// chords and "1~9" stands for a range of digits. Rows added here become reserved chords as well.
constexpr std::array<ShortcutRow, 7> general_rows{{
    {"Ctrl+,", "설정"},
    {"F1", "단축키 도움말"},
    {"Ctrl+K", "명령 팔레트"},
    {"Ctrl+Shift+M", "글자 비 화면 보호기"},
    {"Ctrl+Q", "끝내기"},
    {"Ctrl+= / Ctrl+-", "화면 배율 키우기 / 줄이기"},
    {"Ctrl+0", "화면 배율 100%"},
}};
constexpr std::array<ShortcutRow, 7> host_tab_rows{{
    {"Ctrl+N", "새 호스트"},
    {"Ctrl+T", "새 탭(검색 · 최근 연결)"},
    {"Ctrl+W", "탭 닫기"},
    {"Ctrl+Tab", "다음 탭"},
    {"Ctrl+Shift+Tab", "이전 탭"},
    {"Ctrl+1~9", "그 번호의 탭"},
    {"↑ ↓ · Enter", "호스트 고르기 · 연결"},
}};
constexpr std::array<ShortcutRow, 6> terminal_rows{{
    {"Ctrl+C", "중단(SIGINT)"},
    {"Ctrl+Shift+C", "선택 영역 복사"},
    {"Ctrl+V", "붙여넣기"},
    {"Ctrl+Shift+F", "터미널 안에서 찾기"},
    {"Ctrl+휠", "글자 크기"},
    {"F1", "원격 프로그램으로 보냄(도움말은 메뉴에서)"},
}};
constexpr std::array<ShortcutRow, 1> sftp_rows{{
    {"F2", "이름 바꾸기…"},
}};
constexpr std::array<ShortcutSection, 4> sections_table{{
    {"일반", general_rows},
    {"호스트 · 탭", host_tab_rows},
    {"터미널", terminal_rows},
    {"SFTP", sftp_rows},
}};

// Copies the translation into a string of its own, so the help content does not depend on the
// lifetime of the looked-up text.
std::string tr(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

}  // namespace

// The span refers to a constant with static storage and stays valid for the whole run.
std::span<const ShortcutSection> shortcut_sections() {
    return sections_table;
}

std::vector<HelpSection> translated_shortcut_sections() {
    std::vector<HelpSection> out;
    for (const auto& section : sections_table) {
        // The reference is used only until the next section is added, since growing the vector may
        // move its elements.
        HelpSection& translated = out.emplace_back(HelpSection{tr(section.title), {}});
        for (const auto& row : section.rows)
            translated.rows.push_back({tr(row.keys), tr(row.description)});
    }
    return out;
}

kestrune_ui_kit::help::HelpWindow shortcut_help_content(ui_toolkit::Context& ctx) {
    kestrune_ui_kit::help::HelpWindow window = kestrune_ui_kit::help::window(
        tr("단축키"), tr("Esc 또는 F1 로 닫기"), tr("닫기 (Esc)"),
        kestrune_ui_kit::icon_callback(ctx, kestrune_ui_kit::Icon::Keyboard),
        kestrune_ui_kit::icon_callback(ctx, kestrune_ui_kit::Icon::Close), translated_shortcut_sections());
    // A fixed id, independent of the translated title, stays the same when the language changes.
    window.id = ui_toolkit::Id::from("shortcut-help");
    window.columns = std::vector<std::uint8_t>{0, 1, 0, 1};
    window.search_hint = tr("검색");
    window.clear_tooltip = tr("검색어 지우기");
    window.no_results = tr("결과 없음");
    return window;
}

// Reports a request to close and leaves the closing to the caller.
bool shortcut_help_window(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme) {
    return kestrune_ui_kit::help::show(ui, shortcut_help_content(ui.ctx()), theme, ui.screen_rect()).close_requested;
}

}  // namespace vorlinth_app_widgets
