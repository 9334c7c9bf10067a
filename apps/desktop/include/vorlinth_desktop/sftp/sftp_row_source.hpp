#pragma once

#include <string>

#include "kestrune_ui_kit/lists/file_rows.hpp"

// The panes' rows: the kit's file cells, with the kind column's words
// "폴더" and "파일" in the UI language (extensions stay as they are).
namespace vorlinth_desktop {

// The kind cell's text as a pane shows it.
std::string sftp_kind_text(const kestrune_ui_kit::FileEntryRow& row);

class SftpRowSource : public kestrune_ui_kit::FileRowSource {
public:
    SftpRowSource(const kestrune_ui_kit::FileListModel& model, kestrune_ui_kit::Palette palette)
        : FileRowSource(model, palette), model_(model), palette_(palette) {}
    void paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, kestrune_ui_kit::Rect cell,
                    const kestrune_ui_kit::TableStyle& style, const kestrune_ui_kit::TableColumn& spec,
                    kestrune_ui_kit::CellState state) const override;
    float measure(ui_toolkit::Ui& ui, std::size_t item, std::size_t column) const override;

private:
    const kestrune_ui_kit::FileListModel& model_;
    kestrune_ui_kit::Palette palette_;
};

}  // namespace vorlinth_desktop
