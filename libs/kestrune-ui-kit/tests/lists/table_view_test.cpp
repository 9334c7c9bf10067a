#include "kestrune_ui_kit/lists/table_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;
using ui_toolkit::PointerButton;
namespace ev = list_event;

// Every seventh entry a folder; names and sizes vary with the index.
std::vector<FileEntryRow> listing(int n) {
    std::vector<FileEntryRow> rows;
    for (int i = 0; i < n; ++i) {
        const bool dir = i % 7 == 3;
        ListingEntry e{.name = (dir ? "dir" : "file") + std::to_string(i) + (dir ? "" : ".txt"),
                       .path = "/home/u/" + std::to_string(i),
                       .modified = 1700000000u + static_cast<std::uint32_t>(i),
                       .size = static_cast<std::uint64_t>((i * 7919) % 100000),
                       .kind = dir ? EntryKind::Directory : EntryKind::File};
        rows.push_back(file_entry_row(e));
    }
    return rows;
}

// Counts the cells painted in a frame.
class CountingSource : public FileRowSource {
public:
    using FileRowSource::FileRowSource;
    mutable int cells = 0;
    mutable std::vector<float> name_x{};  // left of each painted name cell
    void paint_cell(ui_toolkit::Ui& ui, std::size_t item, std::size_t column, Rect cell, const TableStyle& style,
                    const TableColumn& spec, CellState state) const override {
        ++cells;
        if (column == 0) name_x.push_back(cell.min.x);
        FileRowSource::paint_cell(ui, item, column, cell, style, spec, state);
    }
};

struct Table {
    static constexpr float width = 800, height = 600, header = 28, row = 26;
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    Palette palette = builtin_light_palette();
    FileListModel model = make_file_list_model();
    CountingSource source{model, palette};
    std::vector<TableColumn> columns = file_table_columns();
    TableStyle style = file_table_style(palette, true);
    TableSpec spec{.id = ui_toolkit::Id::from("files"), .columns = columns, .style = &style};
    TableOutput out;
    std::vector<ListEvent> events;  // of every frame since the last check
    double clock = 10;
    const TreeRows* tree = nullptr;
    ui_toolkit::WindowHandle window{};

    explicit Table(int rows) {
        style.animation_time = 0;
        model.refresh(listing(rows), restore::Keep{});
        window = app->open_window({.title = "table", .size = {width, height}}, [this](ui_toolkit::Ui& ui) {
            source.cells = 0;
            source.name_x.clear();
            out = show_table(spec, ui, source, model, tree);
            events.insert(events.end(), out.events.begin(), out.events.end());
        });
        app->step(true);
    }
    ui_toolkit::InputQueue& input() { return *app->input(window); }
    void click(Vec2 at, PointerButton b = PointerButton::Primary, Modifiers m = {}) {
        clock += 1;  // never a double click by accident
        input().pointer_button(at, b, true, clock, m);
        input().pointer_button(at, b, false, clock, m);
        step();
    }
    // A frame, and the ones after it that take what it left of the input
    // pushed before (an Enter after text waits for a frame of its own).
    void step() {
        for (int frames = 0; frames < 16; ++frames) {
            app->step(true);
            if (input().empty()) return;
        }
    }
    std::vector<ListEvent> take() { return std::exchange(events, {}); }
    Vec2 row_point(std::size_t visible_row) const { return {60, header + row * (float(visible_row) + 0.5f)}; }
    // The left edge line of a column in the fixed layout.
    float edge_of(std::size_t column) const {
        auto slots = layout_columns(columns, model.column_widths, width - 2 * style.left_inset, false);
        return style.left_inset + slots[column].x - 2;
    }
    std::vector<const ui_toolkit::AccessNode*> rows_described() const {
        std::vector<const ui_toolkit::AccessNode*> out;
        for (const auto& n : app->last_output(window)->access) {
            if (n.role == ui_toolkit::AccessRole::ListItem) out.push_back(&n);
        }
        return out;
    }
};

