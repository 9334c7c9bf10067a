/*
 * Turns a request for a path into a dialog that is polled once per frame and never waited for. A
 * request is built by chaining calls on a temporary, then to_native moves it into a backend that
 * tries the desktop portal, zenity and a question in the window, in that order. Each step is taken
 * only when the one before reports itself unavailable; a cancel is an answer and ends the search.
 * FileDialog keeps the final answer, so polling after the end is harmless.
 */
#include "vorlinth_app_widgets/file_dialog.hpp"

#include <system_error>
#include <utility>

#include "file_dialog_backend.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

constexpr std::string_view kMenuEllipsis = "\u2026";

// Menu labels end in an ellipsis that a window title should not have. Every trailing U+2026 is
// removed as a whole UTF-8 sequence; three plain dots are kept.
std::string dialog_title_of(std::string_view label) {
    while (label.ends_with(kMenuEllipsis))
        label.remove_suffix(kMenuEllipsis.size());
    return std::string(label);
}

// The error_code overload makes a missing or unreadable path count as "no folder" instead of
// throwing.
bool is_existing_folder(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// The portal first; zenity when the portal cannot show the dialog; the
// path asked for in the window when neither can; none when there is no
// window to ask in either.
class FallbackFileDialog final : public FileDialogBackend {
public:
    FallbackFileDialog(FileDialogRequest request, FileDialogOptions options)
        : request_(std::move(request)), options_(std::move(options)) {
        current_ = start_portal_file_dialog(request_, options_);
        // Where no portal can be asked, zenity starts now rather than a
        // frame later, and so does the window's question where zenity
        // cannot start either.
        if (auto outcome = current_->poll(); outcome && outcome->unavailable) {
            start_zenity();
            // If there is no window to ask in, the unavailable backend stays in place and the next
            // poll reports that nothing was shown.
            if (auto shown = current_->poll(); shown && shown->unavailable) ask_in_window();
        }
    }

    // Calls itself again after moving to the next way, so the caller gets that one's state in the
    // same frame. The depth is bounded: zenity is started once, and after it comes either the
    // typed question or a return.
    std::optional<FileDialogOutcome> poll() override {
        if (typed_) {
            if (!typed_->answer) return std::nullopt;
            return FileDialogOutcome::answered(*typed_->answer);
        }
        // Reached with no backend once every way has failed; each further poll then gives the same
        // result.
        if (!current_) return FileDialogOutcome::not_shown();
        auto outcome = current_->poll();
        if (!outcome || !outcome->unavailable) return outcome;
        if (tried_zenity_) {
            current_.reset();
            if (!ask_in_window()) return FileDialogOutcome::not_shown();
            return poll();
        }
        start_zenity();
        return poll();
    }

private:
    void start_zenity() {
        tried_zenity_ = true;
        current_ = start_zenity_file_dialog(request_, options_);
    }

    // False when the options name no window to ask in.
    bool ask_in_window() {
        if (!options_.typed_paths) return false;
        // The failed backend goes before the question is asked. From here on poll looks only at
        // typed_.
        current_.reset();
        typed_ = options_.typed_paths->ask(request_);
        if (options_.wake) options_.wake();
        return true;
    }

    FileDialogRequest request_;
    FileDialogOptions options_;
    std::unique_ptr<FileDialogBackend> current_;
    bool tried_zenity_ = false;
    // Held while the window asks; dropping the dialog drops the question.
    std::shared_ptr<TypedPathRequest> typed_;
};

}  // namespace

std::string file_dialog_unavailable_text() {
    return vorlinth_i18n::translate_current(
        "파일 선택 창을 열 수 없습니다: 데스크톱 포털(xdg-desktop-portal)도 zenity 도 없습니다. 경로를 직접 "
        "입력하세요.");
}

FileDialogOptions FileDialogOptions::waking(ui_toolkit::Context& ctx) {
    FileDialogOptions options;
    // The callback locks its handle on each use and does nothing when the lock fails, so a late
    // wake does not depend on the context still being there.
    options.wake = [repaint = ctx.repaint_handle()] {
        if (const auto signal = repaint.lock()) signal->request();
    };
    options.typed_paths = typed_path_requests(ctx);
    return options;
}

FileDialogRequest::FileDialogRequest(FileDialogKind kind, std::string_view label)
    : kind_(kind), title_(dialog_title_of(label)) {}

FileDialogRequest FileDialogRequest::open(std::string_view label) {
    return FileDialogRequest(FileDialogKind::OpenFile, label);
}

FileDialogRequest FileDialogRequest::save(std::string_view label) {
    return FileDialogRequest(FileDialogKind::SaveFile, label);
}

FileDialogRequest FileDialogRequest::pick_folder(std::string_view label) {
    return FileDialogRequest(FileDialogKind::PickFolder, label);
}

// Callable on a temporary only, like start_at: the request is moved out and returned, which lets
// the calls be chained.
FileDialogRequest FileDialogRequest::filter(std::string name, std::vector<std::string> extensions) && {
    filters_.push_back({std::move(name), std::move(extensions)});
    return std::move(*this);
}

// An existing folder becomes the start folder with no file name. Otherwise the parent is used if
// it exists, and a save dialog also takes the last part as the proposed name: "/data/a.txt" with
// an existing "/data" gives that folder and "a.txt". An empty path changes nothing.
FileDialogRequest FileDialogRequest::start_at(const std::filesystem::path& proposed) && {
    if (proposed.empty()) return std::move(*this);
    if (is_existing_folder(proposed)) {
        start_folder_ = proposed;
        return std::move(*this);
    }
    const auto parent = proposed.parent_path();
    if (!parent.empty() && is_existing_folder(parent)) start_folder_ = parent;
    if (kind_ == FileDialogKind::SaveFile && proposed.has_filename()) {
        // A name that is not valid UTF-8 is shown with replacement characters.
        file_name_ = vorlinth_domain::lossy_utf8(proposed.filename().native());
    }
    return std::move(*this);
}

FileDialog FileDialogRequest::to_native() && {
    return std::move(*this).to_native(FileDialogOptions{});
}

FileDialog FileDialogRequest::to_native(FileDialogOptions options) && {
    return FileDialog(std::make_unique<FallbackFileDialog>(std::move(*this), std::move(options)));
}

FileDialog::FileDialog(std::unique_ptr<FileDialogBackend> backend) : backend_(std::move(backend)) {}
FileDialog::FileDialog(FileDialog&&) noexcept = default;
FileDialog& FileDialog::operator=(FileDialog&&) noexcept = default;
FileDialog::~FileDialog() = default;

// None means the dialog is still open. A cancel gives an answer without a path, and a dialog that
// could not be shown sets unavailable, so callers have to look at both.
std::optional<FileDialogAnswer> FileDialog::poll() {
    if (answer_ || !backend_) return answer_;
    auto outcome = backend_->poll();
    if (!outcome) return std::nullopt;
    answer_ = FileDialogAnswer{.path = outcome->unavailable ? std::nullopt : std::move(outcome->path),
                               .unavailable = outcome->unavailable};
    // The dialog is closed; what showed it goes now.
    backend_.reset();
    return answer_;
}

}  // namespace vorlinth_app_widgets
