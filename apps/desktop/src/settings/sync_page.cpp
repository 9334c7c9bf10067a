/*
 * Draws the sync settings page and turns its clicks and answers into sync jobs. In each frame
 * show_sync_settings_page draws the rows, buttons, progress line, question card and status list
 * from SyncSettingsState, and starts at most one job after all of them. A question spans several
 * frames: a refused job leaves sync.confirm set, the card shows it, and a confirmed answer becomes
 * a forced job through sync_job_for. Results belong to the target they were made for, so
 * forget_other_target has to run before they are drawn.
 */
#include "vorlinth_desktop/settings/sync_page.hpp"

#include <algorithm>
#include <utility>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_item.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/settings/settings_window.hpp"
#include "vorlinth_desktop/settings/sync_actions.hpp"
#include "vorlinth_desktop/settings/sync_rows.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

namespace kit_page = kestrune_ui_kit::settings;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kSyncButtonHeight = 32;
constexpr float kSyncCardButtonHeight = 28;
// Used between buttons, between the spinner and its text, and between the card's icon, question
// and buttons.
constexpr float kSyncGap = 8;
// A minimum: taller text stretches its row.
constexpr float kSyncStatusRowHeight = 36;
constexpr float kSyncFrameRadius = 8;
// Also the least height of the progress line, with or without a spinner in it.
constexpr float kSyncSpinnerSize = 16;
// Room left under a question brought into view.
constexpr float kSyncRevealMargin = 12;
// The spinner turns at about 30 frames a second while a job runs.
constexpr double kSyncSpinnerRepaintSeconds = 1.0 / 30;

std::string sync_page_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Runs on every frame, so the credential store is opened when the page is first drawn, if nothing
// opened it before, and reused from then on.
SyncActionServices sync_page_services(DesktopApp& app) {
    auto& registry = app.session_registry;
    if (!registry.secrets) registry.secrets = std::make_shared<vorlinth_secrets::OsSecretStore>();
    return {.data_folder = sync_passphrase_folder(app.store), .secrets = registry.secrets.get()};
}

// A path of spaces alone counts as not set, in line with the trimming in sync_target_key. An SFTP
// target needs both a host and a path.
bool sync_target_configured(const SyncSettingsState& sync, bool has_data_folder) {
    if (!has_data_folder) return false;
    if (sync.use_sftp) return sync.sftp_host && !vorlinth_domain::trim_ws(sync.sftp_path).empty();
    return !vorlinth_domain::trim_ws(sync.file_path).empty();
}

// Draws `body` inside a rounded frame that spans the page's width, the
// frame painted under the content once its height is known.
template <class Body>
void sync_framed(ui_toolkit::Ui& ui, std::string_view salt, Vec2 margin, ui_toolkit::Color fill,
                 ui_toolkit::Color stroke, const Body& body) {
    const Rect room = ui.available();
    auto painter = ui.painter();
    // Holds a place in the paint order before the body draws. A frame added at the end would lay
    // its fill over the text.
    const std::size_t slot = painter.reserve();
    // Only the sides and the top are inset here; the bottom margin is added once the body has been
    // measured.
    const Rect inner{room.min + margin, {room.max.x - margin.x, room.max.y}};
    const Rect used = ui.child(inner, ui.make_id(salt), body);
    // With the top at 100, a vertical margin of 12 and a body ending at 180, the frame runs from
    // 100 to 192.
    const Rect frame{room.min, {room.max.x, used.max.y + margin.y}};
    painter.replace(slot, ui_toolkit::RectShape{.rect = frame,
                                                .radius = kSyncFrameRadius,
                                                .fill = fill,
                                                .stroke = ui_toolkit::Stroke{.width = 1, .color = stroke}});
    // Claims the whole frame in the parent, 92 points in that example, so what comes next starts
    // below the bottom margin.
    ui.allocate({room.width(), frame.height()});
}

void sync_page_caption(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors) {
    const std::string text = sync_page_text("파일") + " · " + sync_page_text("동기화");
    ui_toolkit::TextFormat format = colors.strong(14);
    format.color = colors.text;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, format));
    const Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id("sync-caption"), ui_toolkit::AccessRole::Label, text, rect);
}

