/*
 * Draws the vault section pages that hold a list: credentials, forwarding rules, snippets and
 * known hosts. On each frame the page turns the current section's vault data into rows, filters
 * them by the search text, settles which row may stay armed, and then draws header, notices and
 * list inside one child region. Clicks in the list are gathered into an outcome while drawing and
 * applied once the list is done. Which snippet source is shown lives in the toolkit's memory under
 * a shared id, so code outside the page can switch it too.
 */
#include "vorlinth_desktop/library/vault_library_page.hpp"

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/empty_state.hpp"
#include "vorlinth_app_widgets/library_cards.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_app_widgets/warning_notice_line.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/builtin_snippets.hpp"
#include "vorlinth_desktop/library/library_add.hpp"
#include "vorlinth_desktop/library/library_page_header.hpp"
#include "vorlinth_desktop/library/snippet_catalog.hpp"
#include "vorlinth_desktop/library/snippet_rows.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::AppIcon;

// The texts are the Korean source strings, which serve as translation keys; they go through
// vault_library_text at drawing time, so the table holds no translated text.
struct VaultLibraryKind {
    VaultSection section;
    std::string_view title;
    std::string_view subtitle;
    AppIcon icon;
    std::string_view new_label;
    AppIcon new_icon;
};

// Being listed here is what makes a section a library page. A new entry also needs its case in
// library_page_rows, or the page finds no rows and shows its empty state.
constexpr std::array<VaultLibraryKind, 4> kVaultLibraryKinds{{
    {VaultSection::Keychain, "키체인", "키 · 인증서 · 자격 증명", AppIcon::Key, "새 자격 증명", AppIcon::Plus},
    {VaultSection::PortForwarding, "포트 포워딩", "로컬 · 원격 · 동적 포워딩", AppIcon::Send, "새 규칙", AppIcon::Plus},
    {VaultSection::Snippets, "스니펫", "다시 쓰는 터미널 명령", AppIcon::Snippet, "새 스니펫", AppIcon::Plus},
    {VaultSection::KnownHosts, "알려진 호스트", "확인한 서버 지문", AppIcon::Fingerprint, "가져오기",
     AppIcon::Download},
}};

// A fixed number, not derived from the catalog's contents, so the two have to be kept in step by
// hand.
constexpr std::size_t kVaultLibraryBuiltinCount = 103;
// Memory key for the chosen snippet source: 0 or no entry means the built-in snippets, 1 the
// user's own.
constexpr std::string_view kVaultLibrarySourceId = "vault-snippet-source";

// The pointer goes into the constant table, so it stays valid for the whole run; null means the
// section is not a library page.
const VaultLibraryKind* vault_library_kind(VaultSection section) {
    const auto found = std::ranges::find(kVaultLibraryKinds, section, &VaultLibraryKind::section);
    return found == kVaultLibraryKinds.end() ? nullptr : &*found;
}

std::string vault_library_text(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// The count and the "new" button, right to left; whether it was clicked.
bool vault_library_controls(ui_toolkit::Ui& ui, const VaultLibraryKind& kind, std::size_t count, bool can_add,
                            const kestrune_ui_kit::Palette& palette, float right, float middle, float& left) {
    // Translated before measuring, because the button's width follows the text in the current
    // language.
    const std::string label = vault_library_text(kind.new_label);
    const float width = vorlinth_app_widgets::icon_text_button_size(ui, true, label).x;
    // Right-aligned and centred on middle: with right 800, width 120 and middle 40 the button
    // spans x 680 to 800 and y 23 to 57.
    const ui_toolkit::Rect at = ui_toolkit::Rect::from_min_size({right - width, middle - 17}, {width, 34});
    bool clicked = false;
    ui.child(at, ui.make_id("library-new"), [&](ui_toolkit::Ui& b) {
        const auto r = vorlinth_app_widgets::icon_text_button(b, vorlinth_app_widgets::ButtonStyle::Secondary,
                                                              kind.new_icon, label, can_add, 34);
        if (!can_add) {
            b.mark_access_disabled(r.id);
            kestrune_ui_kit::hover_tooltip(b, r, kestrune_ui_kit::widget_theme(palette),
                                           vault_library_text("포워딩 규칙을 붙일 호스트를 먼저 만드세요."));
        }
        // Tested against can_add again, so a disabled button can never start a new item.
        clicked = r.clicked && can_add;
    });
    const std::string counter = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "항목 {0}개",
                                                             std::to_string(count));
    // Placed from the button's left edge less a gap of 10, so the button's rectangle has to be
    // known first. The result goes back through left, telling the header how much room is taken.
    left = library_header_label(ui, counter, 12, palette.text_faint, at.min.x - 10, middle,
                                ui.make_id("library-count"));
    return clicked;
}

