#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"

// Icon packages: the three built-in ones, a user's JSON package file with
// glyph remaps or pictures beside it, and the loader that reads the chosen
// one off the GUI thread and makes it the active package.
namespace kestrune_ui_kit {

inline constexpr std::size_t icon_package_file_limit = 262144;
inline constexpr std::size_t icon_picture_file_limit = 1048576;
inline constexpr std::size_t icon_package_picture_budget = 16777216;
inline constexpr int icon_picture_max_side = 256;
inline constexpr std::size_t icon_picture_decoder_bytes = 524288;

// "lucide", "lucide-bold" and "kestrune-solid"; any other id fails with
// "Unknown icon package".
std::expected<IconPackage, Error> builtin_icon_package(std::string_view id);
inline constexpr std::string_view builtin_icon_package_ids[] = {"lucide", "lucide-bold", "kestrune-solid"};

// The file's bytes, at most `limit` of them; a longer file fails with "Icon
// package file size exceeded" (only limit + 1 bytes are ever read).
std::expected<std::string, Error> read_package_file(const std::filesystem::path& path, std::size_t limit);

// Reads and checks a user package file: its id becomes "file:" and its
// canonical path; pictures must lie inside its folder and are decoded with
// bounded size and memory, then premultiplied.
std::expected<IconPackage, Error> read_icon_package(const std::filesystem::path& path);

// The icon of a role or glyph name: exact and case-sensitive.
inline std::optional<Icon> icon_by_name(std::string_view name) {
    return icon_from_name(name);
}

// What a load delivers: the package, or the text of its failure.
using IconLoadResult = std::expected<std::shared_ptr<const IconPackage>, std::string>;

// The one-result channel between a loader thread and the GUI thread. The
// channel asks the window for a frame once the result is in; the receiving
// end going away (a newer load, or the window) stops that.
class IconLoadChannel;

class IconLoadSender {
public:
    explicit IconLoadSender(std::shared_ptr<IconLoadChannel> channel);
    IconLoadSender(IconLoadSender&&) noexcept = default;
    IconLoadSender& operator=(IconLoadSender&&) noexcept = default;
    IconLoadSender(const IconLoadSender&) = delete;
    IconLoadSender& operator=(const IconLoadSender&) = delete;
    // Dropped without a result: the receiver learns the sender is gone.
    ~IconLoadSender();
    void send(IconLoadResult result);

private:
    std::shared_ptr<IconLoadChannel> channel_;
};

class IconLoadReceiver {
public:
    explicit IconLoadReceiver(std::shared_ptr<IconLoadChannel> channel);
    IconLoadReceiver(const IconLoadReceiver&) = delete;
    IconLoadReceiver& operator=(const IconLoadReceiver&) = delete;
    ~IconLoadReceiver();

    enum class Poll : std::uint8_t { Busy, Empty, Gone, Ready };
    // Never waits: Busy while the sender holds the channel's lock, Empty
    // before the result, Gone when the sender ended without one, Ready with
    // the result written to `out`.
    Poll try_take(IconLoadResult& out);

private:
    std::shared_ptr<IconLoadChannel> channel_;
};

struct IconLoadEnds {
    IconLoadSender sender;
    std::shared_ptr<IconLoadReceiver> receiver;
};
// `repaint` is asked for a frame when the result arrives, until the
// receiver is dropped; none asks nothing.
IconLoadEnds make_icon_load_channel(ui_toolkit::RepaintSignal* repaint);

// The loader's state, per window, under "kestrune-icon-package-state".
struct IconPackageState {
    // The user packages loaded since the window opened: (id, name), one per
    // id, in the order first loaded.
    std::vector<std::pair<std::string, std::string>> user_packages{};
    // The failure of the last load without pending text.
    std::optional<std::string> error{};
    // Held while the load that was given it runs (the file path as picked).
    std::optional<std::string> pending{};
    // (pending text, message) of the last load with pending text that failed.
    std::optional<std::pair<std::string, std::string>> failed{};
    // The pending text and package name of the last such load that succeeded.
    std::optional<std::string> applied{};
    std::optional<std::string> applied_name{};
    std::optional<std::string> product{};
    // Where the running load delivers; none when no load runs.
    std::shared_ptr<IconLoadReceiver> receiver{};
};

std::optional<IconPackageState> icon_package_state(ui_toolkit::Context& ctx);
void store_icon_package_state(ui_toolkit::Context& ctx, IconPackageState state);

// The loader thread's work: finds the store, takes the request or else the
// stored choice ("<product>.icons", "lucide" when absent), loads it, stores
// a requested package's id, sends the result.
void icon_package_worker(std::string product, std::optional<std::string> request, IconLoadSender sender);

// Starts a load on a new thread ("kestrune-icons"). `request` is the source
// to load ("lucide", "lucide-bold", "kestrune-solid" or "file:" and a path;
// none: the stored choice); `pending` is kept in the state while it runs.
void start_icon_package_load(ui_toolkit::Context& ctx, std::string_view product, std::optional<std::string> request,
                             std::optional<std::string> pending);

// The loader threads of the process that have not ended yet; a load whose
// result nobody waits for any more still counts until its thread ends.
std::size_t icon_package_loads_running();

// Once per frame: starts the stored choice's load in the first frame (and
// when the product changes), takes a finished load's result and activates
// its package. Never waits for the loader.
void poll_icon_worker(ui_toolkit::Context& ctx, std::string_view product);

// Folds a result into the state; the package to activate, if any.
std::shared_ptr<const IconPackage> apply_icon_load_result(IconPackageState& state, IconLoadResult result);

}  // namespace kestrune_ui_kit
