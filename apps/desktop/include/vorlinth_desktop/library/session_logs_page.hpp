#pragma once
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

// The session logs screen: the recorded sessions with the recording switch,
// a host filter, a bookmark filter and the sort by date; each row opens its
// log, bookmarks it or deletes it in two steps.
namespace vorlinth_desktop {

class DesktopApp;

// What the rows of one frame asked for; all empty at the frame's start.
struct SessionLogListOutcome {
    // None: the armed row stays; else its new id (none: disarmed).
    std::optional<std::optional<std::string>> armed_change;
    std::optional<vorlinth_domain::Uuid> delete_request;
    struct Bookmark {
        vorlinth_domain::Uuid id;
        bool bookmarked = false;
        std::string comment;
    };
    std::optional<Bookmark> bookmark_request;
    std::optional<vorlinth_domain::SessionLog> open_request;
};

// The page's sort and filter values, which the list bar writes at once.
struct SessionLogListValues {
    bool* newest_first = nullptr;
    std::optional<vorlinth_domain::Uuid>* host_filter = nullptr;
    bool* bookmarked_only = nullptr;
};

// The list frame's content: the 36-point bar (date sort, host filter,
// bookmark filter), then the rows in a scroll area or the no-match text.
void session_log_list(ui_toolkit::Ui& ui, const SessionLogListValues& values, const kestrune_ui_kit::Palette& palette,
                      std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts,
                      std::span<const vorlinth_domain::SessionLog> view, float row_height,
                      const std::optional<std::string>& armed, SessionLogListOutcome& outcome);

// The rows, one per log of the view.
void session_log_rows(ui_toolkit::Ui& ui, std::span<const vorlinth_domain::SessionLog> view, float row_height,
                      const kestrune_ui_kit::Palette& palette, const std::optional<std::string>& armed,
                      SessionLogListOutcome& outcome);

// Takes in the open sessions' pending output, then turns recording on or
// off through the data file: the cached settings take
// the stored ones, off empties the open sessions' recordings so far, and the
// status message says which. A failure leaves the cached settings.
void set_session_recording(DesktopApp& app, bool on);

// The outcome of one frame: armed change, delete (then disarmed), bookmark
// (keeping the comment), open (the viewer with the comment buffer set).
void apply_session_log_outcome(DesktopApp& app, const SessionLogListOutcome& outcome);

// One frame of the page.
void session_logs_page(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
