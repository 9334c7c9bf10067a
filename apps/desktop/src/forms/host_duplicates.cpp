/*
 * Warns that a host being created resembles existing ones and records the user's decision to
 * create it anyway. The notice draws the candidates and binds its checkbox to the review, while
 * duplicates_confirmed accepts that tick only as long as the form still has the key the review was
 * made for. Whoever fills the review must therefore store host_duplicate_key of the same form in
 * reviewed_for.
 */
#include "vorlinth_desktop/forms/host_duplicates.hpp"

#include <algorithm>
#include <array>

#include "form_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/warning_notice_line.hpp"
#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_desktop::forms {
namespace {

using vorlinth_vault_service::DuplicateHostReason;

// Candidates listed one a line; the rest are counted.
constexpr std::size_t kListedDuplicates = 4;
constexpr float kNoticePadding = 10;
constexpr float kNoticeRadius = 8;

// Indexed by the numeric value of DuplicateHostReason, so the order here has to follow the enum.
constexpr std::array<std::string_view, 3> kReasonTexts = {"같은 SSH 대상", "같은 주소와 포트", "같은 표시 이름"};

std::string_view reason_text(DuplicateHostReason reason) {
    // A reason beyond the table takes the last text instead of reading past the end: value 5
    // becomes index 2.
    return kReasonTexts[std::min<std::size_t>(static_cast<std::size_t>(reason), kReasonTexts.size() - 1)];
}

}  // namespace

// A zero character separates the parts, so shifted text cannot give the same key: name "ab" with
// address "c" differs from name "a" with address "bc". The text is compared as typed, without
// trimming.
std::string host_duplicate_key(const NewHostForm& form) {
    std::string key = form.display_name;
    for (const std::string* part : {&form.address, &form.port, &form.username}) {
        key.push_back('\0');
        key += *part;
    }
    return key;
}

// Editing the name, address, port or user name makes an earlier tick stop counting; changes to
// other fields, such as the password, do not.
bool duplicates_confirmed(const HostDuplicateReview& review, const NewHostForm& form) {
    return review.confirmed && review.reviewed_for == host_duplicate_key(form);
}

std::string host_duplicate_line(const vorlinth_vault_service::DuplicateHostCandidate& candidate) {
    std::string line = candidate.name + " \u2014 " +
                       vorlinth_domain::ssh_target_text(candidate.username, candidate.address, candidate.port);
    for (const auto reason : candidate.reasons)
        line += " \u00b7 " + ui_text(reason_text(reason));
    return line;
}

void host_duplicates_notice(ui_toolkit::Ui& ui, HostDuplicateReview& review) {
    if (review.candidates.empty()) return;
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const ui_toolkit::Color danger = palette.danger;
    const ui_toolkit::Rect avail = ui.available();
    auto painter = ui.painter();
    // Reserves the background's place beneath the text; the rectangle is filled in once the height
    // of the lines is known.
    const std::size_t slot = painter.reserve();
    const ui_toolkit::Rect inner{{avail.min.x + kNoticePadding, avail.min.y + kNoticePadding},
                                 {avail.max.x - kNoticePadding, avail.max.y}};
    const ui_toolkit::Rect used = ui.child(inner, ui.make_id("host-duplicates"), [&](ui_toolkit::Ui& box) {
        box.set_spacing(6);
        vorlinth_app_widgets::warning_notice_line(
            box, palette, ui_text("비슷한 호스트가 이미 있습니다. 확인한 뒤 그래도 만들 수 있습니다."));
        // With seven candidates four are listed and the last line reads +3; with four or fewer
        // there is no count line.
        const std::size_t listed = std::min(review.candidates.size(), kListedDuplicates);
        for (std::size_t i = 0; i < listed; ++i)
            vorlinth_app_widgets::form_note(box, host_duplicate_line(review.candidates[i]), 12, palette.text_muted);
        // The count of the rest needs no words.
        if (review.candidates.size() > listed)
            vorlinth_app_widgets::form_note(box, "+" + std::to_string(review.candidates.size() - listed), 12,
                                            palette.text_muted);
        // Writes the tick straight into the review. It leaves reviewed_for alone, so ticking does
        // not renew a review made for older form values.
        kestrune_ui_kit::choice::checkbox(box, theme, review.confirmed, ui_text("그래도 새 호스트로 만들기"));
    });
    const ui_toolkit::Rect notice{avail.min, {avail.max.x, used.max.y + kNoticePadding}};
    painter.replace(slot, ui_toolkit::RectShape{.rect = notice,
                                                .radius = kNoticeRadius,
                                                .fill = danger.faded(0.1f),
                                                .stroke = {.width = 1, .color = danger.faded(0.6f)}});
    ui.allocate(notice.size());
}

}  // namespace vorlinth_desktop::forms
