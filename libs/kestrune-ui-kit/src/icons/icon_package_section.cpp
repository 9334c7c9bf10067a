/*
 * Draws the settings rows for icon packages: a drop-down of known packages with a sample, and a
 * button that loads one from a JSON file. Both start the same background load, but only the file
 * load passes a path to show, which decides the row its outcome appears in. The state in the
 * context's memory is read again after each step that may start a load, since the copy in hand is
 * then out of date. Widget rectangles are kept in that memory as well, under ids that include the
 * product.
 */
#include "kestrune_ui_kit/icons/icon_package_section.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/settings/settings_kit_rows.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;

ui_toolkit::Id icon_package_sample_id(std::string_view product) {
    return ui_toolkit::Id::from("kestrune-icon-package-sample").with(product);
}

ui_toolkit::Id icon_package_load_id(std::string_view product) {
    return ui_toolkit::Id::from("kestrune-icon-package-load").with(product);
}

std::string icon_package_fill(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    return fill_brace_placeholders(pattern, std::span(arguments.begin(), arguments.size()));
}

// The built-in packages, the user packages loaded so far, then the active
// one when it is none of those.
std::vector<settings::IconPackageChoice> icon_package_choices(const IconPackageState& state,
                                                              const IconPackage* active) {
    std::vector<settings::IconPackageChoice> rows;
    // The order is the order shown in the list. A built-in id that can't be resolved would still
    // get a row, with an empty name.
    for (const std::string_view id : builtin_icon_package_ids) {
        auto package = builtin_icon_package(id);
        rows.push_back({std::string(id), package ? package->name : std::string()});
    }
    for (const auto& [id, name] : state.user_packages)
        rows.push_back({id, name});
    // The active package may come from the stored choice or from elsewhere in the program; without
    // this row the list could lack the selected id.
    if (active && std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == active->id; }))
        rows.push_back({active->id, active->name});
    return rows;
}

// The path as the user reads it: invalid UTF-8 shows replacement characters.
std::string icon_package_path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the sequence length. Continuation bytes 0x80 to 0xBF, the leads 0xC0
        // and 0xC1, and everything from 0xF5 up give 0, which counts as invalid.
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        // Checked before the following bytes are read, so a sequence cut off at the end of the
        // path isn't read past it.
        bool valid = len > 0 && i + len <= bytes.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && len == 3) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            // Refuses three-byte forms of characters that fit in two bytes, and the surrogate
            // range U+D800 to U+DFFF.
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        }
        if (valid && len == 4) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            // Refuses four-byte forms below U+10000 and values above U+10FFFF.
            valid = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!valid) {
            out += "\uFFFD";
            // Moves on by one byte, so decoding picks up at the next possible lead. A path ending
            // in the bytes E2 82 shows two replacement characters, one for each byte.
            ++i;
            continue;
        }
        out.append(bytes, i, len);
        i += len;
    }
    return out;
}

}  // namespace

// Gives the rectangle recorded when the sample was last painted, or nullopt if none has been
// recorded for this product.
std::optional<Rect> icon_package_sample_rect(ui_toolkit::Context& ctx, std::string_view product) {
    if (const auto* rect = ctx.memory().get<Rect>(icon_package_sample_id(product))) return *rect;
    return std::nullopt;
}

std::optional<Rect> icon_package_load_rect(ui_toolkit::Context& ctx, std::string_view product) {
    if (const auto* rect = ctx.memory().get<Rect>(icon_package_load_id(product))) return *rect;
    return std::nullopt;
}

