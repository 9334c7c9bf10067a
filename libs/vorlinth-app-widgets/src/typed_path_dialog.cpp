/*
 * Stands in for the system's file dialog by asking for a path in a modal form. TypedPathRequests,
 * kept once per context, tracks what was asked; show_typed_path_dialog draws the first request
 * without an answer in each frame and writes the answer into it. The asker holds the request and
 * reads the answer from there, so the two sides meet only through that shared object.
 */
#include "vorlinth_app_widgets/typed_path_dialog.hpp"

#include <algorithm>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/form_modal.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/typed_path.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

constexpr std::string_view kTypedPathRequestsKey = "vorlinth_app_widgets::typed-path-requests";

void typed_path_dialog_body(ui_toolkit::Ui& ui, TypedPathRequest& request) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Why no file dialog came: what is missing, and that the path is typed
    // here instead.
    form_note(ui, file_dialog_unavailable_text(), 13, palette.text_muted);
    form_gap(ui, 12);
    const FormLayout layout = fixed_stacked_layout("typed-path-form");
    const bool folder = request.kind == FileDialogKind::PickFolder;
    const auto row = form_row(ui, layout, vorlinth_i18n::translate_current(folder ? "폴더" : "파일 경로"), {},
                              {.kind = ControlKind::Technical, .text = &request.path, .autofocus = true});
    const ui_toolkit::Response& field = row.field.response;
    // The cursor is placed once, as soon as the field has focus and a cursor state to change.
    // Doing it in every frame would undo the user's own cursor moves and selections.
    if (request.cursor_placed || !field.has_focus || !ui_toolkit::text_edit_cursor(ui.ctx(), field.id)) return;
    ui_toolkit::set_text_edit_cursor(ui.ctx(), field.id, typed_path_cursor(request.kind, request.path));
    request.cursor_placed = true;
}

}  // namespace

// The list keeps only a weak pointer, so the caller must hold on to the result: dropping it
// withdraws the request, and the next call clears the expired entry.
std::shared_ptr<TypedPathRequest> TypedPathRequests::ask(const FileDialogRequest& request) {
    std::erase_if(requests_, [](const std::weak_ptr<TypedPathRequest>& held) { return held.expired(); });
    auto asked = std::make_shared<TypedPathRequest>(TypedPathRequest{
        .kind = request.kind(), .title = request.title(), .path = proposed_typed_path(request, typed_path_home())});
    requests_.push_back(asked);
    return asked;
}

// Gives the oldest unanswered request, so several are shown one after another. The raw pointer
// does not keep the request alive and is meant for use within the frame.
TypedPathRequest* TypedPathRequests::waiting() const {
    for (const auto& held : requests_) {
        // The file dialog that asked holds it beyond this frame's drawing.
        if (auto request = held.lock(); request && !request->answer) return request.get();
    }
    return nullptr;
}

std::shared_ptr<TypedPathRequests> typed_path_requests(ui_toolkit::Context& ctx) {
    const auto key = ui_toolkit::Id::from(kTypedPathRequestsKey);
    auto& memory = ctx.memory();
    // The first call in a context makes the list and later calls return the same one, so asking
    // and drawing see the same requests.
    if (auto* kept = memory.get<std::shared_ptr<TypedPathRequests>>(key)) return *kept;
    auto made = std::make_shared<TypedPathRequests>();
    memory.insert(key, made);
    return made;
}

// Joins the start folder, or home without one, with the proposed file name: "/home/u" and "a.txt"
// give "/home/u/a.txt". With neither folder nor home no slash is added, and the text is just the
// name.
std::string proposed_typed_path(const FileDialogRequest& request, std::string_view home) {
    std::string text;
    if (request.start_folder())
        text = vorlinth_domain::lossy_utf8(request.start_folder()->native());
    else
        text = std::string(home);
    if (!text.empty() && !text.ends_with('/')) text.push_back('/');
    if (request.file_name()) text += *request.file_name();
    return text;
}

// For saving, the name without its extension is selected, so typing replaces only that. In
// "/home/u/report.txt" the name starts at 8 and the dot is at 14, which selects "report". Other
// kinds get a plain cursor at the end.
ui_toolkit::TextCursor typed_path_cursor(FileDialogKind kind, std::string_view text) {
    const std::size_t end = text.size();
    if (kind != FileDialogKind::SaveFile) return {end, end};
    const std::size_t slash = text.rfind('/');
    const std::size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    // A dot is one byte, so the stem ends on a character boundary; a name
    // that starts with its only dot is all stem.
    const std::size_t dot = text.rfind('.');
    // A dot at or before the start of the name belongs to a folder or to a name like ".profile",
    // so the whole name is selected.
    const std::size_t stem_end = dot == std::string_view::npos || dot <= name ? end : dot;
    return {name, stem_end};
}

void show_typed_path_dialog(ui_toolkit::Ui& ui) {
    TypedPathRequest* request = typed_path_requests(ui.ctx())->waiting();
    if (!request) return;
    const std::string home = typed_path_home();
    const bool saving = request->kind == FileDialogKind::SaveFile;
    // The order matters: the answer below is read by position, 0 for the submit button and 1 for
    // cancel.
    const std::vector<kestrune_ui_kit::dialog::DialogButton> buttons{
        {.label = vorlinth_i18n::translate_current(saving ? "저장" : "열기"),
         .kind = kestrune_ui_kit::ButtonKind::Primary,
         .role = kestrune_ui_kit::dialog::ButtonRole::Submit,
         .enabled = !resolve_typed_path(request->path, home).empty()},
        {.label = vorlinth_i18n::translate_current("취소"),
         .kind = kestrune_ui_kit::ButtonKind::Secondary,
         .role = kestrune_ui_kit::dialog::ButtonRole::Trailing}};
    const auto response = app_modal(ui, AppModal::TypedPath, request->title, {}, buttons,
                                    [&](ui_toolkit::Ui& body) { typed_path_dialog_body(body, *request); });
    // The body may have edited the path: read it again.
    const std::filesystem::path chosen = resolve_typed_path(request->path, home);
    // The answer has two levels: unset means still waiting, while set but empty means cancelled.
    // Submitting an empty path sets nothing, so the dialog stays open.
    if (response.chosen == 0u && !chosen.empty())
        request->answer = std::optional<std::filesystem::path>(chosen);
    else if (response.chosen == 1u || response.dismissed)
        request->answer = std::optional<std::filesystem::path>();
    // The caller polls its dialog in the next frame.
    if (request->answer) ui.request_repaint();
}

}  // namespace vorlinth_app_widgets
