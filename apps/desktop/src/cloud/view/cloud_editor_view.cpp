// The cloud connection editor's form.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/cloud/cloud_editor.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace vc = vorlinth_cloud;
using ui_toolkit::Rect;

namespace {

// What the helpers below share while one frame is drawn. The editor is held by reference, so a
// helper that takes the frame as const still edits the form's values.
struct CloudEditorFrame {
    CloudEditor& editor;
    kestrune_ui_kit::Palette palette;
    kestrune_ui_kit::WidgetTheme theme;
    float width = 0;
};

// The Korean text is itself the key for the lookup in the current language.
std::string cloud_editor_tr(std::string_view korean) {
    return vorlinth_i18n::translate_current(korean);
}

// Lays the text out wrapped to the form's width, takes exactly the space it came to, paints it
// there and describes it as a label for accessibility. Longer translations therefore push the rest
// of the form down instead of being cut.
void cloud_editor_text(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string text, float size,
                       ui_toolkit::Color color) {
    auto job = ui_toolkit::TextJob::simple(text, {.size = size, .color = color});
    job.wrap_width = f.width;
    auto galley = ui.layout(job);
    const Rect at = ui.allocate(galley->size);
    ui.painter().text(at.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::move(text), at);
}

void cloud_editor_caption(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string_view korean) {
    cloud_editor_text(ui, f, cloud_editor_tr(korean), 12, f.palette.text);
}

void cloud_editor_note(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string_view korean) {
    cloud_editor_text(ui, f, cloud_editor_tr(korean), 12, f.palette.text_muted);
}

// Edits text in place. The id comes from the salt and not from the label, so it does not change
// with the language. Two fields drawn in the same frame need different salts.
kestrune_ui_kit::FieldOutput cloud_editor_field(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string& text,
                                                std::string_view salt, std::string label, std::string hint = {}) {
    kestrune_ui_kit::TextField field{.text = text,
                                     .id = ui.make_id(salt),
                                     .label = std::move(label),
                                     .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                     .width = f.width};
    // Without a hint the field keeps its own default.
    if (!hint.empty()) field.hint = std::move(hint);
    return kestrune_ui_kit::field::text_edit(ui, std::move(field), f.theme);
}

// A captioned plain field.
void cloud_editor_labelled(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string_view korean, std::string& text,
                           std::string_view salt, std::string hint = {}) {
    cloud_editor_caption(ui, f, korean);
    cloud_editor_field(ui, f, text, salt, cloud_editor_tr(korean), std::move(hint));
}

// The field of the secret: masked with its reveal toggle, never filled
// from the store.
void cloud_editor_secret(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string_view korean, bool token) {
    cloud_editor_caption(ui, f, korean);
    kestrune_ui_kit::TextField field{
        .text = f.editor.secret,
        .kind = kestrune_ui_kit::field_kind::Password{.show_tooltip = cloud_editor_tr("표시"),
                                                      .hide_tooltip = cloud_editor_tr("숨기기")},
        .id = ui.make_id("cloud-secret"),
        .label = cloud_editor_tr(korean),
        .width_mode = kestrune_ui_kit::WidthMode::Exact,
        .width = f.width};
    // This test comes first, so a saved connection with a token shows the note about leaving the
    // field blank, not the sample token.
    if (!f.editor.is_new) {
        field.hint = cloud_editor_tr("비워 두면 저장된 값을 그대로 씁니다");
    } else if (token) {
        // DigitalOcean's personal access tokens begin so.
        field.hint = "dop_v1_…";
    }
    kestrune_ui_kit::field::text_edit(ui, std::move(field), f.theme);
}

// Choice items side by side across the form; the index clicked, if any.
std::optional<std::size_t> cloud_editor_choices(ui_toolkit::Ui& ui, const CloudEditorFrame& f, std::string_view salt,
                                                const std::vector<std::string>& labels, std::size_t current) {
    std::optional<std::size_t> clicked;
    // The room is read once, and every cell is placed from this corner by its own rectangle.
    const Rect room = ui.available();
    float left = room.min.x;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // As wide as the label and its mark, so a mark never sits beside
        // the next choice's label.
        const float label = ui.layout(ui_toolkit::TextJob::simple(labels[i], f.theme.font(13)))->size.x;
        // The last cells are narrowed to what is left of the form. With a width of 400 and labels
        // of 60, 100 and 120, the first cell takes 108 and the second 148, each followed by a gap
        // of 6. The third wants 168 but gets the 132 that remain.
        const float step = std::min(label + 48, f.width - (left - room.min.x));
        // Once the row is full the remaining width can fall below zero, hence the floor at 0.
        const Rect cell = Rect::from_min_size({left, room.min.y}, {std::max(step, 0.0f), 26});
        ui.child(cell, ui.make_id(salt).with(static_cast<std::uint64_t>(i)), [&](ui_toolkit::Ui& inner) {
            if (vorlinth_app_widgets::menu_choice_item(inner, labels[i], i == current).clicked) clicked = i;
        });
        left = cell.max.x + 6;
    }
    // Takes the space of the whole row once, after the cells, so that the next widget starts below
    // them.
    ui.allocate({f.width, 26});
    return clicked;
}

