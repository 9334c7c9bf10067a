#pragma once

#include <cstddef>
#include <memory>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/hosts_frame.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

// The hosts screen's header: the title block over the page and the open
// group's title.
namespace vorlinth_desktop {

// "호스트" at 17 points over "저장한 호스트에 연결하거나 새 세션을
// 시작하세요" at 12, two points apart; the second line is cut to one row
// of the width `ui` has.
void hosts_title_block(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette);

// The title block's "호스트" as it is painted: its width is how far the
// toolbar must stay away from the block's left edge.
std::shared_ptr<const ui_toolkit::Galley> hosts_title_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette);

// The open group's name at 13 points and "호스트 {0}개" in faint text,
// eight points apart, left to right.
void group_header_title(ui_toolkit::Ui& ui, const vorlinth_domain::Group& group, const kestrune_ui_kit::Palette& palette,
                        std::size_t host_count);

// The open group's header actions in `row` (its rest, from the cursor to the
// right edge): idle, "그룹 편집" and "그룹 삭제" icon buttons at the right,
// the delete arming the group; armed, "취소" (taking the keyboard focus
// once, when the one-shot mark is set) and "삭제"; then the title block in
// the width left.
void group_header_actions(ui_toolkit::Ui& row, const vorlinth_domain::Group& group, bool armed,
                          std::size_t host_count, const kestrune_ui_kit::Palette& palette,
                          HostsPageRequests& requests);

}  // namespace vorlinth_desktop
