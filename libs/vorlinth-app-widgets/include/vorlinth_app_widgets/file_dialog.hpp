#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/context.hpp"

namespace vorlinth_app_widgets {

enum class FileDialogKind { OpenFile, SaveFile, PickFolder };

// A named list of extensions without their dot ("csv", "json", "*").
struct FileDialogFilter {
    std::string name;
    std::vector<std::string> extensions;

    friend bool operator==(const FileDialogFilter&, const FileDialogFilter&) = default;
};

class FileDialog;
struct FileDialogOptions;

// What one open, save or folder dialog asks for. Titles and filter names are
// given already translated (the menu item's text). Built by chaining, started
// with `to_native`, and the handle polled each frame:
//   state.export_dialog = FileDialogRequest::save(translate(lang, "호스트 내보내기…"))
//                             .filter("CSV", {"csv"})
//                             .start_at("Vorlinth-hosts.csv")
//                             .to_native(FileDialogOptions::waking(ctx));
//   ...every frame:
//   if (auto answer = state.export_dialog->poll()) {
//       if (answer->path) export_hosts(*answer->path);  // none: cancelled, do nothing
//       state.export_dialog.reset();
//   }
class FileDialogRequest {
public:
    // The label loses every trailing "…" (the menu's "more to ask" mark);
    // three ASCII dots are part of the text and stay.
    static FileDialogRequest open(std::string_view label);
    static FileDialogRequest save(std::string_view label);
    static FileDialogRequest pick_folder(std::string_view label);

    FileDialogRequest filter(std::string name, std::vector<std::string> extensions) &&;
    // An existing folder becomes the start folder. Any other path starts in
    // its parent when that is an existing folder, and a save dialog proposes
    // its last component as the file name. An empty path changes nothing.
    FileDialogRequest start_at(const std::filesystem::path& proposed) &&;

    // Starts the system's dialog out of process and returns at once; the
    // caller keeps the handle (in its state) and polls it every frame.
    // Where no system dialog can be shown, the options' window asks for the
    // path instead, and the handle answers with what was typed there.
    FileDialog to_native() &&;
    FileDialog to_native(FileDialogOptions options) &&;

    FileDialogKind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    const std::vector<FileDialogFilter>& filters() const { return filters_; }
    const std::optional<std::filesystem::path>& start_folder() const { return start_folder_; }
    const std::optional<std::string>& file_name() const { return file_name_; }

private:
    FileDialogRequest(FileDialogKind kind, std::string_view label);

    FileDialogKind kind_;
    std::string title_;
    std::vector<FileDialogFilter> filters_;
    std::optional<std::filesystem::path> start_folder_;
    std::optional<std::string> file_name_;
};

class TypedPathRequests;

struct FileDialogOptions {
    // Called once the dialog has an answer, possibly from another thread,
    // so that an idle window draws a frame and polls. What it calls must
    // outlive the dialog.
    std::function<void()> wake;
    // The D-Bus bus that has the desktop portal; empty: the session bus.
    std::string portal_bus_address;
    // The program run when the portal cannot show the dialog, looked up on
    // PATH when it has no slash.
    std::string zenity = "zenity";
    // Where the path is asked for in the program's own window when neither
    // the portal nor zenity can show a dialog (`typed_path_dialog.hpp`);
    // none: the answer then says that no dialog could be shown.
    std::shared_ptr<TypedPathRequests> typed_paths{};

    // The options of a dialog that `ctx`'s windows asked for: an answer
    // wakes them (once they are gone, nothing), and where no system dialog
    // can be shown they ask for the path themselves.
    static FileDialogOptions waking(ui_toolkit::Context& ctx);
};

// The answer of a dialog once it is closed: the chosen path, or none when
// the user cancelled or no dialog could be shown; `unavailable` tells the
// last apart (neither the desktop portal nor zenity could show one, and the
// options named no window to ask in), so that the caller can say so instead
// of doing nothing.
struct FileDialogAnswer {
    std::optional<std::filesystem::path> path;
    bool unavailable = false;
};

// What is said when no system dialog can be shown: what is missing, and
// that the path is to be typed instead; in the current language.
std::string file_dialog_unavailable_text();

class FileDialogBackend;

// One running native dialog. Polling never blocks; dropping it while the
// dialog is still open closes the dialog.
class FileDialog {
public:
    explicit FileDialog(std::unique_ptr<FileDialogBackend> backend);
    FileDialog(FileDialog&&) noexcept;
    FileDialog& operator=(FileDialog&&) noexcept;
    ~FileDialog();

    // None while the dialog is open; then its answer, every time asked.
    std::optional<FileDialogAnswer> poll();

private:
    std::unique_ptr<FileDialogBackend> backend_;
    std::optional<FileDialogAnswer> answer_;
};

}  // namespace vorlinth_app_widgets
