#pragma once

#include <cstdint>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The steps of a frame, in the order an unlocked frame runs them (the
// locked frame runs `Intake`, `LockScreen` and the four polls that go on
// while locked). The dialogs come last, each only while it is open.
enum class FrameStep : std::uint8_t {
    Intake,
    LockScreen,
    DeferredSync,
    Overlays,
    CloudInventory,
    SyncJob,
    DataFileWatch,
    StartupRequests,
    SessionLifecycle,
    TriggerEngine,
    MonitoringSamples,
    RemoteOs,
    AutoReconnects,
    PruneSelection,
    SftpEvents,
    SerialPoll,
    UpdateCheck,
    Announcements,
    SftpFocus,
    Keyboard,
    AutoPlacement,
    CommandPalette,
    WindowOutput,
    FullscreenWorkspace,
    PanelLayout,
    PendingClose,
    // Dialogs, in drawing order.
    HostEditorDialog,
    GroupEditorDialog,
    LogViewerDialog,
    KnownHostsImportDialog,
    HostExchangeDialog,
    SftpRenameDeleteDialogs,
    SessionConfirmDialogs,
    SceneMarketDialog,
    ConnectionPromptDialogs,
    HostDeleteDialog,
    SnippetEditorDialog,
    ForwardEditorDialog,
    CredentialDialogs,
    SettingsWindow,
    // Above every other dialog, since any of them may have asked.
    TypedPathDialog,
    EndOfFrame,
};

std::string_view frame_step_name(FrameStep step);

// What runs at each step. The frame (`DesktopApp::update`) decides which
// steps run and in which order; this decides what they do.
class FrameSteps {
public:
    virtual ~FrameSteps() = default;
    // Runs one step; true when the step left work for another frame (the
    // session lifecycle poll stopped at its budget).
    virtual bool run(FrameStep step, DesktopApp& app, ui_toolkit::Ui& ui);
    // Whether a dialog step's dialog is open this frame.
    virtual bool dialog_open(FrameStep dialog, const DesktopApp& app) const;
};

}  // namespace vorlinth_desktop
