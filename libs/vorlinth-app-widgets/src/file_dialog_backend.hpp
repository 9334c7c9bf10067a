#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_app_widgets {

// How a dialog ended: with an answer (a path, or none on cancel), or without
// having been shown at all, so that the next way of showing one can try.
struct FileDialogOutcome {
    bool unavailable = false;
    std::optional<std::filesystem::path> path;

    static FileDialogOutcome not_shown() { return {true, std::nullopt}; }
    static FileDialogOutcome answered(std::optional<std::filesystem::path> chosen) {
        return {false, std::move(chosen)};
    }
};

// One way of showing a native dialog, started when it is made. Dropping it
// while the dialog is open closes the dialog.
class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    // None while the dialog is open; never blocks.
    virtual std::optional<FileDialogOutcome> poll() = 0;
};

// A way that cannot show a dialog here.
class UnavailableFileDialog final : public FileDialogBackend {
public:
    std::optional<FileDialogOutcome> poll() override { return FileDialogOutcome::not_shown(); }
};

// The desktop portal's file chooser over D-Bus.
std::unique_ptr<FileDialogBackend> start_portal_file_dialog(const FileDialogRequest& request,
                                                            const FileDialogOptions& options);
// zenity as a child process.
std::unique_ptr<FileDialogBackend> start_zenity_file_dialog(const FileDialogRequest& request,
                                                            const FileDialogOptions& options);

}  // namespace vorlinth_app_widgets