// What keeps the known_hosts list from being all the file holds: a warning
// line naming the file, what is wrong and how it is read again, above the
// list, so that a short or empty list is not taken for a machine that
// trusts fewer servers.
void known_hosts_notice(ui_toolkit::Ui& ui, const std::string& headline, const std::string& reason,
                        const kestrune_ui_kit::Palette& palette) {
    vorlinth_app_widgets::warning_notice_line(ui, palette, headline);
    ui.add_space(4);
    for (const std::string& line :
         {reason, vault_library_text("파일을 고친 뒤 프로그램을 다시 시작하면 다시 읽습니다.")}) {
        kestrune_ui_kit::settings::wide_wrapped_label(ui, line, {.size = 12, .color = palette.text_muted});
        ui.add_space(4);
    }
    ui.add_space(8);
}

// The file that could not be read, or the first line of it that could not;
// false when neither.
bool known_hosts_notices(ui_toolkit::Ui& ui, const VaultView& view, const kestrune_ui_kit::Palette& palette) {
    const auto language = vorlinth_i18n::current_language();
    // A problem with the file as a whole is looked at before a damaged line, so at most one notice
    // is drawn per frame.
    if (const auto& problem = view.known_hosts_problem) {
        // A file that someone else could have changed was read, but its
        // keys prove no host: said as that, not as a file that could not
        // be read.
        const bool untrusted = problem->error.kind == vorlinth_ssh::KnownHostsError::Kind::Untrusted;
        known_hosts_notice(
            ui,
            vorlinth_i18n::translate_fmt(language,
                                         untrusted ? "다른 사용자가 바꿀 수 있는 known_hosts 파일입니다: {0}"
                                                   : "known_hosts 파일을 읽지 못했습니다: {0}",
                                         vorlinth_domain::lossy_utf8(problem->path.native())),
            vorlinth_i18n::user_error_text(problem->error), palette);
        return true;
    }
    if (const auto& damage = view.known_hosts_damage) {
        // The placeholders are numbered, not in reading order: {0} is the path and {1} the line,
        // though the Korean text names the line before the closing path. A translation may order
        // them its own way.
        known_hosts_notice(
            ui,
            vorlinth_i18n::translate_fmt(language, "known_hosts 파일의 {1}번째 줄을 읽을 수 없습니다: {0}",
                                         vorlinth_domain::lossy_utf8(damage->path.native()),
                                         std::to_string(damage->first_line)),
            vault_library_text("키가 잘렸거나 줄의 형식이 맞지 않습니다. 읽을 수 없는 줄은 목록에 나오지 않습니다."),
            palette);
        return true;
    }
    return false;
}

}  // namespace

void show_user_snippets(ui_toolkit::Context& ctx) {
    // Stored as std::size_t, the same type the page reads back under this id; the rails are then
    // switched as well, so both places show the user's snippets.
    ctx.memory().insert(ui_toolkit::Id::from(kVaultLibrarySourceId), std::size_t{1});
    show_user_snippets_on_rails(ctx);
}

bool is_library_page(VaultSection section) {
    return vault_library_kind(section) != nullptr;
}