TEST(KitTableView, TenThousandRowsPaintOnlyTheVisibleOnes) {
    Table t(10000);
    const std::size_t visible = static_cast<std::size_t>(std::ceil((Table::height - Table::header) / Table::row));
    EXPECT_LE(t.source.cells, static_cast<int>((visible + 1) * 4));
    EXPECT_GE(t.source.cells, static_cast<int>(visible * 4));
    auto described = t.rows_described();
    ASSERT_EQ(described.size(), visible);
    EXPECT_EQ(described[0]->label, "file0.txt");
    EXPECT_EQ(described[0]->selected, false);
    EXPECT_EQ(t.out.columns, 4u);
    EXPECT_EQ(t.out.header_ids.size(), 4u);

    // Scrolled to row 5000: the rows around it, and no more.
    t.model.pending_scroll = 5000 * Table::row;
    t.step();
    described = t.rows_described();
    ASSERT_EQ(described.size(), visible);
    EXPECT_EQ(described[0]->label, "file5000.txt");
    EXPECT_LE(t.source.cells, static_cast<int>((visible + 1) * 4));
    EXPECT_FALSE(t.model.pending_scroll);

    // Revealing the last row scrolls just far enough.
    t.model.select_index(9999);
    t.model.reveal_cursor = true;
    t.step();
    described = t.rows_described();
    EXPECT_EQ(described.back()->label, "dir9999");
    EXPECT_EQ(described.back()->selected, true);
    EXPECT_FALSE(t.model.reveal_cursor);

    // The selected row is filled with the active selection colour: it is the
    // colour of most of the row's middle line (the rest is its text).
    auto img = t.app->screenshot(t.window, 1);
    ASSERT_TRUE(img);
    const int middle = static_cast<int>(Table::height - Table::row / 2);
    int filled = 0;
    for (int x = 0; x < img->width; ++x) filled += hex(img->pixel(x, middle)) == hex(t.palette.accent_soft);
    EXPECT_GT(filled, img->width / 2);
}

TEST(KitTableView, DraggingAnEdgeStopsAtTheLimitAndReportsTheResize) {
    Table t(10000);
    const float edge = t.edge_of(1);
    const Vec2 at{edge, Table::header / 2};
    t.input().pointer_button(at, PointerButton::Primary, true, t.clock);
    t.step();
    EXPECT_TRUE(t.take().empty());
    // Left widens the size column (its edge is on its left); far beyond the maximum.
    t.input().push(ui_toolkit::PointerMoved{{edge - 50, at.y}});
    t.step();
    EXPECT_FLOAT_EQ(t.model.column_widths[1].width, 72 + 50);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::ColumnsResized{}}));
    t.input().push(ui_toolkit::PointerMoved{{edge - 600, at.y}});
    t.step();
    EXPECT_FLOAT_EQ(t.model.column_widths[1].width, 250);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::ColumnsResized{}}));
    // Further out nothing changes and nothing is reported.
    t.input().push(ui_toolkit::PointerMoved{{edge - 700, at.y}});
    t.step();
    EXPECT_FLOAT_EQ(t.model.column_widths[1].width, 250);
    EXPECT_TRUE(t.take().empty());
    // Right narrows it down to its minimum.
    t.input().push(ui_toolkit::PointerMoved{{edge + 400, at.y}});
    t.input().pointer_button({edge + 400, at.y}, PointerButton::Primary, false, t.clock);
    t.step();
    EXPECT_FLOAT_EQ(t.model.column_widths[1].width, 60);
}

TEST(KitTableView, DoubleClickOnAnEdgeMeasuresOrRestoresTheDefault) {
    Table t(100);
    auto double_click = [&](std::size_t column) {
        const Vec2 at{t.edge_of(column), Table::header / 2};
        t.clock += 1;
        for (int i = 0; i < 2; ++i) {
            t.input().pointer_button(at, PointerButton::Primary, true, t.clock);
            t.input().pointer_button(at, PointerButton::Primary, false, t.clock);
        }
        t.step();  // a frame for each click
        t.step();
    };
    // No measure: the default width, reported.
    t.model.column_widths[2].width = 200;
    double_click(2);
    EXPECT_FLOAT_EQ(t.model.column_widths[2].width, 86);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::ColumnsResized{}}));
    // The owner's measure, clamped to the column's range.
    std::vector<std::size_t> asked;
    t.spec.measure_column = [&](std::size_t c) -> std::optional<float> {
        asked.push_back(c);
        return c == 2 ? 1000.0f : 20.0f;
    };
    double_click(2);
    EXPECT_FLOAT_EQ(t.model.column_widths[2].width, 250);
    double_click(3);
    EXPECT_FLOAT_EQ(t.model.column_widths[3].width, 80);
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 3}));
    // A measure that has no answer falls back to the default.
    t.spec.measure_column = [](std::size_t) { return std::nullopt; };
    double_click(2);
    EXPECT_FLOAT_EQ(t.model.column_widths[2].width, 86);
}

