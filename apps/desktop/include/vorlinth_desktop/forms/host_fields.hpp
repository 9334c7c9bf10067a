#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/icons.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/host_form.hpp"

namespace vorlinth_desktop::forms {

// An entry of a pick list: a record's id and its shown name.
struct NamedId {
    Uuid id{};
    std::string name{};
};

// The address and port rows; the host editor (hints on) does not count an
// empty port as wrong and shows the help line under the rows.
void endpoint_fields(ui_toolkit::Ui& ui, NewHostForm& form, bool host_editor);

// The login method row and the rows of the chosen method; true when the key
// path's "찾아보기…" was pressed.
bool login_credential_fields(ui_toolkit::Ui& ui, const vorlinth_app_widgets::FormLayout& layout, NewHostForm& form);

// The Korean label of a login method.
std::string_view login_method_label(LoginMethod method);

// The host dialog's tab row; the tab holding a save problem is marked.
// Returns the tab chosen this frame.
std::optional<std::uint8_t> host_editor_tabs(ui_toolkit::Ui& ui, std::uint8_t current,
                                             std::optional<std::uint8_t> problem_tab);

// The badge colours (opaque RGB) and glyphs, by index.
inline constexpr std::array<std::uint32_t, 6> badge_colours = {0x16A34A, 0x2563EB, 0x7C3AED,
                                                               0xD97706, 0xE11D48, 0x64748B};
// Server, terminal, cloud, database and router.
inline constexpr std::array<vorlinth_app_widgets::AppIcon, 5> badge_glyphs = {47, 13, 48, 49, 50};
ui_toolkit::Color badge_colour(std::uint8_t index);

// Swatches, a separator and glyph buttons; a press sets a value at once.
void badge_row(ui_toolkit::Ui& ui, std::uint8_t& colour, std::uint8_t& glyph);

// A collapsible section with a one-line summary; the content is drawn while
// it is open.
void host_form_advanced_section(ui_toolkit::Ui& ui, std::string_view id, std::string_view title,
                                std::string_view summary, bool marked,
                                const std::function<void(ui_toolkit::Ui&)>& content);

// "사용 안 함", or the kind with the address.
std::string proxy_summary(const NewHostForm& form);

}  // namespace vorlinth_desktop::forms

namespace vorlinth_desktop::forms {
// The jump hosts in order, each removable, and a list to add one more.
void jump_chain_editor(ui_toolkit::Ui& ui, NewHostForm& form, std::span<const NamedId> hosts);
// The proxy switch, kind, address, port, user and password.
void proxy_fields(ui_toolkit::Ui& ui, NewHostForm& form);
}  // namespace vorlinth_desktop::forms
