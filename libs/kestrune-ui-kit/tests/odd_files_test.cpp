// The kit's readers of the files they keep (the colour-theme store, the
// account record, installed themes, scene packs, icon packages) given a named
// pipe, a link to /dev/zero, a folder or a file over the cap: each refuses it
// at once, saying what it found, and none waits or reads without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/scenes/scene_packs.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The trace in the test prints these as numbers, so the order matters when reading a failure: 0 is
// the pipe, 1 the link, 2 the folder and 3 the file over the cap.
enum class Damage { NamedPipe, LinkToZero, Folder, OverTheCap };

// The path itself must not exist yet, since mkfifo and create_symlink fail on an existing name.
// The function returns void because ASSERT_EQ needs that.
void damage(const fs::path& path, Damage kind, std::uint64_t cap) {
    fs::create_directories(path.parent_path());
    switch (kind) {
        case Damage::NamedPipe:
            // Nobody opens the other end, so a plain blocking open for reading would wait here
            // forever.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Damage::LinkToZero:
            // The link leads to a device that never reports an end, so a reader that trusted its
            // size or read until the end would not stop.
            fs::create_symlink("/dev/zero", path);
            break;
        case Damage::Folder:
            fs::create_directory(path);
            break;
        case Damage::OverTheCap:
            test_support::write_file(path, "");
            // Growing an empty file gives it the size without writing the content. One byte over
            // the cap is the smallest size that must be refused.
            fs::resize_file(path, cap + 1);
            break;
    }
}

// What a refusal names for the damage; nothing for a file over its cap, whose
// texts are the readers' own.
std::string_view said_of(Damage kind) {
    switch (kind) {
        case Damage::NamedPipe:
            return "named pipe";
        case Damage::LinkToZero:
            return "character device";
        case Damage::Folder:
            return "folder";
        case Damage::OverTheCap:
            break;
    }
    return {};
}

// The reader's refusal text (empty: refused without one), within seconds.
std::optional<std::string> refusal_within_seconds(const std::function<std::optional<std::string>()>& read) {
    // The read runs on its own thread, so a reader that blocks can be noticed from here instead of
    // silently stopping the test.
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the read waited";
        // The failure is recorded first because the result cannot be taken, nor the future
        // dropped, until the read has ended.
        done.wait();
    }
    return done.get();
}

// The sense is inverted on purpose: a successful read gives nullopt, a refusal gives its text. The
// test can then demand a value for each damaged file.
template <typename T>
std::optional<std::string> refusal_of(const std::expected<T, Error>& read) {
    if (read) return std::nullopt;
    return read.error().message();
}

TEST(KitFileReaders, RefuseWhatIsNoRegularFileOrOverItsCapAtOnce) {
    // Pairs a reader with the place its file takes below the store folder and with its own cap,
    // from which the oversized file is made.
    struct Reader {
        const char* name;
        fs::path (*place)(const fs::path& store_folder);
        std::uint64_t cap;
        std::function<std::optional<std::string>(const fs::path&)> read;
    };
    // The account reader takes no path and so ignores the one it is given. It finds its record
    // through the environment, which is why the test sets the store variable and puts account.json
    // beside the store.
    const Reader readers[] = {
        {"colour-theme store", [](const fs::path& f) { return f / "color-themes.json"; }, color_theme_store::max_bytes,
         [](const fs::path& p) { return refusal_of(color_theme_store::parse(p)); }},
        {"account record", [](const fs::path& f) { return f / "account.json"; }, account::account_file_max_bytes,
         [](const fs::path&) { return refusal_of(account::read_account_state()); }},
        {"installed theme", [](const fs::path& f) { return f / "installed-themes" / "ssh" / "t.json"; },
         installed_record_max_bytes, [](const fs::path& p) { return refusal_of(read_cached_theme(p)); }},
        {"icon package", [](const fs::path& f) { return f / "icons" / "package.json"; }, icon_package_file_limit,
         [](const fs::path& p) { return refusal_of(read_icon_package(p)); }},
        {"scene pack", [](const fs::path& f) { return f / "installed-scenes" / "ssh" / "s.json"; },
         scene_pack_max_bytes,
         [](const fs::path& p) -> std::optional<std::string> {
             if (load_scene_pack_file(p)) return std::nullopt;
             // This loader's refusal carries no text here, so an empty string stands for "refused"
             // and the wording check is skipped for it.
             return std::string();
         }},
    };
    for (const Reader& reader : readers) {
        for (const Damage kind : {Damage::NamedPipe, Damage::LinkToZero, Damage::Folder, Damage::OverTheCap}) {
            SCOPED_TRACE(std::string(reader.name) + ", damage " + std::to_string(static_cast<int>(kind)));
            // A new folder for each pair of reader and damage, so the name to be damaged is always
            // free.
            test_support::TempDir dir{"kit-odd-files"};
            const fs::path folder = dir.path() / "prefs";
            const test_support::ScopedEnv store{"KESTRUNE_THEME_STORE", (folder / "color-themes.json").string()};
            const fs::path path = reader.place(folder);
            damage(path, kind, reader.cap);
            // Capturing by reference is sound across the thread, because the call returns only
            // after the read is done.
            const auto refusal = refusal_within_seconds([&] { return reader.read(path); });
            ASSERT_TRUE(refusal.has_value()) << "read as if it were a good file";
            const std::string_view said = said_of(kind);
            // Wording is compared only when there is some on both sides: scene packs give no text,
            // and said_of has none for a file over its cap.
            if (!refusal->empty() && !said.empty()) {
                EXPECT_NE(refusal->find(said), std::string::npos) << *refusal;
            }
        }
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
