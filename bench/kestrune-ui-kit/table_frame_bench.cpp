// Runs the file table over 10,000 entries headless, scrolling a few rows per
// frame with one row selected, and reports the median time of a frame and of painting it.
//
//   kestrune-ui-kit-bench              both scales, each in a process of its own
//   kestrune-ui-kit-bench --scale 2    one scale
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kestrune_ui_kit/lists/file_rows.hpp"
#include "kestrune_ui_kit/lists/table_view.hpp"
#include "ui_toolkit/application.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kestrune_ui_kit;

double ms_since(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

std::vector<FileEntryRow> listing(int n) {
    std::vector<FileEntryRow> rows;
    for (int i = 0; i < n; ++i) {
        const bool dir = i % 7 == 3;
        rows.push_back(file_entry_row({.name = (dir ? "폴더 " : "report-") + std::to_string(i) + (dir ? "" : ".csv"),
                                       .path = "/srv/data/" + std::to_string(i),
                                       .modified = 1700000000u + static_cast<std::uint32_t>(i) * 60,
                                       .size = static_cast<std::uint64_t>(i) * 7919,
                                       .kind = dir ? EntryKind::Directory : EntryKind::File}));
    }
    return rows;
}

int run(const char* scale, int frames) {
    setenv("QT_SCALE_FACTOR", scale, 1);
    auto app = ui_toolkit::Application::create({.headless = true});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    const Palette palette = builtin_light_palette();
    FileListModel model = make_file_list_model();
    model.refresh(listing(10000), restore::Keep{});
    model.set_filter_and_sort(nullptr, file_comparator(FileSortKey::Name, true));
    model.select_index(2);
    FileRowSource source(model, palette);
    const std::vector<TableColumn> columns = file_table_columns();
    const TableStyle style = file_table_style(palette, true);
    const TableSpec spec{.id = ui_toolkit::Id::from("bench"), .columns = columns, .style = &style};
    auto window = (*app)->open_window({.title = "bench", .size = {900, 700}},
                                      [&](ui_toolkit::Ui& ui) { (void)show_table(spec, ui, source, model); });
    (*app)->step(true);

    std::vector<double> times, painted;
    ui_toolkit::InputQueue& input = *(*app)->input(window);
    input.push(ui_toolkit::PointerMoved{{300, 400}});
    for (int i = 0; i < frames; ++i) {
        const float lines = (i / 300) % 2 == 0 ? -3.0f : 3.0f;
        input.push(ui_toolkit::WheelEvent{{0, lines}, ui_toolkit::WheelUnit::Line});
        const auto t = Clock::now();
        (*app)->step();
        times.push_back(ms_since(t));
        // The same frame painted into an image at the scale, as a window's
        // backing store gets it.
        const auto p = Clock::now();
        (void)(*app)->screenshot(window, std::strtof(scale, nullptr));
        painted.push_back(ms_since(p));
    }
    std::sort(painted.begin(), painted.end());
    std::sort(times.begin(), times.end());
    std::printf(
        "scale %s: 10,000-row table, median frame %.2f ms (p90 %.2f ms), painted into an image %.2f ms (p90 %.2f "
        "ms), %d frames\n",
        scale, times[times.size() / 2], times[times.size() * 9 / 10], painted[painted.size() / 2],
        painted[painted.size() * 9 / 10], frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = 600;
    // "--scale S [--frames N]": one scale in this process; the checks among
    // the tests take a few frames.
    if ((argc == 3 || argc == 5) && std::string(argv[1]) == "--scale")
        return run(argv[2], argc == 5 && std::string(argv[3]) == "--frames" ? std::max(1, std::atoi(argv[4])) : frames);
    int rc = 0;
    for (const char* args : {" --scale 1", " --scale 2"})
        rc |= std::system((std::string(argv[0]) + args).c_str());
    return rc == 0 ? 0 : 1;
}
