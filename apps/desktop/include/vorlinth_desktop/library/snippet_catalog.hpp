#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/library/builtin_snippets.hpp"

// The built-in catalogue's view: its filter bar, the install warning, the
// count and the entries as cards (the library) or compact rows (the rail).
namespace vorlinth_desktop {

class DesktopApp;

// The text shown while install entries are listed.
inline constexpr std::string_view kBuiltinSnippetInstallWarning =
    "설치 항목은 프로그램을 설치합니다. 관리자 암호를 물으면 터미널에 입력하세요. [터미널에 입력]으로 먼저 명령을 "
    "확인할 "
    "수 있습니다. AI CLI 중 npm 항목은 Node.js 가 먼저 있어야 합니다.";

// The catalogue in the region; the filters live under the region's id, so
// every caller keeps its own. From a rail, `rail_terminal` names its
// session's index. Runs what a row or card asked for, and after a send
// brings the first target into view.
void builtin_snippet_catalog(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<std::size_t> rail_terminal,
                             bool can_send, std::string_view search, bool compact);

// The filter values a region keeps, 0 ("전체") for those never chosen.
SnippetFilters snippet_filters_of(ui_toolkit::Ui& ui);

// The kind, OS and (for Linux only) distribution combos, wrapping as they
// need. The family stays while another OS is chosen.
void snippet_filter_bar(ui_toolkit::Ui& ui, SnippetFilters& filters);

// "label: option" as a drop-down under `id`; a pick sets `selected`.
void filter_combo(ui_toolkit::Ui& ui, std::string_view id, std::string_view label, std::span<const std::string> options,
                  unsigned& selected);
// The combo's closed text, empty after the colon for an index outside.
std::string filter_combo_text(std::string_view label, std::span<const std::string> options, unsigned selected);
// The combo's width for a text `text_width` wide in a row `row_width` wide.
float filter_combo_width(float text_width, float row_width);

// Whether entries number `count` of the catalogue view go in 2 columns.
std::size_t snippet_catalog_columns(float available_width);

}  // namespace vorlinth_desktop