TEST(KitTableView, HeaderClickSortsWithFoldersFirst) {
    Table t(60);
    // The owner answers the event with the matching comparator.
    auto answer = [&] {
        for (const ListEvent& e : t.take()) {
            if (auto* s = std::get_if<ev::SortChanged>(&e))
                t.model.set_filter_and_sort(nullptr, file_comparator(file_sort_key_of_column(s->column), s->ascending));
        }
    };
    auto header_point = [&](std::size_t column) {
        auto slots = layout_columns(t.columns, t.model.column_widths, Table::width - 16, false);
        return Vec2{8 + slots[column].x + slots[column].width / 2, Table::header / 2};
    };
    t.click(header_point(1));
    EXPECT_EQ(t.model.sort, (SortKey{1, true}));
    EXPECT_EQ(t.events, (std::vector<ListEvent>{ev::SortChanged{1, true}}));
    answer();
    auto check = [&](bool ascending) {
        std::size_t dirs = 0;
        while (dirs < t.model.items.size() && t.model.items[dirs].is_dir)
            ++dirs;
        EXPECT_EQ(dirs, 9u);  // every folder before every file
        for (std::size_t i = dirs; i < t.model.items.size(); ++i)
            EXPECT_FALSE(t.model.items[i].is_dir);
        for (std::size_t i = 1; i < t.model.items.size(); ++i) {
            if (i == dirs) continue;
            const auto a = t.model.items[i - 1].size, b = t.model.items[i].size;
            EXPECT_TRUE(ascending ? a <= b : a >= b) << i;
        }
    };
    check(true);
    t.step();
    t.click(header_point(1));  // the same column flips
    EXPECT_EQ(t.model.sort, (SortKey{1, false}));
    answer();
    check(false);
    t.step();
    t.click(header_point(0));  // another column: its default direction
    EXPECT_EQ(t.model.sort, (SortKey{0, true}));
    answer();
    EXPECT_EQ(t.model.items[0].name, "dir10");
}

TEST(KitTableView, F2RenameSelectsTheStemAndReportsTheNewName) {
    Table t(3);
    auto files = listing(3);
    files[0].name = "archive.tar.gz";
    files[1].name = ".profile";
    t.model.refresh(files, restore::Keep{});
    auto start_rename = [&](std::size_t row) {
        // The owner starts a rename on F2.
        const FileEntryRow& r = t.model.items[*t.model.item_of_row(row)];
        t.model.rename = RenameState{.key = r.path, .text = r.name, .initial_text = r.name, .stem_only = true};
        t.step();
    };
    t.input().push(ui_toolkit::KeyEvent{Key::F2});
    start_rename(0);
    auto& ctx = t.app->context();
    EXPECT_EQ(rename_selection(ctx, t.spec.id), (std::pair<std::size_t, std::size_t>{0, 11}));  // "archive.tar"
    t.input().push(ui_toolkit::TextEvent{"backup"});
    t.input().push(ui_toolkit::KeyEvent{Key::Enter});
    t.step();
    t.step();
    EXPECT_FALSE(t.model.rename);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::Rename{"/home/u/0", "backup.gz"}}));

    // Typing and editing keys of one frame apply in the order they came: the
    // "x" replaces the selected stem and Backspace then takes it away. Text
    // after the Enter that ends the edit is not part of the name.
    start_rename(0);
    t.input().push(ui_toolkit::TextEvent{"x"});
    t.input().push(ui_toolkit::KeyEvent{Key::Backspace});
    t.input().push(ui_toolkit::KeyEvent{Key::Enter});
    t.input().push(ui_toolkit::TextEvent{"y"});
    t.step();
    t.step();
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::Rename{"/home/u/0", ".gz"}}));

    // A leading dot only: the whole name is selected.
    start_rename(1);
    EXPECT_EQ(rename_selection(ctx, t.spec.id), (std::pair<std::size_t, std::size_t>{0, 8}));
    // Escape, the same name and whitespace end the rename without an event.
    t.input().push(ui_toolkit::KeyEvent{Key::Escape});
    t.step();
    t.step();
    EXPECT_FALSE(t.model.rename);
    start_rename(1);
    t.input().push(ui_toolkit::KeyEvent{Key::Enter});
    t.step();
    t.step();
    start_rename(1);
    t.input().push(ui_toolkit::TextEvent{"   "});
    t.input().push(ui_toolkit::KeyEvent{Key::Enter});
    t.step();
    t.step();
    EXPECT_FALSE(t.model.rename);
    EXPECT_TRUE(t.take().empty());
    EXPECT_FALSE(rename_selection(ctx, t.spec.id));
}