// Gives the rows before any search is applied. Their ids are what the armed row is matched
// against. Sections without a list yield an empty vector.
std::vector<vorlinth_app_widgets::ListRow> library_page_rows(const DesktopApp& app, VaultSection page) {
    const auto& view = app.vault_view;
    switch (page) {
        case VaultSection::Keychain:
            return vorlinth_app_widgets::credential_rows(view.identities);
        case VaultSection::PortForwarding:
            return vorlinth_app_widgets::forward_rule_rows(view.forward_rules);
        case VaultSection::Snippets:
            return vorlinth_app_widgets::snippet_rows(view.snippets);
        case VaultSection::KnownHosts:
            return vorlinth_app_widgets::known_host_rows(view.known_hosts);
        default:
            return {};
    }
}

// With 5 stored snippets this gives 103 while the built-in source is chosen and 5 otherwise; on
// the other pages the row count passes through whatever the flag says.
std::size_t library_item_count(std::size_t rows, VaultSection page, bool builtin_source) {
    return page == VaultSection::Snippets && builtin_source ? kVaultLibraryBuiltinCount : rows;
}

// Keeps the armed row only while it is among the rows that passed the search, so a row that was
// deleted or filtered out does not come back armed later.
void library_armed_upkeep(DesktopApp& app, ui_toolkit::Ui& ui, const std::vector<std::string>& kept) {
    auto& armed = app.library_pages.armed_row;
    if (!armed) return;
    if (std::ranges::find(kept, *armed) == kept.end()) {
        armed.reset();
        return;
    }
    // The key is consumed last in the chain, so an open dialog or popup still gets its Escape and
    // the row stays armed until neither is open.
    if (!app.any_modal_open() && ui.open_popups().empty() && ui.consume_key({}, ui_toolkit::Key::Escape)) armed.reset();
}

