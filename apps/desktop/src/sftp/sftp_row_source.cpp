// The kit paints the kind column in Korean; the panes translate the two
// words it uses when they draw and measure the cell.
#include "vorlinth_desktop/sftp/sftp_row_source.hpp"

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {
// Counted from zero. The sort mapping of the page uses the same order: Name 0, Size 1, Kind 2,
// Modified 3.
constexpr std::size_t kSftpRowSourceKindColumn = 2;
}  // namespace

// paint_cell and measure both take their word from here, so the measured width belongs to the text
// that is drawn. Only the two exact words are translated; a label of any other kind passes through
// as it came.
std::string sftp_kind_text(const kestrune_ui_kit::FileEntryRow& row) {
    std::string text = kestrune_ui_kit::sftp_entry_kind_label(row.is_dir, row.name);
    if (text == "폴더" || text == "파일") return vorlinth_i18n::translate_current(text);
    return text;
}

void SftpRowSource::paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, kestrune_ui_kit::Rect cell,
                               const kestrune_ui_kit::TableStyle& style, const kestrune_ui_kit::TableColumn& spec,
                               kestrune_ui_kit::CellState state) const {
    // The base class paints the other columns; only the kind cell needs the translated word.
    if (column != kSftpRowSourceKindColumn) {
        FileRowSource::paint_cell(ui, item, column, cell, style, spec, state);
        return;
    }
    kestrune_ui_kit::paint_cell_text(ui, cell, sftp_kind_text(model_.items[item]), cell.min.x + spec.inset,
                                     cell.center().y, 12, palette_.text_muted,
                                     spec.align == ui_toolkit::TextAlign::Right);
}

float SftpRowSource::measure(ui_toolkit::Ui& ui, std::size_t item, std::size_t column) const {
    if (column != kSftpRowSourceKindColumn) return FileRowSource::measure(ui, item, column);
    // The size, 12, has to stay the one paint_cell draws with, or a column fitted to this width
    // would not fit its text.
    return 6 + ui.layout(ui_toolkit::TextJob::simple(sftp_kind_text(model_.items[item]), {.size = 12}))->size.x;
}

}  // namespace vorlinth_desktop