TEST(KitTableView, ClicksSelectAndRightClickKeepsAMultiSelection) {
    Table t(6);
    t.click(t.row_point(1));
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::Interacted{}, ev::SelectionChanged{}}));
    t.click(t.row_point(3), PointerButton::Primary, Modifiers::with_shift());
    EXPECT_EQ(t.model.selected_keys(), (std::vector<std::string>{"/home/u/1", "/home/u/2", "/home/u/3"}));
    t.click(t.row_point(5), PointerButton::Primary, Modifiers::with_ctrl());
    EXPECT_EQ(t.model.selected.size(), 4u);
    t.take();

    // Inside the selection: kept.
    t.click(t.row_point(2), PointerButton::Secondary);
    EXPECT_EQ(t.model.selected.size(), 4u);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::Interacted{}, ev::SelectionChanged{}}));
    // The rows report their selected state.
    auto rows = t.rows_described();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[2]->selected, true);
    EXPECT_EQ(rows[4]->selected, false);
    EXPECT_EQ(rows[3]->label, "dir3");
    // Outside it: only that row.
    t.click(t.row_point(4), PointerButton::Secondary);
    EXPECT_EQ(t.model.selected_keys(), std::vector<std::string>{"/home/u/4"});

    // Double and middle clicks.
    t.clock += 1;
    for (int i = 0; i < 2; ++i) {
        t.input().pointer_button(t.row_point(0), PointerButton::Primary, true, t.clock);
        t.input().pointer_button(t.row_point(0), PointerButton::Primary, false, t.clock);
    }
    t.step();  // a frame for each click
    t.step();
    auto events = t.take();
    EXPECT_EQ(events.back(), ListEvent(ev::Activate{"/home/u/0"}));
    t.click(t.row_point(1), PointerButton::Middle);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::MiddleClick{"/home/u/1"}}));

    // The empty area: a Ctrl-click changes nothing, a plain click clears.
    const Vec2 empty{100, Table::header + Table::row * 8};
    t.click(empty, PointerButton::Primary, Modifiers::with_ctrl());
    EXPECT_TRUE(t.take().empty());
    EXPECT_FALSE(t.model.selected.empty());
    t.click(empty);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::SelectionChanged{}, ev::Interacted{}}));
    EXPECT_TRUE(t.model.selected.empty());
    EXPECT_FALSE(t.model.cursor);
}

TEST(KitTableView, ThreeSelectedRowsFormOneBandRoundedAtItsEnds) {
    Table t(6);
    t.model.select_index(1);
    t.model.extend_selection(3);
    t.model.cursor.reset();
    t.step();
    auto img = t.app->screenshot(t.window, 2);
    ASSERT_TRUE(img);
    const Color fill = t.palette.accent_soft;
    auto at = [&](float x, float y) { return hex(img->pixel(int(x * 2), int(y * 2))); };
    const float left = 0.5f, top = Table::header + Table::row;
    // Corners of the band are cut; where rows meet, the band runs square.
    EXPECT_NE(at(left, top + 0.5f), hex(fill));
    EXPECT_EQ(at(left, top + Table::row + 0.5f), hex(fill));
    EXPECT_EQ(at(left, top + Table::row * 2 - 0.5f), hex(fill));
    EXPECT_NE(at(left, top + Table::row * 3 - 0.5f), hex(fill));
    EXPECT_EQ(at(300, top + Table::row * 1.5f), hex(fill));
}

