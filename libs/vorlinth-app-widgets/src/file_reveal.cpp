/*
 * Remembers one settings file path for the whole process and shows files in the desktop's file
 * manager. Revealing runs on a detached thread, which asks the file manager over D-Bus and falls
 * back to opening the folder. A mutex guards the remembered path. The update progress text is also
 * made here.
 */
#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include "vorlinth_app_widgets/file_reveal.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_app_widgets {
namespace {

struct SettingsFileSlot {
    std::mutex mutex;
    std::optional<std::filesystem::path> path;
};

// One slot shared by all callers, built on first use; C++ makes that first construction
// thread-safe.
SettingsFileSlot& settings_file_slot() {
    static SettingsFileSlot slot;
    return slot;
}

constexpr auto file_manager_patience = std::chrono::seconds(3);

}  // namespace

void remember_settings_file(std::filesystem::path path) {
    auto& slot = settings_file_slot();
    std::lock_guard lock(slot.mutex);
    slot.path = std::move(path);
}

// Returns a copy made under the lock, so the caller can go on using it while another thread
// replaces the path.
std::optional<std::filesystem::path> last_settings_file() {
    auto& slot = settings_file_slot();
    std::lock_guard lock(slot.mutex);
    return slot.path;
}

void forget_settings_file() {
    auto& slot = settings_file_slot();
    std::lock_guard lock(slot.mutex);
    slot.path.reset();
}

namespace reveal {

std::string file_uri(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Taken as unsigned so that bytes above 127 give a shift result from 8 to 15 and not a
    // negative index into hex.
    for (const unsigned char c : std::filesystem::absolute(path).string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

// The fallback opens the containing folder, without the item being picked out in it. Its result is
// dropped, as nobody waits for it.
void reveal_now(const std::filesystem::path& path) {
    if (show_items_over_dbus(path, file_manager_patience)) return;
    const auto folder = std::filesystem::absolute(path).parent_path();
    (void)open_folder_with("xdg-open", folder);
}

}  // namespace reveal

void reveal_in_file_manager(std::filesystem::path path) {
    // A file manager that is slow to start must not hold up the frame.
    try {
        // The thread owns its copy of the path, since the caller's is gone by the time it runs.
        std::thread([path = std::move(path)] { reveal::reveal_now(path); }).detach();
    } catch (const std::system_error&) {
        // No thread: nothing is revealed, as with any other failure here.
    }
}

// Does nothing until a settings file has been remembered.
void reveal_in_explorer() {
    if (auto path = last_settings_file()) reveal_in_file_manager(std::move(*path));
}

std::uint32_t update_percent(float progress) {
    // NaN is handled first because clamp would let it through, and lround has no defined result
    // for it. 0.456 gives 46, and 1.7 gives 100.
    const float clamped = std::isnan(progress) ? 0.0F : std::clamp(progress, 0.0F, 1.0F);
    return static_cast<std::uint32_t>(std::lround(clamped * 100.0F));
}

std::shared_ptr<const ui_toolkit::Galley> update_progress_label(ui_toolkit::Context& ctx,
                                                                vorlinth_i18n::UiLanguage language,
                                                                std::string_view version,
                                                                const UpdateProgress& state) {
    // Kind 1 shows the percentage; every other kind shows the version.
    const std::string text = state.kind == 1
                                 ? vorlinth_i18n::translate_fmt(language, "받는 중 {0}%", update_percent(state.progress))
                                 : vorlinth_i18n::translate_fmt(language, "새 버전 {0}", version);
    ui_toolkit::TextFormat font;
    font.size = 12;
    font.color = ui_toolkit::style_text_color;
    auto job = ui_toolkit::TextJob::simple(text, font);
    job.wrap = false;
    return ctx.text().layout(job);
}

}  // namespace vorlinth_app_widgets