// Draws the credential part: the choice of kind where the provider has two, then the fields of the
// kind now held, then a note on the rights the provider needs. The typed secret goes to
// editor.secret and not into the credential.
void cloud_editor_credential(ui_toolkit::Ui& ui, const CloudEditorFrame& f) {
    vc::Connection& working = f.editor.working;
    vc::Credential& credential = working.credential;
    if (working.provider == vc::CloudProvider::Azure) {
        const bool cli = credential.is<vc::Credential::AzureCli>();
        const auto picked =
            cloud_editor_choices(ui, f, "cloud-azure-kind", {"Azure CLI", cloud_editor_tr("서비스 주체")}, cli ? 0 : 1);
        // With no click picked is empty and equals neither number. The credential is replaced only
        // when the kind really changes, so a click on the current choice does not wipe the fields
        // already typed.
        if (picked == 0 && !cli) credential = vc::Credential{vc::Credential::AzureCli{}};
        if (picked == 1 && cli) credential = vc::Credential{vc::Credential::ServicePrincipal{}};
        cloud_editor_labelled(ui, f, "구독 ID", working.subscription, "cloud-subscription",
                              "00000000-0000-0000-0000-000000000000");
    }
    if (working.provider == vc::CloudProvider::Aws) {
        const bool profile = credential.is<vc::Credential::Profile>();
        const auto picked = cloud_editor_choices(ui, f, "cloud-aws-kind",
                                                 {cloud_editor_tr("AWS CLI 프로필"), cloud_editor_tr("직접 입력")},
                                                 profile ? 0 : 1);
        // As with Azure, a change of kind starts from a fresh credential, and an access key ID
        // typed before is gone.
        if (picked == 0 && !profile) credential = vc::default_aws_profile_credential();
        if (picked == 1 && profile) credential = vc::Credential{vc::Credential::Keys{}};
    }
    // Looked up only after the choices above, which may have replaced the credential. The fields
    // of the new kind then appear in the same frame, and the pointer refers to the credential now
    // in place.
    if (auto* profile = credential.get_if<vc::Credential::Profile>()) {
        const std::vector<std::string>& names = f.editor.aws_profiles;
        // The closed box shows a layout of the name made before the list is drawn, so a pick made
        // in this frame appears in the box on the next one. The list's height is 26 per name;
        // three profiles make 78.
        const kestrune_ui_kit::choice::ComboSpec spec{
            .id = ui_toolkit::Id::from("cloud-profile"),
            .width = f.width,
            .height = 30,
            .selected = ui.layout(ui_toolkit::TextJob::simple(profile->name, f.theme.font(13))),
            .list_content_height = 26.0f * static_cast<float>(names.size())};
        const auto response = kestrune_ui_kit::choice::combo_box(ui, f.theme, spec, [&](ui_toolkit::Ui& list) {
            kestrune_ui_kit::apply_form_style(list);
            bool chosen = false;
            for (const std::string& name : names) {
                if (vorlinth_app_widgets::menu_choice_item(list, name, name == profile->name).clicked) {
                    profile->name = name;
                    chosen = true;
                }
            }
            // Tells the combo box whether a name was picked in this frame.
            return chosen;
        });
        ui.describe(spec.id, ui_toolkit::AccessRole::ComboBox, profile->name, response.rect);
        cloud_editor_note(ui, f,
                          "앱은 프로필 이름만 저장합니다. 비밀 키는 실행할 때 ~/.aws 에서 읽고 저장하지 않습니다. SSO · "
                          "역할 전환은 AWS CLI 로 받습니다.");
    } else if (auto* keys = credential.get_if<vc::Credential::Keys>()) {
        cloud_editor_labelled(ui, f, "액세스 키 ID", keys->access_key_id, "cloud-access-key");
        cloud_editor_secret(ui, f, "비밀 액세스 키", false);
        cloud_editor_note(ui, f, "비밀 키는 이 기기의 OS 키 저장소에만 저장되고 다시 보이지 않습니다.");
    } else if (credential.is<vc::Credential::Token>()) {
        cloud_editor_secret(ui, f, "API 토큰", true);
        cloud_editor_note(ui, f, "토큰은 이 기기의 OS 키 저장소에만 저장되고 다시 보이지 않습니다.");
    } else if (credential.is<vc::Credential::AzureCli>()) {
        cloud_editor_note(ui, f,
                          "앱은 비밀을 저장하지 않습니다. 이 PC 에서 az login 한 계정의 토큰을 그때그때 받습니다.");
    } else if (auto* sp = credential.get_if<vc::Credential::ServicePrincipal>()) {
        cloud_editor_labelled(ui, f, "테넌트 ID", sp->tenant_id, "cloud-tenant");
        cloud_editor_labelled(ui, f, "클라이언트 ID", sp->client_id, "cloud-client");
        cloud_editor_secret(ui, f, "클라이언트 비밀", false);
        cloud_editor_note(ui, f, "비밀은 이 기기의 OS 키 저장소에만 저장되고 다시 보이지 않습니다.");
    }
    switch (working.provider) {
        case vc::CloudProvider::Aws:
            cloud_editor_note(ui, f, "읽기 전용 권한이면 충분합니다: ec2:DescribeInstances · ec2:DescribeRegions");
            break;
        case vc::CloudProvider::DigitalOcean:
            cloud_editor_note(ui, f, "읽기(Read) 범위 토큰이면 충분합니다(DigitalOcean 제어판 › API › 토큰 만들기)");
            break;
        case vc::CloudProvider::Azure:
            cloud_editor_note(ui, f, "구독에 「읽기 권한자」 역할이면 충분합니다");
            break;
    }
    ui.add_space(4);
}

