/*
 * Draws the cloud sync section of the settings window and reports which sync step the user asked
 * for. Each frame takes one account snapshot, reduces its settings document to a revision and a
 * payload, and enables the buttons from those plus a confirmation tick. A refresh is sent to the
 * account service right here, while saving and applying go back to the caller as the returned
 * action. The tick and the last result text live in UI memory between frames, both keyed by user
 * and the tick also by revision.
 */
#include "vorlinth_desktop/cloud_settings/cloud_sync_panel.hpp"

#include <algorithm>
#include <string>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

namespace account = kestrune_ui_kit::account;
namespace kit_page = kestrune_ui_kit::settings;

constexpr float kCloudPanelSignInHeight = 34;
constexpr float kCloudPanelButtonHeight = 28;
constexpr float kCloudPanelGap = 8;

std::string cloud_panel_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// A wrapped 13-point line in the colour.
void cloud_panel_label(ui_toolkit::Ui& ui, std::string_view text, ui_toolkit::Color color) {
    kit_page::wrapped_label(ui, text, {.size = 13, .color = color});
}

// Takes a 28-point square, the height of the buttons beside it, and paints the spinner in the 16
// points left after shrinking each side by 6.
void cloud_panel_spinner(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors) {
    const auto rect = ui.allocate({kCloudPanelButtonHeight, kCloudPanelButtonHeight});
    auto painter = ui.painter();
    kestrune_ui_kit::paint_spinner(painter, rect.expand(-6), colors.text_muted, ui.time());
    ui.describe(ui.make_id("cloud-sync-spinner"), ui_toolkit::AccessRole::Label, "cloud-sync-spinner", rect);
    // The angle follows ui.time(), so another frame must be requested or the spinner would stand
    // still until some other event.
    ui.request_repaint();
}

std::optional<std::uint64_t> cloud_revision_of(const nlohmann::json& document) {
    const auto it = document.find("revision");
    if (it == document.end() || !it->is_number_integer()) return std::nullopt;
    // Read as unsigned directly, since a value above the signed 64-bit maximum would not survive
    // the signed read below.
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto signed_value = it->get<std::int64_t>();
    if (signed_value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(signed_value);
}

// Counts 0 for a payload that is not an object, a missing key or a value that is not an array, so
// an odd payload shows zeros instead of throwing.
std::size_t cloud_array_size(const nlohmann::json& payload, std::string_view key) {
    if (!payload.is_object()) return 0;
    const auto it = payload.find(key);
    return it != payload.end() && it->is_array() ? it->size() : 0;
}

}  // namespace

// An absent document, or one whose product is not this app's, gives the default view. A usable
// view can still lack a revision or a payload: the two are filled independently, and the panel
// tests each before using it.
CloudDocumentView cloud_document_view(const std::optional<nlohmann::json>& document) {
    CloudDocumentView view;
    if (!document || !document->is_object()) return view;
    const auto product = document->find("product");
    if (product == document->end() || !product->is_string() ||
        product->get_ref<const std::string&>() != kAccountProduct)
        return view;
    view.usable = true;
    view.revision = cloud_revision_of(*document);
    const auto payload = document->find("payload");
    // A JSON null counts as no payload, which hides the count line and keeps the apply button off.
    if (payload != document->end() && !payload->is_null()) view.payload = *payload;
    return view;
}

CloudPayloadCounts cloud_payload_counts(const nlohmann::json& payload) {
    return {cloud_array_size(payload, "hosts"), cloud_array_size(payload, "groups"),
            cloud_array_size(payload, "snippets")};
}

// Returns the Korean source text, which the panel translates when it draws it. A code not listed
// here gets the fallback text.
std::string_view cloud_sync_error_text(std::string_view code) {
    if (code == "conflict") return "다른 장치에서 변경했습니다. 새로 고침 후 다시 확인하세요.";
    if (code == "reauthorize") return "동기화 권한이 필요합니다. 로그아웃 후 다시 로그인하세요.";
    return kCloudFailedText;
}

ui_toolkit::Id cloud_sync_status_id(std::string_view user_id) {
    return ui_toolkit::Id::from("vorlinth-cloud-sync-status").with(user_id);
}

ui_toolkit::Id cloud_sync_confirm_id(std::string_view user_id, std::optional<std::uint64_t> revision) {
    const auto base = ui_toolkit::Id::from("vorlinth-cloud-sync-confirm").with(user_id);
    // The two branches use different words, so a document without a revision does not share its
    // tick with one at revision 0.
    return revision ? base.with("revision").with(*revision) : base.with("no-revision");
}

void store_cloud_sync_status(ui_toolkit::Context& ctx, ui_toolkit::Id status_id, std::string text) {
    ctx.memory().insert(status_id, std::move(text));
}

std::optional<std::string> cloud_sync_status(ui_toolkit::Context& ctx, ui_toolkit::Id status_id) {
    if (const auto* text = ctx.memory().get<std::string>(status_id)) return *text;
    return std::nullopt;
}