TEST(KitTableView, HeaderMenuResetsWidthsAndRowMenuOpensOnTheRow) {
    Table t(6);
    t.spec.header_menu = true;
    t.spec.reset_widths_label = "열 폭 기본값으로";
    t.model.column_widths[1].width = 200;
    t.model.column_widths[3].width = 90;
    t.step();
    const Vec2 on_header{300, Table::header / 2};
    t.click(on_header, PointerButton::Secondary);
    t.step();  // the menu is reachable from its second frame
    t.click(on_header + Vec2{20, 13});
    EXPECT_FLOAT_EQ(t.model.column_widths[1].width, 72);
    EXPECT_FLOAT_EQ(t.model.column_widths[3].width, 118);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::ColumnsResized{}}));

    // The row menu is filled by the owner for the row that was right-clicked.
    std::vector<std::optional<std::size_t>> filled;
    const RowMenu menu = [&](ui_toolkit::Ui& ui, std::optional<std::size_t> row) {
        filled.push_back(row);
        ui.allocate({120, 20});
    };
    t.app->close_window(t.window);
    t.window = t.app->open_window({.title = "menu", .size = {Table::width, Table::height}}, [&](ui_toolkit::Ui& ui) {
        t.out = show_table(t.spec, ui, t.source, t.model, nullptr, &menu);
    });
    t.step();
    t.click(t.row_point(3), PointerButton::Secondary);
    ASSERT_FALSE(filled.empty());
    EXPECT_EQ(filled.back(), std::optional<std::size_t>(3));
    // Shift+F10 opens it at the first selected row when the cursor row is not selected.
    t.model.select_index(4);
    t.model.cursor = 1;  // not selected
    t.app->context().memory().remove<std::string>(t.spec.id.with("row_menu"));
    t.input().push(ui_toolkit::KeyEvent{Key::F10, Modifiers::with_shift()});
    t.step();
    EXPECT_EQ(t.model.cursor, 4u);
    EXPECT_EQ(filled.back(), std::optional<std::size_t>(4));
    // Right-clicking the empty area clears the selection and opens it for no row.
    t.click({100, Table::header + Table::row * 10}, PointerButton::Secondary);
    t.step();
    EXPECT_EQ(filled.back(), std::nullopt);
    EXPECT_TRUE(t.model.selected.empty());
}

struct Tree : TreeRows {
    unsigned depth(std::size_t row) const override { return row == 0 ? 0 : 1; }
    ExpanderState expander(std::size_t row) const override {
        return row == 0 ? ExpanderState::Expanded : ExpanderState::Leaf;
    }
    bool highlighted(std::size_t row) const override { return row == 2; }
};

TEST(KitTableView, TreeRowsIndentAndTheExpanderAsksToToggle) {
    Table t(4);
    Tree tree;
    t.tree = &tree;
    t.spec.tree = true;
    t.step();
    // Cells start after the expander column and the indentation.
    const float start = t.style.left_inset + 26;
    ASSERT_EQ(t.source.name_x.size(), 4u);
    EXPECT_FLOAT_EQ(t.source.name_x[0], start + 16);
    EXPECT_FLOAT_EQ(t.source.name_x[1], start + 14 + 16);
    // The expander of row 0: 8 points right of the row's inset, 3 points of slack.
    const Vec2 expander{t.style.left_inset + 8 + 7, Table::header + Table::row / 2};
    t.click(expander);
    EXPECT_EQ(t.take(), (std::vector<ListEvent>{ev::Interacted{}, ev::ToggleExpand{"/home/u/0"}}));
    EXPECT_TRUE(t.model.selected.empty());
    // A highlighted row is filled with the inactive selection colour.
    auto img = t.app->screenshot(t.window, 1);
    EXPECT_EQ(hex(img->pixel(600, int(Table::header + Table::row * 2.5f))), hex(t.style.selection_inactive));
}