// The target rows, the passphrase and the two switches. Whether the
// remember switch was turned off in this frame.
bool sync_page_rows(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors, DesktopApp& app) {
    SyncSettingsState& sync = app.sync;
    kit_page::section_title(ui, colors, sync_page_text("대상"));
    settings_item_sync_target(ui, colors, sync_page_text("대상"), "", sync.use_sftp);
    if (sync.use_sftp) {
        // Built anew in each frame, so the choices follow the vault view as hosts are added,
        // renamed or removed.
        std::vector<SyncHostChoice> hosts;
        hosts.reserve(app.vault_view.hosts.size());
        for (const auto& host : app.vault_view.hosts)
            hosts.push_back({host.id, host.name});
        settings_item_sync_host(ui, colors, sync_page_text("연결 호스트"), "", sync.sftp_host, hosts);
        settings_item_sync_remote_path(ui, colors, sync_page_text("원격 경로"),
                                       sync_page_text("홈 기준 상대 또는 절대. 동기화 동안 짧은 SFTP 연결을 맺습니다."),
                                       sync.sftp_path);
    } else {
        settings_item_sync_file_path(ui, colors, sync_page_text("원격 파일 경로"), "", sync.file_path);
    }
    settings_item_sync_passphrase(ui, colors, sync_page_text("패스프레이즈"), sync_page_text("12자 이상, 저장되지 않음"),
                                  sync.passphrase);
    // Read before the row is drawn, because the row changes the switch in place. Only a change
    // from on to off makes the function return true; switching it on, or leaving it alone, gives
    // false.
    const bool remembered = sync.remember_passphrase;
    kit_page::row(ui, colors, sync_page_text("패스프레이즈를 OS 키체인에 보관"), "", sync.remember_passphrase);
    // The start-up check reads only a file target; its value stays while
    // the host target hides it.
    if (!sync.use_sftp)
        kit_page::row(ui, colors, sync_page_text("시작할 때 원격 변경 확인 후 안전하면 내려받기"), "",
                      sync.auto_check);
    return remembered && !sync.remember_passphrase;
}

// A status, a question and an outcome belong to the target they were made
// for: once the rows name another one they go.
void forget_other_target(SyncSettingsState& sync) {
    // Called twice in a frame: before the rows for a target changed since the last one, and after
    // them for an edit made in this one. A running job is left alone, since finish_sync_job
    // compares its target itself.
    const SyncTargetKey now = sync_target_key(sync);
    // With no target on record there is nothing to compare, and the state stays as it is.
    if (sync.shown_target && *sync.shown_target != now) {
        sync.status.reset();
        sync.shown_target.reset();
        sync.confirm.reset();
        sync.granted = {};
        sync.outcome.reset();
    }
}

// What the job of this frame's click or answer is asked to do, if any.
std::optional<SyncJobRequest> sync_job_for(SyncSettingsState& sync, const SyncRequests& requests,
                                           std::optional<SyncConfirm> confirmed) {
    // An answer comes first: each of its cases returns, so a button pressed in the same frame is
    // not looked at.
    if (confirmed) {
        switch (*confirmed) {
            case SyncConfirm::OverwriteRemote: {
                // Starts from the overrides granted so far and adds this one. If the passphrase
                // question was confirmed before, the push carries both and neither question comes
                // back.
                SyncJobRequest push{.kind = SyncJobKind::Push, .push = sync.granted};
                push.push.remote_changed = true;
                return push;
            }
            case SyncConfirm::ReplacePassphrase: {
                // The same in the other order: a remote_changed granted earlier stays set beside
                // the new override.
                SyncJobRequest push{.kind = SyncJobKind::Push, .push = sync.granted};
                push.push.other_passphrase = true;
                return push;
            }
            case SyncConfirm::ReplaceLocal:
                // One flag covers both refusals that lead to this question, so a pull has no
                // granted overrides to carry along.
                return SyncJobRequest{.kind = SyncJobKind::Pull, .force_pull = true};
            case SyncConfirm::ResetState:
                // A reset is not a job; the page carries it out itself and returns before this
                // function is reached.
                return std::nullopt;
        }
    }
    // At most one request becomes the job: a check goes before a push, and a push before a pull.
    if (requests.check) return SyncJobRequest{.kind = SyncJobKind::Check};
    if (requests.push) {
        // A new push asks every question again.
        sync.granted = {};
        return SyncJobRequest{.kind = SyncJobKind::Push};
    }
    if (requests.pull) return SyncJobRequest{.kind = SyncJobKind::Pull};
    return std::nullopt;
}