void vault_library_page(DesktopApp& app, ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const VaultSection page = app.vault_section;
    const VaultLibraryKind* kind = vault_library_kind(page);
    if (!kind) return;
    const auto rows = library_page_rows(app, page);
    // No stored choice reads as 0, so the page starts on the built-in snippets.
    const bool builtin = page == VaultSection::Snippets &&
                         ui.memory().get_or<std::size_t>(ui_toolkit::Id::from(kVaultLibrarySourceId), 0) == 0;
    const std::size_t count = library_item_count(rows.size(), page, builtin);

    // The query is prepared once and reused for each row.
    const std::string query = vorlinth_app_widgets::prepare_search_query(app.vault_view.search);
    std::vector<vorlinth_app_widgets::ListRow> kept;
    for (const auto& row : rows)
        if (vorlinth_app_widgets::list_row_matches(row, query)) kept.push_back(row);
    std::vector<std::string> kept_ids;
    for (const auto& row : kept)
        kept_ids.push_back(row.id);
    // Runs before the list is drawn and before the armed id is copied below, so a row hidden by
    // this frame's search is already disarmed.
    library_armed_upkeep(app, ui, kept_ids);

    const ui_toolkit::Rect area = ui.max_rect();
    // Insets of 24 at the sides and 18 on top, none at the bottom: an area of 0 to 1000 by 0 to
    // 700 leaves x 24 to 976 and y 18 to 700, letting the list reach the lower edge.
    const ui_toolkit::Rect frame{{area.min.x + 24, area.min.y + 18}, {area.max.x - 24, area.max.y}};
    ui.child(frame, ui.make_id("vault-library"), [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        // A forwarding rule has to belong to a host, so only that page needs an existing host
        // before adding.
        const bool can_add = page != VaultSection::PortForwarding || !app.vault_view.hosts.empty();
        bool add = false;
        library_page_header(body, vault_library_text(kind->title), vault_library_text(kind->subtitle), palette,
                            [&](ui_toolkit::Ui& at, float right, float middle) {
                                float left = right;
                                // The click is carried out of the header's callback in add and
                                // acted on after the header is drawn.
                                add = vault_library_controls(at, *kind, count, can_add, palette, right, middle, left);
                                return left;
                            });
        if (add) start_new_library_item(app);

        // True when at least one session is among the chosen snippet targets; the list rows
        // receive it further down.
        bool can_send = !snippet_target_sessions(app.snippet_targets, app.session_registry.sessions).empty();
        if (page == VaultSection::Snippets) {
            // The switch's own answer picks the body below, while the header's count came from the
            // value read before it.
            const bool builtin_chosen = snippet_source_switch(body, kVaultLibrarySourceId);
            vorlinth_app_widgets::search_field(body, app.vault_view.search, vault_library_text("스니펫 검색"),
                                               body.available().width(), 34);
            body.add_space(8);
            const std::string target_label = vault_library_text("대상 터미널");
            auto g = body.layout(ui_toolkit::TextJob::simple(target_label, {.size = 12, .color = palette.text}));
            const ui_toolkit::Rect label = body.allocate(g->size);
            body.painter().text(label.min, g);
            body.describe(body.make_id("target-label"), ui_toolkit::AccessRole::Label, target_label, label);
            body.add_space(4);
            const bool can_send_now = snippet_target_selector(app, body, false);
            body.add_space(8);
            if (builtin_chosen) {
                builtin_snippet_catalog(app, body, std::nullopt, can_send_now, std::string(app.vault_view.search),
                                        false);
                // Leaves only the child's callback, so the area is still marked as used at the end
                // of the page.
                return;
            }
        }

        // What could not be read stands in for the empty state.
        if (page == VaultSection::KnownHosts && known_hosts_notices(body, app.vault_view, palette) && count == 0)
            return;
        // Read after the notices and the snippet controls have taken their space, so the list or
        // the empty state fills just what is left below them.
        const ui_toolkit::Rect rest = body.available();
        if (count == 0) {
            vorlinth_app_widgets::empty_state(
                body, rest, vorlinth_app_widgets::empty_state_app_icon(body.ctx(), kind->icon, palette.text_muted),
                vault_library_text(kind->title), vault_library_text("이 볼트에는 아직 항목이 없습니다."));
            return;
        }
        // Items exist but the search matched none, which is told apart from an empty vault so the
        // user knows to change the query.
        if (kept.empty()) {
            const std::string none = vault_library_text("검색과 일치하는 항목이 없습니다.");
            auto g = body.layout(ui_toolkit::TextJob::simple(none, {.size = 12, .color = palette.text_muted}));
            const ui_toolkit::Rect r = body.allocate(g->size);
            body.painter().text(r.min, g);
            body.describe(body.make_id("no-match"), ui_toolkit::AccessRole::Label, none, r);
            return;
        }
        const bool keychain = page == VaultSection::Keychain;
        const float card = vorlinth_app_widgets::library_card_height(vorlinth_app_widgets::current_density(ui.ctx()));
        // Measured from the filtered rows and the density's card height, since the scroll area
        // needs its full content height before the rows are drawn.
        const float content = vorlinth_app_widgets::library_list_body_height(keychain, kept, card);
        vorlinth_app_widgets::LibraryListOutcome outcome;
        // A copy, so the whole list is drawn against one armed row whatever happens to the page's
        // state.
        const std::optional<std::string> armed = app.library_pages.armed_row;
        body.scroll_area(ui_toolkit::Id::from("vault-collection"), rest, {rest.width(), content}, 16,
                         [&](ui_toolkit::Ui& list) {
                             vorlinth_app_widgets::library_list_body(list, keychain, kept, armed, can_send, outcome);
                         });
        body.mark_used(rest);
        // Applied after the scroll area has returned, so an action that changes the vault or the
        // armed row does not do so in the middle of drawing.
        apply_library_outcome(app, ui, page, outcome);
    });
    ui.mark_used(area);
}

}  // namespace vorlinth_desktop