// Draws both rows and returns the text of a notice in the frame that finds a newly finished file
// load, otherwise nullopt.
std::optional<std::string> icon_package_section(ui_toolkit::Ui& ui, const settings::SettingsColors& colors,
                                                std::string_view product, std::string_view code,
                                                IconPackageFilePicker& picker) {
    ui_toolkit::Context& ctx = ui.ctx();
    const auto& texts = icon_package_text(code).text;
    IconPackageState state = icon_package_state(ctx).value_or(IconPackageState{});
    // A receiver is present exactly while a load's outcome hasn't been taken yet.
    const bool busy = state.receiver != nullptr;
    const std::shared_ptr<const IconPackage> active = active_icon_package(ctx);
    const std::string active_id = active ? active->id : std::string("lucide");
    const auto rows = icon_package_choices(state, active.get());

    // Row 1: the drop-down and the sample.
    const settings::PackageIconPainter shapes = [&ctx](ui_toolkit::Painter& painter, Rect rect, std::string_view,
                                                       ui_toolkit::Color color) {
        paint_icon(ctx, painter, rect, Icon::Shapes, color);
    };
    // The message is the error of a load without a path, such as one from the drop-down. Failures
    // of file loads appear in the second row.
    settings::IconPackageRowInput first{.title = texts[0],
                                        .sample = texts[1],
                                        .message = state.error ? std::optional<std::string_view>(*state.error)
                                                               : std::nullopt,
                                        .loading = busy || picker.open(),
                                        .section_key = ui_toolkit::Id::from("icon-package").with(product),
                                        .packages = rows,
                                        .icon = shapes};
    // Starts as the active id, so a different value after drawing means that the user chose
    // another row.
    std::string picked = active_id;
    const auto drawn = settings::settings_item_icon_package(ui, colors, first, picked);
    static constexpr std::array<Icon, 4> sample{Icon::Folder, Icon::File, Icon::Search, Icon::Settings};
    if (auto rect = settings::paint_icon_package_sample(ui, drawn, sample, colors.text_muted))
        ctx.memory().insert(icon_package_sample_id(product), *rect);
    // A new choice is ignored while a load runs, because starting one would replace its receiver
    // and lose its result. No path text is passed, which keeps the second row's status as it is.
    if (!busy && picked != active_id) start_icon_package_load(ctx, product, picked, std::nullopt);

    // Row 2: what the last file load did, and the button that starts one.
    state = icon_package_state(ctx).value_or(IconPackageState{});
    // Not the same as `busy`: the drop-down may have started a load a moment ago in this frame.
    const bool running = state.receiver != nullptr;
    // A drop-down load has no pending path, so it makes the button busy without showing the
    // loading status.
    const bool loading = running && state.pending.has_value();
    // A running file load comes first, then the last file applied, then the neutral description.
    const std::string status = loading         ? icon_package_fill(texts[6], {*state.pending})
                               : state.applied ? icon_package_fill(texts[8], {*state.applied})
                                               : std::string(texts[3]);
    std::optional<std::string> error_line;
    if (state.failed) error_line = icon_package_fill(texts[7], {state.failed->first, state.failed->second});
    const bool dialog_open = picker.open();
    const settings::IconPackageLoadInput second{.title = texts[2],
                                                .description = status,
                                                .message = error_line,
                                                .loading = loading,
                                                .idle_label = texts[4],
                                                .busy_label = texts[5],
                                                .busy = running || dialog_open};
    const auto load = settings::settings_item_icon_package_load(ui, colors, second);
    ctx.memory().insert(icon_package_load_id(product), load.row.item.control.rect);
    // The first paragraph is the status and the second the error line, so the icon needs both to
    // have been laid out.
    if (error_line && load.row.description && load.row.description->paragraphs.size() > 1) {
        const auto& line = load.row.description->paragraphs[1];
        // The height of one text row, so that the icon is centred on the first row of a wrapped
        // message. A galley 36 high with 2 rows gives 18, which puts the 14-high icon 18 / 2 - 7 =
        // 2 below the line's top. It sits to the left of the text with a gap of 6.
        const float height =
            line.galley->rows > 0 ? line.galley->size.y / static_cast<float>(line.galley->rows) : line.galley->size.y;
        const ui_toolkit::Vec2 start = load.row.description_at + line.offset;
        auto painter = ui.painter();
        paint_icon(ctx, painter, Rect::from_min_size({start.x - 6 - 14, start.y + height / 2 - 7}, {14, 14}),
                   Icon::Error, colors.danger);
    }
    // Uses the values read before drawing, so a press can't open a second dialog or compete with a
    // running load.
    if (load.pressed && !running && !dialog_open)
        picker.start({std::string(texts[2]), std::string(texts[10]), {"json"}});
    // The dialog's answer comes in a later frame.
    // The dialog's answer comes in a later frame; nothing else starts a load
    // while it is open.
    if (auto answer = picker.take_answer(); answer && *answer)
        start_icon_package_load(ctx, product, "file:" + (*answer)->native(), icon_package_path_text(**answer));

    // The notice of a finished file load, once.
    state = icon_package_state(ctx).value_or(IconPackageState{});
    // Set when a file load succeeds. Clearing it and storing the state back is what limits the
    // notice to one frame; the path in `applied` stays for the status text.
    if (!state.applied_name) return std::nullopt;
    std::string notice = icon_package_fill(texts[9], {*state.applied_name});
    state.applied_name.reset();
    store_icon_package_state(ctx, std::move(state));
    return notice;
}

}  // namespace kestrune_ui_kit
