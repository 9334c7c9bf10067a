/*
 * Checks a scene pack given as raw text and stores it as one JSON file per pack id in a directory
 * of its product. store_scene_pack tests the size, digest and content before it touches the file
 * system, then takes the target from scene_pack_dir and writes the payload. A pack that breaks a
 * rule gets the same InvalidInput error whichever rule it was, while a directory that cannot be
 * created is reported as System.
 */
#include "kestrune_ui_kit/library_store.hpp"

#include <string>

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "vorlinth_secrets/encoding.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fs = std::filesystem;
using LibraryStoreCategory = Error::Preferences::Category;

Error library_store_error(LibraryStoreCategory category, std::string text) {
    return Error{Error::Preferences{category, std::move(text)}};
}

}  // namespace

std::expected<fs::path, Error> scene_pack_dir(std::string_view product) {
    // The product becomes a directory name below, so it has to pass the id check before it is
    // joined to the path.
    if (!account::is_library_id(product))
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    auto store = color_theme_store_path();
    if (!store || store->parent_path().empty())
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    // The directory is a sibling of the theme store: a store at /a/b/themes.json and product
    // "demo" give /a/b/installed-scenes/demo.
    return store->parent_path() / "installed-scenes" / std::string(product);
}

std::expected<void, Error> store_scene_pack(std::string_view product, std::string_view pack_id,
                                            std::string_view payload, std::string_view sha256) {
    const auto refused = [] {
        return std::unexpected(library_store_error(LibraryStoreCategory::InvalidInput, "Invalid scene pack"));
    };
    // The pack id becomes the file name. The payload may hold 1 to 16384 bytes.
    if (!account::is_library_id(pack_id) || payload.empty() || payload.size() > 16384) return refused();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    // The digest covers the exact bytes received and is compared as lower-case hex, so an
    // upper-case digest is refused.
    if (sha256 != vorlinth_secrets::lower_hex(vorlinth_secrets::sha256(bytes))) return refused();
    auto doc = account::parse_strict_json(payload);
    if (!doc || !doc->is_object()) return refused();
    const auto format = doc->find("format");
    const auto named = doc->find("product");
    const auto name = doc->find("name");
    if (format == doc->end() || *format != "kestrune-scene-design") return refused();
    if (named == doc->end() || !named->is_string() || named->get_ref<const std::string&>() != product) return refused();
    if (name == doc->end() || !name->is_string()) return refused();
    auto dir = scene_pack_dir(product);
    if (!dir) return std::unexpected(dir.error());
    // With an error code, create_directories does not throw for file system errors, and a
    // directory that already exists is no error.
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return std::unexpected(library_store_error(LibraryStoreCategory::System, ec.message()));
    // Writes the payload that was hashed, not a new rendering of doc, so the stored text still
    // matches the digest.
    return write_file_atomically(*dir / (std::string(pack_id) + ".json"), payload);
}

}  // namespace kestrune_ui_kit
