// A pane's file list: the kit's model does the sorting, filtering and
// cursor upkeep; this keeps which folder and which view it holds, so an
// unchanged frame costs one comparison.
#include "vorlinth_desktop/sftp/sftp_file_list.hpp"

#include <algorithm>

#include "kestrune_ui_kit/text/text_case.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace {

kestrune_ui_kit::FileSortKey file_list_sort_key(SftpSortColumn column) {
    switch (column) {
        case SftpSortColumn::Modified:
            return kestrune_ui_kit::FileSortKey::Modified;
        case SftpSortColumn::Size:
            return kestrune_ui_kit::FileSortKey::Size;
        case SftpSortColumn::Kind:
            return kestrune_ui_kit::FileSortKey::Kind;
        case SftpSortColumn::Name:
        default:
            return kestrune_ui_kit::FileSortKey::Name;
    }
}

}  // namespace

SftpEntry sftp_entry_from_remote(const vorlinth_sftp::RemoteEntry& entry) {
    using vorlinth_sftp::RemoteEntryKind;
    const auto kind = entry.kind == RemoteEntryKind::Directory ? kestrune_ui_kit::EntryKind::Directory
                      : entry.kind == RemoteEntryKind::File    ? kestrune_ui_kit::EntryKind::File
                      : entry.kind == RemoteEntryKind::Symlink ? kestrune_ui_kit::EntryKind::Symlink
                                                               : kestrune_ui_kit::EntryKind::Other;
    // A size the server did not give becomes 0, so such a file adds nothing to the byte total in
    // counts.
    return kestrune_ui_kit::file_entry_row({.name = entry.name,
                                            .path = entry.path,
                                            .modified = entry.attributes.mtime,
                                            .size = entry.attributes.size.value_or(0),
                                            .hidden = entry.hidden,
                                            .kind = kind});
}

SftpFileList::SftpFileList() : model(kestrune_ui_kit::make_file_list_model()) {}

// A listing of another folder, or the first one, drops the selection; the same folder listed again
// keeps it through the refresh. The paths are compared before listing_path takes the new one.
void SftpFileList::set_entries(std::string path, std::vector<SftpEntry> entries) {
    if (!listing_path || *listing_path != path) clear_selection();
    // Noted before the refresh, which may move the cursor. If no row had it, cursor and anchor are
    // cleared afterwards, so a new listing does not bring one up by itself.
    const bool cursor_was_shown = model.cursor && *model.cursor < model.row_count();
    model.refresh(std::move(entries), kestrune_ui_kit::restore::Keep{});
    if (!cursor_was_shown) {
        model.cursor.reset();
        model.anchor.reset();
    }
    listing_path = std::move(path);
    ++generation;
}

void SftpFileList::set_view(std::string_view query, bool show_hidden, SftpSortColumn column, bool ascending) {
    // The query is normalised before the comparison, so " Log " and "log" are the same view and
    // cause no work.
    SftpViewSettings next{.query = kestrune_ui_kit::lower_text(vorlinth_domain::trim_ws(query)),
                          .show_hidden = show_hidden,
                          .column = column,
                          .ascending = ascending};
    if (view && *view == next) return;
    auto filter = kestrune_ui_kit::file_filter(next.query, show_hidden);
    // With column and direction unchanged only the filter is replaced, which spares a new sort
    // while the user types a query.
    if (view && view->column == column && view->ascending == ascending)
        model.set_filter(std::move(filter));
    else
        model.set_filter_and_sort(std::move(filter), kestrune_ui_kit::file_comparator(file_list_sort_key(column), ascending));
    view = std::move(next);
    ++generation;
}

// A key that is not in the list leaves nothing selected, rather than the previous selection.
void SftpFileList::select_key(std::string_view key) {
    if (!model.select_key(key)) model.selected.clear();
}

void SftpFileList::clear_selection() {
    model.clear_selection();
    model.rename.reset();
}