// Returns the Korean source text, which sync_progress_line still has to translate.
std::string_view sync_progress_text(SyncJobKind kind) {
    switch (kind) {
        case SyncJobKind::Check:
            return "확인 중…";
        case SyncJobKind::Push:
            return "올리는 중";
        case SyncJobKind::Pull:
            // Leaves the switch for the return below it, so the function has a text to return on
            // every path.
            break;
    }
    return "내려받는 중";
}

// The running job's spinner and what it does, or the last outcome. Its
// line is kept while there is neither: a job that starts under the buttons
// then fills room the page already had, and nothing scrolls the buttons
// away from under the pointer to show it.
void sync_progress_line(ui_toolkit::Ui& ui, const kit_page::SettingsColors& colors, const SyncSettingsState& sync) {
    ui.add_space(10);
    if (!sync.job && !sync.outcome) {
        // Laid out only for its height and not painted. It has the text and size of a running
        // check, so the room kept is what that line will need.
        const auto sample = ui.layout(
            ui_toolkit::TextJob::simple(sync_page_text("확인 중…"), {.size = 12.5F, .color = colors.text_muted}));
        ui.allocate({ui.available().width(), std::max(sample->size.y, kSyncSpinnerSize)});
        return;
    }
    // At least one of the two is set from here on, and a running job goes before an older outcome.
    const std::string text = sync.job ? sync_page_text(sync_progress_text(sync.job->request.kind)) : sync.outcome->text;
    const ui_toolkit::Color color =
        sync.job ? colors.text_muted : (sync.outcome->is_error ? colors.danger : colors.text_muted);
    // What the spinner and its gap take from the text: 16 + 8 = 24 points while a job runs,
    // nothing for an outcome.
    const float spinner = sync.job ? kSyncSpinnerSize + kSyncGap : 0;
    auto job = ui_toolkit::TextJob::simple(text, {.size = 12.5F, .color = color});
    // Kept at 1 or more, so a very narrow page does not give a zero or negative wrap width.
    job.wrap_width = std::max(ui.available().width() - spinner, 1.0F);
    auto galley = ui.layout(job);
    // A long outcome wraps and makes the row taller; a short one still gets the spinner's height.
    const Rect row = ui.allocate({ui.available().width(), std::max(galley->size.y, kSyncSpinnerSize)});
    auto painter = ui.painter();
    if (sync.job) {
        // Centred on the row's height: in a 40-point row the spinner starts (40 - 16) / 2 = 12
        // points down.
        const Rect spin = Rect::from_min_size({row.min.x, row.min.y + (row.height() - kSyncSpinnerSize) / 2},
                                              {kSyncSpinnerSize, kSyncSpinnerSize});
        kestrune_ui_kit::paint_spinner(painter, spin, colors.accent, ui.time());
        // The spinner is drawn from the current time, so it moves only when frames are drawn.
        // Without this request it could stand still until some other event caused a repaint.
        ui.request_repaint_after(kSyncSpinnerRepaintSeconds);
    }
    const ui_toolkit::Vec2 at{row.min.x + spinner, row.min.y + (row.height() - galley->size.y) / 2};
    painter.text(at, galley);
    ui.describe(ui.make_id("sync-progress"), ui_toolkit::AccessRole::Label, text,
                Rect::from_min_size(at, galley->size));
}

}  // namespace

