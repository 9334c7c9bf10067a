#pragma once
// Where neither the desktop portal nor zenity can show a file dialog, the
// request is put to the person in the program's own window: a dialog with
// the request's title, a line saying why, a field for the path, and "열기"
// (or "저장") beside "취소". A file dialog started with options from
// `FileDialogOptions::waking(ctx)` falls back to it by itself; its caller
// polls the `FileDialog` as before and gets the typed path as its answer.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_app_widgets {

// One request waiting for its path to be typed.
struct TypedPathRequest {
    FileDialogKind kind = FileDialogKind::OpenFile;
    std::string title;
    // The field's text; at first the request's proposed path.
    std::string path;
    // Set once answered: the path, or none when the person cancelled.
    std::optional<std::optional<std::filesystem::path>> answer;
    // The field's cursor was put where the person goes on typing: after the
    // folder, or over the proposed name's stem of a save dialog.
    bool cursor_placed = false;
};

// The requests of one GUI context's windows, oldest first. Each is held by
// the file dialog that asked; one whose dialog was dropped is forgotten.
// Used on the drawing thread only.
class TypedPathRequests {
public:
    std::shared_ptr<TypedPathRequest> ask(const FileDialogRequest& request);
    // The oldest request still held and not answered yet.
    TypedPathRequest* waiting() const;

private:
    std::vector<std::weak_ptr<TypedPathRequest>> requests_;
};

// The requests of `ctx` (kept in its memory, so they go with it).
std::shared_ptr<TypedPathRequests> typed_path_requests(ui_toolkit::Context& ctx);

// The field's first text: the request's start folder (else the home folder,
// `home`) and its proposed file name; a folder alone ends with "/", for the
// name to be typed after it.
std::string proposed_typed_path(const FileDialogRequest& request, std::string_view home);

// Where the field's cursor goes once it has the focus: the end of the text,
// or, in a save dialog, a selection over the proposed name's stem, so that
// what is typed replaces it (byte offsets).
ui_toolkit::TextCursor typed_path_cursor(FileDialogKind kind, std::string_view text);

// One frame of the dialog of the oldest request waiting in the window's
// context; nothing when none waits. Its field has the focus; Enter takes the
// path once one is typed, Esc and "취소" cancel.
void show_typed_path_dialog(ui_toolkit::Ui& ui);

}  // namespace vorlinth_app_widgets