// Draws what the import uses: regions, which address to prefer, user name, port and tag keys.
// Regions and tag keys stay plain text in the editor here; this function does not split them at
// the commas.
void cloud_editor_import(ui_toolkit::Ui& ui, const CloudEditorFrame& f) {
    vc::Connection& working = f.editor.working;
    if (working.provider == vc::CloudProvider::Aws) {
        kestrune_ui_kit::choice::checkbox(ui, f.theme, working.all_regions, cloud_editor_tr("모든 지역"));
        // Read after the checkbox has had its turn, so a click shows or hides the field in the
        // same frame. Hiding it leaves regions_text as it was, and unticking the box brings the
        // typed regions back.
        if (!working.all_regions)
            cloud_editor_labelled(ui, f, "지역(쉼표로 여럿, 비우면 프로필의 기본 지역)", f.editor.regions_text,
                                  "cloud-regions", "ap-northeast-2, us-east-1");
    } else {
        // For these providers an empty field means all regions, while for AWS it means the
        // profile's default region. That is why only AWS has the checkbox.
        cloud_editor_labelled(ui, f, "지역(쉼표로 여럿, 비우면 모든 지역)", f.editor.regions_text, "cloud-regions",
                              working.provider == vc::CloudProvider::DigitalOcean ? "sgp1, nyc3"
                                                                                  : "koreacentral, eastus");
    }
    cloud_editor_caption(ui, f, "주소");
    const auto address = cloud_editor_choices(ui, f, "cloud-address",
                                              {cloud_editor_tr("공인 주소 우선"), cloud_editor_tr("사설 주소 우선")},
                                              working.address == vc::AddressPreference::PublicFirst ? 0 : 1);
    // Written only on a click, so drawing the form alone does not change the preference.
    if (address) working.address = *address == 0 ? vc::AddressPreference::PublicFirst : vc::AddressPreference::PrivateFirst;
    cloud_editor_labelled(ui, f, "새 호스트의 사용자 이름", working.username, "cloud-username");

    cloud_editor_caption(ui, f, "포트");
    // The number as typed; the port takes it only within 1 to 65535.
    const ui_toolkit::Id port_id = ui.make_id("cloud-port");
    // The text is kept in the interface's memory between frames, because working.port cannot hold
    // a half-typed or empty entry. The first frame starts from the port itself.
    std::string port_text = ui.memory().get_or<std::string>(port_id.with("text"), std::to_string(working.port));
    // Without focus the field shows the port in use, which drops leftover text that was not
    // accepted or was clamped.
    if (!ui.has_focus(port_id)) port_text = std::to_string(working.port);
    kestrune_ui_kit::TextField port{.text = port_text,
                                    .kind = kestrune_ui_kit::field_kind::Number{},
                                    .id = port_id,
                                    .label = cloud_editor_tr("포트"),
                                    .max_chars = 5,
                                    .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                    .width = 96};
    // The field edits port_text through its reference, so the new digits are already there when
    // this is tested.
    if (kestrune_ui_kit::field::text_edit(ui, std::move(port), f.theme).changed) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        // The whole text must be a number; an empty field fails to parse and leaves the port
        // alone. A number out of range is clamped: "0" sets 1 and "70000" sets 65535. The field
        // still shows "70000" until it loses focus.
        if (ec == std::errc{} && end == port_text.data() + port_text.size())
            working.port = static_cast<std::uint16_t>(std::clamp(value, 1u, 65535u));
    }
    // Stored after the edit, so the next frame carries on from what was just typed.
    ui.memory().insert<std::string>(port_id.with("text"), port_text);

    cloud_editor_labelled(ui, f, "호스트 태그로 옮길 인스턴스 태그 키(쉼표로 여럿, 기본 없음)", f.editor.tag_keys_text,
                          "cloud-tag-keys", "team, env");
}

