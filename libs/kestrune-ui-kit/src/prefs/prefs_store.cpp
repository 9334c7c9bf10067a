/*
 * Keeps named theme entries in one small JSON file with a "schemaVersion" of 1 and a "products"
 * object. Reading runs from the capped file read through the format check to a map of entries, and
 * a missing file counts as an empty store. Writing goes through write_entry, which takes a lock
 * file without waiting, then reads the current products, changes one entry and replaces the whole
 * file by rename. Since that is a read, change and write of the whole object, the lock has to
 * cover all three, or two writers could drop each other's entries.
 */
#include "kestrune_ui_kit/prefs/prefs_store.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "atomic_file.hpp"
#include "theme_store_refusals.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_ui_kit {
namespace {

using Category = Error::Preferences::Category;
namespace fs = std::filesystem;

Error store_error(Category category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

// EWOULDBLOCK is what flock reports when another holder has the lock, so a busy store gets a
// category of its own, apart from a real system failure.
Error errno_error(int code) {
    return store_error(code == EWOULDBLOCK ? Category::WouldBlock : Category::System, std::strerror(code));
}

namespace refusals = theme_store_refusals;
// A literal's view: its data ends in a NUL.
const char* const too_large = refusals::kTooLarge.shown.data();

using vorlinth_domain::UniqueFd;

// The file's bytes, none when it does not exist.
std::expected<std::optional<std::string>, Error> read_capped(const fs::path& store) {
    auto bytes = vorlinth_domain::read_regular_file_if_present(store, color_theme_store::max_bytes);
    if (bytes) return std::move(*bytes);
    // Only the size refusal is replaced by the store's own sentence; other read errors keep their
    // text together with the path.
    if (bytes.error().too_large_size()) return std::unexpected(store_error(Category::InvalidData, too_large));
    return std::unexpected(file_read_error(bytes.error(), store.string()));
}

// The "products" object of the store's bytes.
std::expected<nlohmann::json, Error> products_of(std::string_view bytes) {
    // Bytes handed to parse_bytes have not passed through read_capped, so the limit is checked
    // here as well.
    if (bytes.size() > color_theme_store::max_bytes)
        return std::unexpected(store_error(Category::InvalidData, too_large));
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(store_error(Category::InvalidData, e.what()));
    }
    const auto version = doc.is_object() ? doc.find("schemaVersion") : doc.end();
    // The checks run left to right, so the version is looked into only once it is known to exist.
    // The number must be an unsigned integer: 1 is accepted, while 1.0, "1" and -1 are refused.
    if (!doc.is_object() || version == doc.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() != 1)
        return std::unexpected(store_error(Category::InvalidData, std::string(refusals::kUnsupportedFormat.shown)));
    const auto products = doc.find("products");
    if (products == doc.end() || !products->is_object())
        return std::unexpected(store_error(Category::InvalidData, std::string(refusals::kNoThemeList.shown)));
    return *products;
}

// The "products" object of the file, none when the file does not exist.
std::expected<std::optional<nlohmann::json>, Error> read_products(const fs::path& store) {
    auto bytes = read_capped(store);
    if (!bytes) return std::unexpected(bytes.error());
    // No file is a success without a value, which callers can tell from a file that is unreadable
    // or malformed.
    if (!*bytes) return std::optional<nlohmann::json>();
    auto products = products_of(**bytes);
    if (!products) return std::unexpected(products.error());
    return std::optional(std::move(*products));
}

// A value that is not a string keeps its name with an empty optional, so one odd entry neither
// vanishes from the result nor fails the whole read.
color_theme_store::Entries entries_of(const nlohmann::json& products) {
    color_theme_store::Entries out;
    for (const auto& [name, value] : products.items())
        out.emplace(name, value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt);
    return out;
}

// A missing entry and one that is not a string both give an empty result.
std::optional<std::string> string_of(const nlohmann::json& products, std::string_view name) {
    const auto it = products.find(std::string(name));
    if (it == products.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::atomic<std::uint64_t> store_write_counter{0};

// The name replaces the store's extension, so the file lies in the same folder and can be renamed
// over it. With process 42, time 1000 and counter 0, color-themes.json gives
// color-themes.42.1000.0.tmp. The counter separates two writes of one process that read the same
// time.
std::expected<fs::path, Error> temporary_name(const fs::path& store) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return std::unexpected(store_error(Category::System, "system clock is set before 1970"));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    fs::path tmp = store;
    tmp.replace_extension(fmt::format("{}.{}.{}.tmp", ::getpid(), ns, store_write_counter.fetch_add(1)));
    return tmp;
}

std::expected<void, Error> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno_error(errno));
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Writes `text` beside the store and renames it over; the temporary file is
// removed when anything after its creation fails.
std::expected<void, Error> replace_store(const fs::path& store, std::string_view text) {
    auto tmp = temporary_name(store);
    if (!tmp) return std::unexpected(tmp.error());
    // O_EXCL refuses a name that already exists, so no other writer's file is truncated or, on
    // failure, removed below.
    UniqueFd f(::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!f) return std::unexpected(errno_error(errno));
    auto written = write_all(f.get(), text);
    // The sync comes before the rename; the other way round, a crash could leave the store's name
    // on incomplete data.
    if (written && ::fsync(f.get()) != 0) written = std::unexpected(errno_error(errno));
    // A failed close can mean lost bytes: the rename would then put them in place.
    if (written && f.close() != 0) written = std::unexpected(errno_error(errno));
    if (written && ::rename(tmp->c_str(), store.c_str()) != 0) written = std::unexpected(errno_error(errno));
    if (!written) {
        std::error_code ignored;
        fs::remove(*tmp, ignored);
        return written;
    }
    // The rename itself must survive a crash too.
    const UniqueFd dir(::open(store.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
    return {};
}

// The caller must hold the store's lock, because the products read here are written back whole. An
// empty `value` removes the entry. With `expected` given, the change is made only if the entry
// still holds that text.
std::expected<void, Error> write_locked(const fs::path& store, std::string_view name, std::string_view value,
                                        std::optional<std::string_view> expected) {
    auto read = read_products(store);
    if (!read) return std::unexpected(read.error());
    nlohmann::json products = read->value_or(nlohmann::json::object());
    const std::optional<std::string> current = string_of(products, name);
    // A mismatch is a success that writes nothing: with "dark" expected and "light" stored, the
    // newer choice stays. A missing entry is a mismatch too.
    if (expected && current != *expected) return {};
    const std::string theme_entry = "library-theme:" + std::string(name);
    const bool product = is_family_product_key(name);
    // An unchanged value needs no write, except for a product key that still has a
    // "library-theme:" entry beside it, which has to be removed below.
    if (current == value && !(product && products.contains(theme_entry))) return {};
    if (value.empty())
        products.erase(std::string(name));
    else
        products[std::string(name)] = std::string(value);
    // Writing or removing a product key also drops its "library-theme:" entry, so the two do not
    // stay side by side.
    if (product) products.erase(theme_entry);

    std::string text;
    // dump throws on strings that are not valid UTF-8, which a caller's name or value can bring
    // in; hence the category for invalid input.
    try {
        text = nlohmann::json{{"schemaVersion", 1}, {"products", products}}.dump(2);
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(store_error(Category::InvalidInput, e.what()));
    }
    // Checked before anything is written, since a larger file would be refused by the next read
    // and block later writes as well.
    if (text.size() > color_theme_store::max_bytes) return std::unexpected(store_error(Category::InvalidData, too_large));
    return replace_store(store, text);
}

}  // namespace

bool is_family_product_key(std::string_view key) {
    return std::find(std::begin(family_product_keys), std::end(family_product_keys), key) !=
           std::end(family_product_keys);
}

// The first source that applies wins: KESTRUNE_THEME_STORE names the file itself, while the others
// name a folder under which the fixed path is appended.
std::expected<fs::path, Error> color_theme_store_path() {
    if (const char* own = std::getenv("KESTRUNE_THEME_STORE")) return fs::path(own);
    if (const char* appdata = std::getenv("APPDATA"))
        return fs::path(appdata) / "kestrune" / "preferences" / "color-themes.json";
    // Linux has no APPDATA: the user's configuration folder holds the same
    // tree, so the store, the account file and the installed packs are found.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME, as it would make the store
    // depend on the working directory.
    if (config != nullptr && *config == '/') return fs::path(config) / "kestrune" / "preferences" / "color-themes.json";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return fs::path(home) / ".config" / "kestrune" / "preferences" / "color-themes.json";
    return std::unexpected(store_error(Category::NotFound, std::string(refusals::kNoSettingsFolder.shown)));
}

namespace color_theme_store {

std::expected<Entries, Error> parse(const fs::path& store) {
    auto read = read_products(store);
    if (!read) return std::unexpected(read.error());
    return *read ? entries_of(**read) : Entries{};
}

std::expected<Entries, Error> parse_bytes(std::string_view bytes) {
    auto products = products_of(bytes);
    if (!products) return std::unexpected(products.error());
    return entries_of(*products);
}

// Writes or removes one entry, creating the folder when needed. It never waits: when another
// writer holds the lock it fails with the WouldBlock category, and the caller decides whether to
// try again.
std::expected<void, Error> write_entry(const fs::path& store, std::string_view name, std::string_view value,
                                       std::optional<std::string_view> expected) {
    const fs::path parent = store.parent_path();
    if (parent.empty())
        return std::unexpected(store_error(Category::InvalidInput, std::string(refusals::kPathHasNoFolder.shown)));
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return std::unexpected(store_error(Category::System, ec.message()));
    fs::path lock_path = store;
    // The lock is on a neighbouring file because the rename puts a new file under the store's
    // name. A lock on the store itself would stay with the replaced file, and the next writer
    // could lock the new one at the same time.
    lock_path.replace_extension("lock");
    // Held until the store is written: closing it releases the lock.
    const UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) return std::unexpected(errno_error(errno));
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return std::unexpected(errno_error(errno));
    return write_locked(store, name, value, expected);
}

}  // namespace color_theme_store

}  // namespace kestrune_ui_kit
