// A pane's file list: sort order, filter, counts and their line, the size
// and kind texts, and the selection across refreshes and queries.
#include "vorlinth_desktop/sftp/sftp_file_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorlinth_desktop {
namespace {

// The tests drive an SftpFileList in memory, with no session or file system behind it. Entries are
// built as remote ones under /d and converted by sftp_entry_from_remote, then given to a list
// through set_view and set_entries. What the list shows is read back row by row, or checked
// through its counts and its selection. The selection is a set of paths, so a key in these tests
// is "/d/" followed by the name. The size and kind texts come from free functions and need no
// list.
SftpEntry file_list_entry(std::string name, bool dir = false, std::uint64_t size = 0, bool hidden = false) {
    vorlinth_sftp::RemoteEntry remote{.name = name, .path = "/d/" + name, .attributes = {}, .hidden = hidden,
                                      .kind = dir ? vorlinth_sftp::RemoteEntryKind::Directory
                                                  : vorlinth_sftp::RemoteEntryKind::File};
    // Folders carry a size too, which lets the tests show that it orders folders but is left out
    // of the byte count.
    remote.attributes.size = size;
    return sftp_entry_from_remote(remote);
}

std::vector<std::string> file_list_names(const SftpFileList& list) {
    std::vector<std::string> names;
    // Rows are positions in the shown order, while items is indexed by what item_of_row returns.
    // The result is dereferenced unchecked because row stays below row_count().
    for (std::size_t row = 0; row < list.model.row_count(); ++row)
        names.push_back(list.model.items[*list.model.item_of_row(row)].name);
    return names;
}

// The direction turns the order within the folders and within the files, but never puts a file
// above a folder.
TEST(SftpFileList, SortsFoldersFirstInBothDirectionsAndKeepsEqualsInOrder) {
    struct Case {
        SftpSortColumn column;
        bool ascending;
        std::vector<SftpEntry> entries;
        std::vector<std::string> shown;
    };
    // In the Kind case md sorts before txt, so b.md leads although a.txt comes first by name. The
    // two txt files then go by name: z.txt was given first but is shown last.
    const std::vector<Case> cases = {
        // Descending size: folders still first, ordered among themselves by size.
        {SftpSortColumn::Size,
         false,
         {file_list_entry("small", false, 1), file_list_entry("d5", true, 5), file_list_entry("big", false, 90),
          file_list_entry("d9", true, 9)},
         {"d9", "d5", "big", "small"}},
        {SftpSortColumn::Size,
         true,
         {file_list_entry("big", false, 90), file_list_entry("d9", true, 9), file_list_entry("small", false, 1),
          file_list_entry("d5", true, 5)},
         {"d5", "d9", "small", "big"}},
        // Case does not order names.
        {SftpSortColumn::Name, true, {file_list_entry("B.txt"), file_list_entry("a.txt")}, {"a.txt", "B.txt"}},
        {SftpSortColumn::Name, false, {file_list_entry("a.txt"), file_list_entry("B.txt")}, {"B.txt", "a.txt"}},
        // Names equal once lower-cased keep the order they came in.
        {SftpSortColumn::Name, true, {file_list_entry("a"), file_list_entry("A")}, {"a", "A"}},
        {SftpSortColumn::Name, true, {file_list_entry("A"), file_list_entry("a")}, {"A", "a"}},
        {SftpSortColumn::Kind,
         true,
         {file_list_entry("z.txt"), file_list_entry("b.md"), file_list_entry("a.txt")},
         {"b.md", "a.txt", "z.txt"}},
    };
    for (const auto& c : cases) {
        SftpFileList list;
        // An empty query with hidden entries shown filters nothing out, so only the sort decides
        // the result. The view is set before the entries, so set_entries has to apply the sort
        // already in force.
        list.set_view("", true, c.column, c.ascending);
        list.set_entries("/d", c.entries);
        EXPECT_EQ(file_list_names(list), c.shown) << static_cast<int>(c.column) << " asc " << c.ascending;
    }
}

// The query matches anywhere in the name, so "rep" finds my_report. Lower-casing reaches beyond
// ASCII: "är" has to find Ärger. The expected order shows it as well, since my_report comes before
// Report.pdf, which plain byte order would reverse.
TEST(SftpFileList, QueryIsTrimmedAndLowerCasedAndHiddenEntriesStayHidden) {
    // query, show hidden, names shown
    const std::vector<std::tuple<std::string, bool, std::vector<std::string>>> cases = {
        {" Rep ", false, {"my_report", "Report.pdf"}},
        {" Rep ", true, {".report", "my_report", "Report.pdf"}},
        {"", false, {"my_report", "notes", "Report.pdf"}},
        {"ÄR", false, {}},
        {"är", true, {"Ärger"}},
    };
    for (const auto& [query, hidden, shown] : cases) {
        SftpFileList list;
        list.set_view(query, hidden, SftpSortColumn::Name, true);
        list.set_entries("/d", {file_list_entry("Report.pdf"), file_list_entry("my_report"), file_list_entry("notes"),
                                file_list_entry(".report", false, 0, true),
                                file_list_entry("Ärger", false, 0, true)});
        EXPECT_EQ(file_list_names(list), shown) << "'" << query << "' hidden " << hidden;
    }
}

TEST(SftpFileList, CountsLineNamesHiddenEntriesOnlyWhileTheyAreNotShown) {
    SftpFileList list;
    list.set_view("rep", false, SftpSortColumn::Name, true);
    list.set_entries("/d", {file_list_entry("report", false, 1536), file_list_entry("dir-rep", true, 4096),
                            file_list_entry(".rep", false, 100, true), file_list_entry(".cache", true, 0, true),
                            file_list_entry("other", false, 7)});
    const SftpListCounts counts = list.counts();
    // Visible are report and dir-rep. Hidden counts .rep and .cache, although .cache does not
    // match the query, and total takes in all five. The bytes are those of visible files only:
    // 1536 from report, without the folder's 4096, the hidden 100 or the filtered 7.
    EXPECT_EQ(counts, (SftpListCounts{.visible = 2, .total = 5, .hidden = 2, .bytes = 1536}));
    // The flag says whether hidden entries are shown. 1536 / 1024 gives the 1.5 KiB.
    EXPECT_EQ(sftp_counts_line(counts, false), "2개 표시 / 5개 전체 · 숨김 2개 · 1.5 KiB");
    EXPECT_EQ(sftp_counts_line(counts, true), "2개 표시 / 5개 전체 · 1.5 KiB");
    // With no hidden entries that part of the line is dropped even while they are not shown.
    EXPECT_EQ(sftp_counts_line({.visible = 3, .total = 3, .hidden = 0, .bytes = 0}, false), "3개 표시 / 3개 전체 · 0 B");

    // A folder's own size is not the size of what it holds, so two folders of 4096 still add up to
    // 0 B.
    SftpFileList folders;
    folders.set_view("", false, SftpSortColumn::Name, true);
    folders.set_entries("/d", {file_list_entry("a", true, 4096), file_list_entry("b", true, 4096)});
    EXPECT_EQ(sftp_counts_line(folders.counts(), false), "2개 표시 / 2개 전체 · 0 B");
}

TEST(SftpFileList, CountsAreComputedOncePerGeneration) {
    SftpFileList list;
    list.set_view("", false, SftpSortColumn::Name, true);
    list.set_entries("/d", {file_list_entry("a", false, 10)});
    (void)list.counts();
    (void)list.counts();
    // counts_computed() goes up when the counts are worked out, not when they are asked for, so
    // the second call must have used the stored result.
    EXPECT_EQ(list.counts_computed(), 1u);
    const auto generation = list.generation;
    list.set_view("  ", false, SftpSortColumn::Name, true);  // the same view once trimmed
    EXPECT_EQ(list.generation, generation);
    (void)list.counts();
    EXPECT_EQ(list.counts_computed(), 1u);
    // Showing hidden entries is part of the view. The change raises the generation by one, which
    // makes the stored counts stale.
    list.set_view("", true, SftpSortColumn::Name, true);
    EXPECT_EQ(list.generation, generation + 1);
    (void)list.counts();
    EXPECT_EQ(list.counts_computed(), 2u);
    // An emptied list does not report the counts it had.
    reset_remote_listing(list);
    EXPECT_EQ(list.counts(), SftpListCounts{});
}

TEST(SftpFileList, SizeAndKindTexts) {
    // The decimals are cut, not rounded: 1048575 / 1024 is 1023.999 and reads 1023.9 KiB, where
    // rounding would give 1024.0. GiB is the largest unit used, so 2^40 bytes read 1024.0 GiB.
    const std::vector<std::pair<std::uint64_t, std::string>> sizes = {
        {1023, "1023 B"},         {1024, "1.0 KiB"},          {1536, "1.5 KiB"},
        {1048575, "1023.9 KiB"}, {1ull << 30, "1.0 GiB"}, {1ull << 40, "1024.0 GiB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(kestrune_ui_kit::format_byte_size(bytes), text) << bytes;
    // The eight characters of parquet2 still pass as a kind, the nine of backup001 fall back to
    // the general file label. A leading dot starts no extension, and a dot at the end leaves an
    // empty one, so both get that label too.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"photo.jpeg", "jpeg"}, {"data.parquet2", "parquet2"}, {"data.backup001", "파일"},
        {".bashrc", "파일"},    {"notes.TXT", "txt"},          {"x.", "파일"},
    };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(kestrune_ui_kit::sftp_entry_kind_label(false, name), kind) << name;
    // The folder flag wins over whatever extension the name has.
    EXPECT_EQ(kestrune_ui_kit::sftp_entry_kind_label(true, "photo.jpeg"), "폴더");
}

TEST(SftpFileList, RefreshingTheSameFolderKeepsTheSelectionAnotherEmptiesIt) {
    SftpFileList list;
    list.set_view("", false, SftpSortColumn::Name, true);
    list.set_entries("/d", {file_list_entry("a"), file_list_entry("b"), file_list_entry("c")});
    list.model.selected = {"/d/a", "/d/c"};
    list.model.cursor = 2;
    // The same path makes this a refresh: /d/a is still listed and stays selected, /d/c is gone
    // and drops out.
    list.set_entries("/d", {file_list_entry("a"), file_list_entry("b")});
    EXPECT_EQ(list.model.selected, (std::unordered_set<std::string>{"/d/a"}));
    // The entry's own path is still /d/a, the very key that is selected. Only the changed listing
    // path can therefore empty the selection.
    list.set_entries("/e", {file_list_entry("a")});
    EXPECT_TRUE(list.model.selected.empty());
    EXPECT_FALSE(list.model.cursor);
    EXPECT_EQ(list.listing_path, "/e");
}

TEST(SftpFileList, SelectingAKeyTheFilterHidesEmptiesTheSelection) {
    SftpFileList list;
    list.set_view("", false, SftpSortColumn::Name, true);
    list.set_entries("/d", {file_list_entry("a"), file_list_entry(".b", false, 0, true)});
    // A shown key becomes the whole selection and takes the cursor to its row.
    list.select_key("/d/a");
    EXPECT_EQ(list.model.cursor, 0u);
    EXPECT_EQ(list.model.selected, (std::unordered_set<std::string>{"/d/a"}));
    list.select_key("/d/.b");
    EXPECT_TRUE(list.model.selected.empty());
    EXPECT_EQ(list.model.cursor, 0u) << "the cursor stays";
}

TEST(SftpFileList, SelectionAndTransferTargets) {
    struct Case {
        std::string what;
        std::unordered_set<std::string> selected;
        std::optional<std::size_t> cursor;
        // The entry under the cursor if it is selected, otherwise the first selected one in shown
        // order. With a and c selected and the cursor on b, that is a.
        std::optional<std::string> primary;
        // Filled only when more than one entry is selected, and in shown order.
        std::vector<std::string> all;
        // The selected entries without the folders. Unlike all, it is filled for a single file
        // too.
        std::vector<std::string> files;
    };
    // Shown in order: dir, a, b, c.
    const std::vector<Case> cases = {
        {"none", {}, 1, std::nullopt, {}, {}},
        {"one under the cursor", {"/d/b"}, 2, "/d/b", {}, {"/d/b"}},
        {"one folder", {"/d/dir"}, 0, "/d/dir", {}, {}},
        {"one away from the cursor", {"/d/c"}, 0, "/d/c", {}, {"/d/c"}},
        {"several with a folder", {"/d/c", "/d/dir", "/d/a"}, 3, "/d/c", {"/d/dir", "/d/a", "/d/c"}, {"/d/a", "/d/c"}},
        {"cursor outside", {"/d/c", "/d/a"}, 2, "/d/a", {"/d/a", "/d/c"}, {"/d/a", "/d/c"}},
    };
    for (const auto& c : cases) {
        SftpFileList list;
        list.set_view("", false, SftpSortColumn::Name, true);
        // The entries come in unsorted, so an expected order of dir, a, b, c can only come from
        // the list's own sort.
        list.set_entries("/d", {file_list_entry("c"), file_list_entry("a"), file_list_entry("dir", true),
                                file_list_entry("b")});
        // Both are set directly because select_key would move the cursor to the selected row, and
        // several cases need it elsewhere.
        list.model.selected = c.selected;
        list.model.cursor = c.cursor;
        const SftpSelection selection = list.selection();
        EXPECT_EQ(selection.primary ? std::optional(selection.primary->path) : std::nullopt, c.primary) << c.what;
        std::vector<std::string> all;
        for (const auto& e : selection.all)
            all.push_back(e.path);
        EXPECT_EQ(all, c.all) << c.what;
        EXPECT_EQ(selected_file_paths(list), c.files) << c.what;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