// Shows at most one line. A result in status comes before the running job, so the waiting text
// appears only while status holds neither a pass nor a message.
void cloud_editor_status(ui_toolkit::Ui& ui, const CloudEditorFrame& f, bool job_running) {
    ui.add_space(8);
    const CloudEditorStatus& status = f.editor.status;
    // The number of regions is shown for AWS only; the other providers get a sentence about the
    // account.
    if (const auto* passed = std::get_if<CloudEditorStatus::TestPassed>(&status.value)) {
        const std::string text =
            f.editor.working.provider == vc::CloudProvider::Aws
                ? vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                               "연결 시험 성공 · 지역 {0}개를 읽었습니다", passed->regions)
                : cloud_editor_tr("연결 시험 성공 · 계정을 확인했습니다");
        cloud_editor_text(ui, f, text, 12, f.palette.success);
    } else if (const auto* message = std::get_if<CloudEditorStatus::Message>(&status.value)) {
        cloud_editor_text(ui, f, message->text, 12, f.palette.danger);
    } else if (job_running) {
        cloud_editor_text(ui, f, cloud_editor_tr("확인하는 중…"), 12, f.palette.text_muted);
    }
}

}  // namespace

// Draws a title with a thin line from its end to the right edge. It takes no CloudEditorFrame, so
// it looks up the palette itself and can be used outside this form.
void section_heading(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color line) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(title), {.size = 13, .color = palette.text}));
    // At least 18 high. A taller title makes the row grow, and both title and line are centred on
    // the row.
    const Rect row = ui.allocate({ui.available().width(), std::max(18.0f, galley->size.y)});
    auto painter = ui.painter();
    painter.text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    const float from = row.min.x + galley->size.x + 8;
    // The line is left out when fewer than 8 units remain beside the title. In a row 300 wide a
    // title of 60 gives a line from 68 to 300.
    if (row.max.x - from >= 8) {
        // One physical pixel, on whole pixels.
        const float ppp = ui.pixels_per_point();
        // Rounds in physical pixels and converts back. At 1.5 pixels per unit a centre of 15.3 is
        // pixel 22.95, floored to 22, so the line starts at about 14.67 and is about 0.67 high.
        // Without this it could blur over two pixels.
        const float y = std::floor(row.center().y * ppp) / ppp;
        painter.rect({{from, y}, {row.max.x, y + 1 / ppp}}, 0, line);
    }
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(title), row);
}