// Returns a default action unless save or apply was clicked in this frame; the caller has to carry
// out what is returned.
CloudSyncAction show_cloud_sync_panel(ui_toolkit::Ui& ui, bool terminals_open) {
    auto& ctx = ui.ctx();
    const kit_page::SettingsColors colors = settings_window_colors(ctx);
    const auto theme = kit_page::widget_theme_of(colors);
    using kestrune_ui_kit::ButtonKind;

    kit_page::section_title(ui, colors, cloud_panel_text("클라우드 동기화"));
    std::string shared;
    for (const std::string_view word : {"호스트", "그룹", "포트 포워딩", "스니펫", "설정"}) {
        // The separator goes in only once a word is present, so the line neither starts nor ends
        // with one.
        if (!shared.empty()) shared += " · ";
        shared += cloud_panel_text(word);
    }
    cloud_panel_label(ui, shared, colors.text);
    cloud_panel_label(ui, cloud_panel_text("비밀번호·키·로컬 경로·세션 기록은 전송하지 않습니다."), colors.text_muted);
    cloud_panel_label(ui, cloud_panel_text("스니펫 명령도 클라우드에 저장됩니다."), colors.text_muted);

    // User, busy flag, document and error all come from this one snapshot, so the decisions within
    // a frame agree with each other.
    const account::AccountSnapshot snapshot = account::AccountService::snapshot(ctx);
    if (!snapshot.user) {
        ui.add_space(4);
        const auto signed_in = kestrune_ui_kit::button(ui, theme, ButtonKind::Secondary, {},
                                                       cloud_panel_text("로그인"), !snapshot.busy,
                                                       kCloudPanelSignInHeight);
        // The account page, where the sign-in happens, opens next frame.
        if (!snapshot.busy && signed_in.clicked) vorlinth_app_widgets::request_open_account(ctx);
        return {};
    }

    CloudSyncAction action;
    const auto& user = *snapshot.user;
    const CloudDocumentView document = cloud_document_view(snapshot.settings_document);
    ui.add_space(6);
    cloud_panel_label(ui, user.name, colors.text);
    // With 3 hosts, 1 group and no snippet array the line reads 3, 1 and 0.
    if (document.payload) {
        const auto counts = cloud_payload_counts(*document.payload);
        const std::string line = cloud_panel_text("호스트") + " " + std::to_string(counts.hosts) + " · " +
                                 cloud_panel_text("그룹") + " " + std::to_string(counts.groups) + " · " +
                                 cloud_panel_text("스니펫") + " " + std::to_string(counts.snippets);
        cloud_panel_label(ui, line, colors.text);
    }
    cloud_panel_label(ui, cloud_panel_text("로컬 항목을 유지하며 병합합니다."), colors.text_muted);
    if (terminals_open) cloud_panel_label(ui, cloud_panel_text("가져오려면 열린 터미널을 닫으세요."), colors.warning);

    // The confirmation belongs to one user and one revision: a newer
    // document starts unconfirmed.
    const auto confirm_id = cloud_sync_confirm_id(user.id, document.revision);
    const auto status_id = cloud_sync_status_id(user.id);
    // No stored value reads as unticked. The checkbox and the buttons change only this local copy,
    // which is written back once after the row.
    bool confirmed = ui.memory().get_or<bool>(confirm_id, false);
    ui.add_space(4);
    kestrune_ui_kit::choice::checkbox(ui, theme, confirmed, cloud_panel_text("클라우드 저장 또는 로컬 적용을 확인합니다."));

    const bool idle = !snapshot.busy;
    ui.add_space(4);
    const auto room = ui.available();
    const auto used = ui.child(
        ui_toolkit::Rect::from_min_size(room.min, {room.width(), kCloudPanelButtonHeight}),
        ui.make_id("cloud-sync-actions"), [&](ui_toolkit::Ui& line) {
            line.set_horizontal(true);
            line.set_spacing(kCloudPanelGap);
            // The click is tested against the same flag that enables the button, here and for the
            // two buttons after it.
            if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary, {}, cloud_panel_text("새로 고침"), idle,
                                        kCloudPanelButtonHeight)
                    .clicked &&
                idle) {
                // Cleared before can_save and can_apply are computed, so a refresh turns both off
                // in this same frame and the new document has to be confirmed again.
                confirmed = false;
                line.memory().remove<std::string>(status_id);
                account::AccountService::send(line.ctx(),
                                              account::AccountCommand{account::AccountCommand::PullSettings{user.id}});
            }
            // Saving needs a known revision because the action carries it: a ticked document at
            // revision 7 gives Save with 7, and one without a revision keeps the button off.
            const bool can_save = idle && confirmed && document.revision.has_value();
            if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary, {}, cloud_panel_text("클라우드에 저장"),
                                        can_save, kCloudPanelButtonHeight)
                    .clicked &&
                can_save) {
                action.kind = CloudSyncAction::Save{*document.revision, status_id, user.id};
                confirmed = false;
            }
            // Computed after the save button, which clears the tick when clicked, so one tick
            // cannot yield both actions in a frame. Applying needs a payload but no revision, and
            // no open terminals.
            const bool can_apply = idle && confirmed && document.payload.has_value() && !terminals_open;
            if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary, {}, cloud_panel_text("가져와 적용"),
                                        can_apply, kCloudPanelButtonHeight)
                    .clicked &&
                can_apply) {
                // The status id travels with the action, so the result text can be stored where
                // this panel looks for it.
                action.kind = CloudSyncAction::Apply{status_id, *document.payload};
                confirmed = false;
            }
            if (snapshot.busy) cloud_panel_spinner(line, colors);
        });
    // Claims the row's width and at least the button height, so the lines below start under the
    // buttons.
    ui.allocate({room.width(), std::max(used.height(), kCloudPanelButtonHeight)});
    // Stored under the id computed before the row, so the tick stays with the revision the user
    // was looking at.
    ui.memory().insert(confirm_id, confirmed);
    ui.add_space(4);

    if (snapshot.settings_error)
        cloud_panel_label(ui, cloud_panel_text(cloud_sync_error_text(*snapshot.settings_error)), colors.danger);
    if (document.revision)
        cloud_panel_label(ui, cloud_panel_text("버전") + ": " + std::to_string(*document.revision), colors.text_muted);
    // Shown as stored, without translation, so the text must already be in the user's language.
    if (auto status = cloud_sync_status(ctx, status_id)) cloud_panel_label(ui, *status, colors.text);
    return action;
}

}  // namespace vorlinth_desktop
