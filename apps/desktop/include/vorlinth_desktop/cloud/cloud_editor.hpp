#pragma once

#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/cloud/cloud_page_state.hpp"

// The cloud connection editor: opening it, its form, and what its buttons do.
namespace vorlinth_desktop {

// Opens the editor for the connection of `id`, or for a new one; drops any
// preview and replaces an open editor.
void open_cloud_editor(DesktopApp& app, std::optional<vorlinth_domain::Uuid> id);

// Switches the working copy's provider: the user name follows when it was
// the old provider's default, the credential becomes the provider's first
// kind, all regions clears and the status empties. The same provider again
// changes nothing.
void choose_cloud_provider(CloudEditor& editor, vorlinth_cloud::CloudProvider provider);

// Which of the form's buttons was pressed.
enum class CloudEditorButton : std::uint8_t { None, SaveAndSync, Test, Cancel };

// The form into the region, `width` wide; `job_running` disables saving
// and testing and shows the checking line.
CloudEditorButton cloud_editor_body(ui_toolkit::Ui& ui, CloudEditor& editor, float width, bool job_running);

// Saves the working copy (checks, the secret into the store, the list into
// the file) and starts a sync (closing the editor) or a test. False when a
// check or the store refused: the status says why and nothing was saved.
bool save_cloud_editor(DesktopApp& app, bool test);
// Closes the editor without saving; a running job is asked to stop.
void cancel_cloud_editor(DesktopApp& app);

// A heading of the form and the preview: the title in 13 points and a
// hairline from 8 points right of it to the row's end.
void section_heading(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color line);

}  // namespace vorlinth_desktop