// Draws the whole form from top to bottom and returns the button pressed in this frame, or None.
// Edits go straight into the editor as they are made; saving, testing and closing are left to the
// caller, which acts on the returned value.
CloudEditorButton cloud_editor_body(ui_toolkit::Ui& ui, CloudEditor& editor, float width, bool job_running) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const CloudEditorFrame f{.editor = editor,
                             .palette = palette,
                             .theme = kestrune_ui_kit::widget_theme(palette),
                             .width = width};
    ui.set_spacing(6);
    cloud_editor_text(ui, f, cloud_editor_tr(editor.is_new ? "클라우드 연결 추가" : "클라우드 연결 설정"), 15,
                      palette.text);

    cloud_editor_caption(ui, f, "공급자");
    // The order must match the labels below and also the enum's values, since the current provider
    // is turned into an index by a plain cast. Otherwise the form would mark one provider and
    // choose another.
    static constexpr std::array<vc::CloudProvider, 3> kProviders = {vc::CloudProvider::Aws,
                                                                     vc::CloudProvider::DigitalOcean,
                                                                     vc::CloudProvider::Azure};
    const auto provider = cloud_editor_choices(ui, f, "cloud-provider", {"AWS", "DigitalOcean", "Azure"},
                                               static_cast<std::size_t>(editor.working.provider));
    // Applied before the sections below are drawn, so they already show the fields of the new
    // provider.
    if (provider) choose_cloud_provider(editor, kProviders[*provider]);

    cloud_editor_labelled(ui, f, "이름", editor.working.name, "cloud-name");
    section_heading(ui, cloud_editor_tr("자격 증명"), palette.border);
    cloud_editor_credential(ui, f);
    section_heading(ui, cloud_editor_tr("들여오기"), palette.border);
    cloud_editor_import(ui, f);
    cloud_editor_status(ui, f, job_running);

    CloudEditorButton pressed = CloudEditorButton::None;
    const Rect room = ui.available();
    // The buttons write their result into pressed through the capture.
    ui.child(Rect::from_min_size(room.min, {width, 34}), ui.make_id("cloud-editor-buttons"), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(8);
        using vorlinth_app_widgets::ButtonStyle;
        using vorlinth_app_widgets::icon_text_button;
        using vorlinth_app_widgets::AppIcon;
        const auto save = icon_text_button(row, ButtonStyle::Primary, AppIcon::None, cloud_editor_tr("저장하고 동기화"),
                                           !job_running, 34);
        const auto test = icon_text_button(row, ButtonStyle::Secondary, AppIcon::None, cloud_editor_tr("연결 시험"),
                                           !job_running, 34);
        // A running job turns off saving and testing. The ids are marked as well, so that
        // accessibility tools also learn the two buttons are disabled.
        if (job_running) {
            row.mark_access_disabled(save.id);
            row.mark_access_disabled(test.id);
        }
        if (save.clicked) pressed = CloudEditorButton::SaveAndSync;
        if (test.clicked) pressed = CloudEditorButton::Test;
        // Stays enabled during a job, so the user can always leave the form.
        if (icon_text_button(row, ButtonStyle::Ghost, AppIcon::None, cloud_editor_tr("취소"), true, 34).clicked)
            pressed = CloudEditorButton::Cancel;
    });
    // Takes the space of the button row in the form's own layout, as cloud_editor_choices does for
    // its cells.
    ui.allocate({width, 34});
    return pressed;
}

}  // namespace vorlinth_desktop