TEST(KitFileRows, CellTextsKindsSizesAndFilter) {
    EXPECT_EQ(format_byte_size(0), "0 B");
    EXPECT_EQ(format_byte_size(1023), "1023 B");
    EXPECT_EQ(format_byte_size(1024), "1.0 KiB");
    EXPECT_EQ(format_byte_size(1535), "1.4 KiB");
    EXPECT_EQ(format_byte_size(1048575), "1023.9 KiB");
    EXPECT_EQ(format_byte_size(1073741823), "1023.9 MiB");
    EXPECT_EQ(format_byte_size(1073741824), "1.0 GiB");
    EXPECT_EQ(format_byte_size(~0ull), "17179869183.9 GiB");

    EXPECT_EQ(sftp_entry_kind_label(true, "a.txt"), "폴더");
    EXPECT_EQ(sftp_entry_kind_label(false, "a.txt"), "txt");
    EXPECT_EQ(sftp_entry_kind_label(false, "archive.tar.gz"), "gz");
    EXPECT_EQ(sftp_entry_kind_label(false, "x.abcdefgh"), "abcdefgh");
    EXPECT_EQ(sftp_entry_kind_label(false, "x.abcdefghi"), "파일");
    EXPECT_EQ(sftp_entry_kind_label(false, "data.backup001"), "파일");
    EXPECT_EQ(sftp_entry_kind_label(false, "notes.TXT"), "txt");
    // Eight bytes, four characters: still a kind; nine bytes are not.
    EXPECT_EQ(sftp_entry_kind_label(false, "x.\xc3\x89\xc3\x89\xc3\x89\xc3\x89"), "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
    EXPECT_EQ(sftp_entry_kind_label(false, "x.\xc3\x89\xc3\x89\xc3\x89\xc3\x89" "a"), "파일");
    EXPECT_EQ(sftp_entry_kind_label(false, "Makefile"), "파일");
    EXPECT_EQ(sftp_entry_kind_label(false, "x."), "파일");
    EXPECT_EQ(sftp_entry_kind_label(false, ".profile"), "파일");

    FileEntryRow r = file_entry_row({.name = "README.md", .path = "/r", .size = 2048, .kind = EntryKind::File});
    EXPECT_EQ(r.sort_name, "readme.md");
    EXPECT_EQ(r.modified, 0);
    EXPECT_TRUE(r.is_file);
    EXPECT_EQ(file_cell_text(r, 1), "2.0 KiB");
    EXPECT_EQ(file_cell_text(r, 3), "");  // no time
    EXPECT_EQ(file_cell_text(r, 9), "");
    r.modified = 86400 * 365;
    EXPECT_EQ(file_cell_text(r, 3).size(), 16u);
    EXPECT_FALSE(file_entry_row({.kind = EntryKind::Symlink}).is_file);

    auto pass = file_filter("rea", false);
    EXPECT_TRUE(pass(file_entry_row({.name = "README.md"})));
    EXPECT_TRUE(pass(file_entry_row({.name = "Thread.txt"})));
    EXPECT_FALSE(pass(file_entry_row({.name = "notes"})));
    EXPECT_FALSE(pass(file_entry_row({.name = ".readme", .hidden = true})));
    EXPECT_FALSE(file_filter("", false)(file_entry_row({.name = ".x", .hidden = true})));
    EXPECT_TRUE(file_filter("", true)(file_entry_row({.name = ".x", .hidden = true})));

    // Kind sorts entries of one kind by name; no time sorts as 0.
    auto by_kind = file_comparator(FileSortKey::Kind, true);
    EXPECT_LT(by_kind(file_entry_row({.name = "a.txt"}), file_entry_row({.name = "b.txt"})), 0);
    EXPECT_GT(by_kind(file_entry_row({.name = "b.txt"}), file_entry_row({.name = "a.txt"})), 0);
    EXPECT_LT(by_kind(file_entry_row({.name = "z.md"}), file_entry_row({.name = "a.txt"})), 0);
    auto by_time = file_comparator(FileSortKey::Modified, true);
    EXPECT_LT(by_time(file_entry_row({.name = "a"}), file_entry_row({.name = "b", .modified = 5})), 0);
}

}  // namespace
}  // namespace kestrune_ui_kit