// Returns the Korean source text; show_sync_settings_page translates it before the card shows it.
std::string_view sync_question_text(SyncConfirm confirm) {
    switch (confirm) {
        case SyncConfirm::OverwriteRemote:
            return "원격 데이터가 다른 기기에서 바뀌었습니다. 지금 로컬 내용으로 덮어쓸까요?";
        case SyncConfirm::ReplaceLocal:
            return "로컬에 동기화되지 않은 내용이 있습니다. 원격 내용으로 대체할까요? (세션 로그·최근 목록은 유지)";
        case SyncConfirm::ReplacePassphrase:
            return "이 패스프레이즈로는 원격 동기화 데이터를 열 수 없습니다. 잘못 입력했다면 취소하고 다시 "
                   "입력하세요. 계속하면 원격 데이터를 이 패스프레이즈로 다시 암호화하며, 지금 패스프레이즈를 쓰는 "
                   "다른 기기는 새 패스프레이즈를 넣기 전까지 내려받을 수 없습니다.";
        // The reset question is the return after the switch, which also gives the function a
        // result on every path.
        case SyncConfirm::ResetState:
            break;
    }
    return "동기화 상태를 초기화할까요? 이 데이터 파일이 원격과 마지막으로 주고받은 기록이 지워지고, 다음 올리기나 "
           "내려받기가 처음처럼 확인을 받습니다. 원격 파일과 저장된 패스프레이즈는 그대로 둡니다.";
}

std::string_view sync_confirm_label(SyncConfirm confirm) {
    switch (confirm) {
        // Both directions share one label, so the question on the card has to say which side is
        // overwritten.
        case SyncConfirm::OverwriteRemote:
        case SyncConfirm::ReplaceLocal:
            return "덮어쓰기 진행";
        case SyncConfirm::ReplacePassphrase:
            return "새 패스프레이즈로 다시 암호화";
        case SyncConfirm::ResetState:
            break;
    }
    return "초기화";
}

std::vector<SyncStatusItem> sync_status_items(const vorlinth_exchange::SyncStatus& status) {
    const auto yes_no = [](bool value) { return sync_page_text(value ? "예" : "아니요"); };
    // Each item is key, value, flagged, monospace. The two change rows are flagged exactly when
    // their answer is yes, while the existence of remote data is plain information and is not
    // flagged.
    std::vector<SyncStatusItem> items{
        {sync_page_text("원격 데이터 있음"), yes_no(status.remote_exists), false, false},
        {sync_page_text("마지막 동기화 후 로컬 변경"), yes_no(status.local_changed), status.local_changed, false},
        {sync_page_text("다른 기기에서 원격 변경"), yes_no(status.remote_changed), status.remote_changed, false},
    };
    // The row is left out while there is no revision. Only the first eight characters are shown:
    // 1b4e28ba-2fa1-11d2-883f-0016d3cca427 becomes 1b4e28ba.
    if (status.remote_revision)
        items.push_back({sync_page_text("원격 리비전"), status.remote_revision->hyphenated().substr(0, 8), false, true});
    return items;
}

