#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/lists/list_model.hpp"
#include "kestrune_ui_kit/lists/table_view.hpp"

namespace kestrune_ui_kit {

// One entry of a directory listing as the file lists show it.
struct FileEntryRow {
    std::string name{};       // the row's label
    std::string path{};       // the row's key
    std::string sort_name{};  // name in full Unicode lower case
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch; 0 when unknown
    bool is_dir = false;
    bool hidden = false;
    bool is_file = false;
};

enum class EntryKind : std::uint8_t { File, Directory, Symlink, Other };

// A listing entry as the browser's listers report it.
struct ListingEntry {
    std::string name{};
    std::string path{};
    std::optional<std::uint32_t> modified{};
    std::uint64_t size = 0;
    bool hidden = false;
    EntryKind kind = EntryKind::File;
};

FileEntryRow file_entry_row(const ListingEntry& entry);

using FileListModel = ListModel<FileEntryRow>;
FileListModel make_file_list_model();

// The file table's columns: name, size, kind, modified.
std::vector<TableColumn> file_table_columns();
// The file table's style from the palette; `active` for the focused pane.
TableStyle file_table_style(const Palette& palette, bool active);

enum class FileSortKey : std::uint8_t { Name, Size, Kind, Modified };
// Column 0 name, 1 size, 2 kind, anything higher modified.
FileSortKey file_sort_key_of_column(std::size_t column);

// Hidden entries only when shown; then `sort_name` containing the filter
// text (already trimmed and lower-cased by the caller).
ListModel<FileEntryRow>::Filter file_filter(std::string filter_text, bool show_hidden);
// Directories first whatever the direction, then by the key.
ListModel<FileEntryRow>::Comparator file_comparator(FileSortKey key, bool ascending);

// Size text: bytes under 1 KiB, else one truncated decimal of KiB, MiB or GiB.
std::string format_byte_size(std::uint64_t bytes);
// "폴더" for a directory, an extension of 1 to 8 bytes lower-cased, else
// "파일".
std::string sftp_entry_kind_label(bool is_dir, std::string_view name);
// The text of a cell; the modified time in local time as "%Y-%m-%d %H:%M".
std::string file_cell_text(const FileEntryRow& row, std::size_t column);

// One line of cell text, vertically centred on `centre_y`: left-aligned
// from `x` or right-aligned to the cell's right edge, cut with "…".
void paint_cell_text(ui_toolkit::Ui& ui, Rect cell, std::string_view text, float x, float centre_y, float size,
                     Color color, bool right_aligned);

// Paints file rows' cells: icon and name, size, kind, modified.
class FileRowSource : public RowSource {
public:
    FileRowSource(const FileListModel& model, Palette palette) : model_(model), palette_(palette) {}
    std::string label(std::size_t item) const override { return model_.items[item].name; }
    void paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, Rect cell, const TableStyle& style,
                    const TableColumn& spec, CellState state) const override;
    float measure(ui_toolkit::Ui& ui, std::size_t item, std::size_t column) const override;

private:
    const FileListModel& model_;
    Palette palette_;
};

}  // namespace kestrune_ui_kit