// One selected entry is returned in primary alone; two or more also fill all, in the order of the
// items. The entry under the cursor is primary if it is selected. With three selected and the
// cursor on a fourth, primary is the first of the three.
SftpSelection SftpFileList::selection() const {
    SftpSelection out;
    if (model.selected.empty()) return out;
    const auto cursor_item = model.cursor ? model.item_of_row(*model.cursor) : std::nullopt;
    const SftpEntry* cursor_entry = cursor_item ? &model.items[*cursor_item] : nullptr;
    const bool cursor_selected = cursor_entry && model.selected.contains(cursor_entry->path);
    if (model.selected.size() == 1 && cursor_selected) {
        out.primary = *cursor_entry;
        return out;
    }
    for (const auto& entry : model.items)
        if (model.selected.contains(entry.path)) out.all.push_back(entry);
    if (cursor_selected)
        out.primary = *cursor_entry;
    else if (!out.all.empty())
        out.primary = out.all.front();
    // Callers read an empty all as a sign to look at primary, so a single match must not stay in
    // it.
    if (out.all.size() < 2) out.all.clear();
    return out;
}

// The result is cached per generation, so a change to the model has to raise generation or drop
// the cache, or old numbers are returned.
SftpListCounts SftpFileList::counts() const {
    if (counts_cache_ && counts_cache_->first == generation) return counts_cache_->second;
    ++counts_computed_;
    SftpListCounts counts{.visible = model.row_count(), .total = model.items.size()};
    for (const auto& entry : model.items)
        counts.hidden += entry.hidden ? 1 : 0;
    // Bytes cover only the rows that pass the filter, without folders, whereas the hidden count
    // above covers all items. Two shown files of 100 and 50 bytes beside a folder give 150.
    for (const std::size_t item : model.order)
        if (item < model.items.size() && !model.items[item].is_dir) counts.bytes += model.items[item].size;
    counts_cache_.emplace(generation, counts);
    return counts;
}

// Folders are left out, so a selection of folders alone gives an empty list; selected_folder_count
// tells how many were skipped.
std::vector<std::string> selected_file_paths(const SftpFileList& list) {
    const SftpSelection selection = list.selection();
    std::vector<std::string> paths;
    if (selection.all.empty()) {
        if (selection.primary && !selection.primary->is_dir) paths.push_back(selection.primary->path);
        return paths;
    }
    for (const auto& entry : selection.all)
        if (!entry.is_dir) paths.push_back(entry.path);
    return paths;
}

std::size_t selected_folder_count(const SftpFileList& list) {
    const SftpSelection selection = list.selection();
    if (selection.all.empty()) return selection.primary && selection.primary->is_dir ? 1 : 0;
    return static_cast<std::size_t>(std::ranges::count_if(selection.all, &SftpEntry::is_dir));
}

std::string sftp_counts_line(const SftpListCounts& counts, bool show_hidden) {
    const auto language = vorlinth_i18n::current_language();
    const std::string size = kestrune_ui_kit::format_byte_size(counts.bytes);
    // The hidden count is mentioned only when entries are really being held back. The size then
    // moves from placeholder {2} to {3}.
    if (show_hidden || counts.hidden == 0)
        return vorlinth_i18n::translate_fmt(language, "{0}개 표시 / {1}개 전체 · {2}", counts.visible, counts.total,
                                            size);
    return vorlinth_i18n::translate_fmt(language, "{0}개 표시 / {1}개 전체 · 숨김 {2}개 · {3}", counts.visible,
                                        counts.total, counts.hidden, size);
}

// The cache is dropped by hand because generation is not raised here, and counts would otherwise
// return the old totals. The listing path and the view are left alone; mark_sftp_connection_lost
// resets the path itself.
void reset_remote_listing(SftpFileList& list) {
    list.model.items.clear();
    list.model.order.clear();
    list.model.selected.clear();
    list.model.cursor.reset();
    list.model.anchor.reset();
    list.model.rename.reset();
    list.counts_cache_.reset();
}

}  // namespace vorlinth_desktop