// Reports the clicks of this frame and acts on none of them. Check, push and pull need a complete
// target; reset needs only the data folder, because it clears the state kept for the local data
// file.
SyncRequests sync_action_row(ui_toolkit::Ui& ui, bool configured, bool has_data_folder, bool busy) {
    // A running job disables all four buttons, so the sync state cannot be reset from here while
    // the job is working with it.
    configured = configured && !busy;
    has_data_folder = has_data_folder && !busy;
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    const auto theme = kit_page::widget_theme_of(colors);
    SyncRequests requests;
    const Rect room = ui.available();
    const Rect used = ui.child(Rect::from_min_size(room.min, {room.width(), kSyncButtonHeight}),
                               ui.make_id("sync-actions"), [&](ui_toolkit::Ui& line) {
                                   line.set_horizontal(true);
                                   line.set_spacing(kSyncGap);
                                   const auto icon = [&](kestrune_ui_kit::Icon glyph) {
                                       return kestrune_ui_kit::icon_callback(line.ctx(), glyph);
                                   };
                                   using kestrune_ui_kit::ButtonKind;
                                   if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary,
                                                               icon(kestrune_ui_kit::Icon::Refresh),
                                                               sync_page_text("상태 확인"), configured, kSyncButtonHeight)
                                           .clicked)
                                       requests.check = true;
                                   if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary,
                                                               icon(kestrune_ui_kit::Icon::Up),
                                                               sync_page_text("올리기 (Push)"), configured,
                                                               kSyncButtonHeight)
                                           .clicked)
                                       requests.push = true;
                                   if (kestrune_ui_kit::button(line, theme, ButtonKind::Secondary,
                                                               icon(kestrune_ui_kit::Icon::Download),
                                                               sync_page_text("내려받기 (Pull)"), configured,
                                                               kSyncButtonHeight)
                                           .clicked)
                                       requests.pull = true;
                                   const auto reset = kestrune_ui_kit::button(
                                       line, theme, ButtonKind::Ghost, {}, sync_page_text("상태 초기화"),
                                       has_data_folder, kSyncButtonHeight);
                                   kestrune_ui_kit::hover_tooltip(
                                       line, reset, theme,
                                       sync_page_text("대상(파일↔호스트)을 바꾸면 이전 동기화 상태를 지워야 합니다"));
                                   if (reset.clicked) requests.reset = true;
                               });
    // Claims at least one button height in the page, even if the child reports less.
    ui.allocate({room.width(), std::max(used.height(), kSyncButtonHeight)});
    return requests;
}

// Keeps no state: the answer holds for this frame only, both flags are false without a click, and
// closing the question is left to the caller.
SyncConfirmAnswer sync_confirm_card(ui_toolkit::Ui& ui, std::string_view question, std::string_view confirm) {
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    SyncConfirmAnswer answer;
    sync_framed(ui, "sync-confirm", {14, 12}, colors.warning.faded(0.08F), colors.warning.faded(0.45F),
                [&](ui_toolkit::Ui& card) {
                    const Rect room = card.available();
                    // The icon in its 16 by 18 slot, the question and buttons beside it.
                    const Rect slot = Rect::from_min_size(room.min, {16, 18});
                    auto painter = card.painter();
                    // The 16-point icon is set one point down in its 18-point slot, which centres
                    // it: 1 + 16 + 1.
                    kestrune_ui_kit::paint_icon(card.ctx(), painter, Rect::from_min_size(slot.min + Vec2{0, 1}, {16, 16}),
                                                kestrune_ui_kit::Icon::Warning, colors.warning);
                    // The question starts 16 + 8 = 24 points in from the card's content edge,
                    // clear of the icon.
                    const Rect column{{slot.max.x + kSyncGap, room.min.y}, room.max};
                    const Rect used = card.child(column, card.make_id("sync-confirm-column"), [&](ui_toolkit::Ui& text) {
                        auto job = ui_toolkit::TextJob::simple(std::string(question),
                                                               {.size = 12.5F, .color = colors.text});
                        // Has to be set before the layout: the wrapped height decides where the
                        // buttons go and how tall the frame becomes.
                        job.wrap_width = text.available().width();
                        auto galley = text.layout(job);
                        const Rect at = text.allocate({text.available().width(), galley->size.y});
                        text.painter().text(at.min, galley);
                        text.describe(text.make_id("sync-question"), ui_toolkit::AccessRole::Label,
                                      std::string(question), at);
                        text.add_space(kSyncGap);
                        // Read after the question and the gap have been allocated, so the buttons
                        // start below them.
                        const Rect buttons = text.available();
                        const Rect row = text.child(
                            Rect::from_min_size(buttons.min, {buttons.width(), kSyncCardButtonHeight}),
                            text.make_id("sync-confirm-buttons"), [&](ui_toolkit::Ui& line) {
                                line.set_horizontal(true);
                                line.set_spacing(kSyncGap);
                                using vorlinth_app_widgets::ButtonStyle;
                                if (vorlinth_app_widgets::icon_text_button(
                                        line, ButtonStyle::Danger, vorlinth_app_widgets::AppIcon::None,
                                        std::string(confirm), true, kSyncCardButtonHeight)
                                        .clicked)
                                    answer.confirmed = true;
                                if (vorlinth_app_widgets::icon_text_button(
                                        line, ButtonStyle::Primary, vorlinth_app_widgets::AppIcon::None,
                                        sync_page_text("취소"), true, kSyncCardButtonHeight)
                                        .clicked)
                                    answer.cancelled = true;
                            });
                        text.allocate({buttons.width(), std::max(row.height(), kSyncCardButtonHeight)});
                    });
                    // The taller of column and icon slot counts, because sync_framed sizes its
                    // frame by what is allocated here.
                    card.allocate({room.width(), std::max(used.height(), slot.height())});
                });
    return answer;
}

void sync_status_list(ui_toolkit::Ui& ui, std::span<const SyncStatusItem> items) {
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    sync_framed(ui, "sync-status", {14, 4}, ui_toolkit::Color::transparent(), colors.border, [&](ui_toolkit::Ui& list) {
        const float width = list.available().width();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const SyncStatusItem& item = items[i];
            auto key = list.layout(ui_toolkit::TextJob::simple(item.key, {.size = 12.5F, .color = colors.text_muted}));
            ui_toolkit::TextFormat value_format{.size = 12.5F, .color = colors.text};
            if (item.monospace) value_format = {.family = ui_toolkit::monospace_family, .size = 12, .color = colors.text};
            // Tested after monospace and replaces the whole format, so an item with both marks is
            // drawn strong in the warning color and not in monospace.
            if (item.flagged) {
                value_format = colors.strong(12.5F);
                value_format.color = colors.warning;
            }
            auto value = list.layout(ui_toolkit::TextJob::simple(item.value, value_format));
            // Normally 36 points; a key or value taller than that sets the height instead, so text
            // does not run into the next row.
            const float height = std::max({kSyncStatusRowHeight, key->size.y, value->size.y});
            const Rect row = list.allocate({width, height});
            auto painter = list.painter();
            // The first row has no line, as the frame's border is already above it. The 14 points
            // on either side are the horizontal margin passed to sync_framed and carry the line
            // out to the border, so the two numbers must change together.
            if (i > 0) kit_page::paint_hairline_h(painter, row.min.y, row.min.x - 14, row.max.x + 14, colors.border);
            painter.text({row.min.x, row.center().y - key->size.y / 2}, key);
            // Right-aligned by the measured width: in a row ending at 500, a value 60 wide starts
            // at 440.
            const Vec2 value_at{row.max.x - value->size.x, row.center().y - value->size.y / 2};
            painter.text(value_at, value);
            // The index keeps the ids of the rows apart, and key and value are described as one
            // label over the whole row.
            list.describe(list.make_id("sync-status-item").with(i), ui_toolkit::AccessRole::Label,
                          item.key + ": " + item.value, row);
        }
    });
}

void show_sync_settings_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    SyncSettingsState& sync = app.sync;
    const kit_page::SettingsColors colors = settings_window_colors(ui.ctx());
    const SyncActionServices services = sync_page_services(app);
    const bool has_folder = services.data_folder.has_value();

    sync_page_caption(ui, colors);
    // Comes before the rows, so a stored passphrase is already in the field when it is first
    // drawn.
    load_sync_passphrase(sync, services);
    forget_other_target(sync);
    kit_page::note(ui, colors,
                   sync_page_text(
                       "호스트·그룹·키체인 메타데이터를 패스프레이즈로 종단간 암호화해 지정한 파일로 밀고 당깁니다. "
                       "OneDrive·구글 드라이브 같은 클라우드 폴더나 네트워크 드라이브 경로를 쓰면 기기 간 동기화가 "
                       "됩니다. 비밀번호·키 패스프레이즈 값은 OS 키체인에만 있어 동기화되지 않고(기기마다 다시 입력), "
                       "세션 로그·최근 목록도 기기별로 남습니다."));
    // Switching the option off deletes the stored entry in the same frame; the passphrase in the
    // field stays for this session's jobs.
    if (sync_page_rows(ui, colors, app) && has_folder) forget_sync_passphrase(services);
    // The rows may have named another target in this frame.
    forget_other_target(sync);
    const bool configured = sync_target_configured(sync, has_folder);
    // Read once for the whole frame, so the buttons, the card and the start of a job all go by the
    // same answer.
    const bool busy = sync.job != nullptr;

    ui.add_space(14);
    const SyncRequests requests = sync_action_row(ui, configured, has_folder, busy);
    // This question has no job behind it. Recording the target here makes it go away like the
    // others when the rows name another one.
    if (requests.reset && has_folder) {
        sync.confirm = SyncConfirm::ResetState;
        sync.shown_target = sync_target_key(sync);
        sync.reveal = true;
    }
    sync_progress_line(ui, colors, sync);
    std::optional<SyncConfirm> confirmed;
    std::optional<Rect> question_card;
    // While a job runs its question waits: the answer may close or replace it.
    if (sync.confirm && !busy) {
        ui.add_space(12);
        const SyncConfirm question = *sync.confirm;
        const float card_top = ui.available().min.y;
        const SyncConfirmAnswer answer = sync_confirm_card(ui, sync_page_text(sync_question_text(question)),
                                                           sync_page_text(sync_confirm_label(question)));
        // Taken from the layout position before and after the card, so it covers the card's full
        // height whatever the question's length.
        question_card = Rect{{ui.available().min.x, card_top}, {ui.available().max.x, ui.available().min.y}};
        if (answer.cancelled) {
            // Cancelling drops the overrides of earlier answers too, so a later answer does not
            // build on them.
            sync.confirm.reset();
            sync.granted = {};
        } else if (answer.confirmed) {
            // sync.confirm stays set here for a push or pull. finish_sync_job closes it on
            // success, replaces it with the next question, or keeps it beside another failure.
            confirmed = question;
        }
    }
    if (sync.status) {
        ui.add_space(12);
        const auto items = sync_status_items(*sync.status);
        sync_status_list(ui, items);
    }
    // The request is taken once and turned into a window of two frames: raised in frame 50 it
    // gives 51, so the scroll below may act in frames 50 and 51 and leaves the page alone from 52
    // on.
    if (std::exchange(sync.reveal, false)) sync.reveal_until = ui.frame() + 1;
    if (question_card && sync.reveal_until != 0 && ui.frame() <= sync.reveal_until) {
        // A question is what the person answers next: the page scrolls as
        // far as brings its card into view and no further, its top kept in
        // view. What else is new (progress, outcome, status) stays where it
        // comes: scrolling to it would take the buttons just pressed away
        // from under the pointer, and the status line says the outcome
        // wherever the page stands.
        const Rect clip = ui.clip_rect();
        // How far the card's bottom and its margin lie below the visible area; zero or less when
        // they already fit.
        const float below = question_card->max.y + kSyncRevealMargin - clip.max.y;
        // Limited so the top is not pushed out of view. With 0 to 600 visible, a card from 560 to
        // 700 moves by 112, its full overhang; a card from 100 to 900 overhangs by 312 but moves
        // by 100, which leaves its top at the edge.
        const float shift = std::min(below, question_card->min.y - clip.min.y);
        // A card that fits, or whose top is already above the visible area, gives zero or less and
        // causes no scrolling.
        if (shift > 0) ui.scroll_by({0, shift});
    }
    // An empty answer compares unequal, so a frame without a confirmed question passes over this.
    if (confirmed == SyncConfirm::ResetState) {
        sync.confirm.reset();
        // The data folder exists only when a vault is open, so has_folder also covers the use of
        // app.store here.
        if (has_folder) reset_sync_state(sync, app.store->vault_path(), {app.status_message, app.status_is_error});
        // The status list of this frame is drawn already; the next one has none.
        ui.request_repaint();
        return;
    }
    if (busy) return;
    // The job starts after everything is drawn, so this frame still shows the state before it and
    // the spinner comes with the next one.
    if (const auto request = sync_job_for(sync, requests, confirmed))
        start_sync_job(app, *request, session_gui_context(ui));
}

}  // namespace vorlinth_desktop
