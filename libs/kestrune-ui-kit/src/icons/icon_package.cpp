/*
 * Builds icon packages, either from a few built-in definitions or from a JSON file whose entries
 * point at other glyphs or at picture files beside it. The JSON path is made canonical first,
 * because its folder becomes the boundary that each picture must lie below and its text becomes
 * the package id. Fields are checked in turn, and the first failure ends the read with an error,
 * so a caller gets a complete package or none. File sizes, picture sides and the sum of picture
 * bytes are all bounded, the sum by a counter handed from entry to entry.
 */
#include "kestrune_ui_kit/icons/icon_package.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "prefs/atomic_file.hpp"
#include "text/unicode_text.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/image_format.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace kestrune_ui_kit {
namespace {

using IconPackageCategory = Error::Preferences::Category;

std::unexpected<Error> icon_package_refused(std::string_view text) {
    return std::unexpected(Error{Error::Preferences{IconPackageCategory::InvalidData, std::string(text)}});
}

// A path that doesn't exist keeps its own category, so callers can tell it from other system
// failures, which share one.
std::unexpected<Error> icon_package_os_error(std::error_code ec) {
    const auto category =
        ec == std::errc::no_such_file_or_directory ? IconPackageCategory::NotFound : IconPackageCategory::System;
    return std::unexpected(Error{Error::Preferences{category, ec.message()}});
}

// Resolves symbolic links and dot parts, so later comparisons work on real locations. The path has
// to exist, and the error_code overload turns a failure into a returned error instead of an
// exception.
std::expected<std::filesystem::path, Error> icon_package_canonical(const std::filesystem::path& path) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    if (ec) return icon_package_os_error(ec);
    return canonical;
}

// A picture path is the package's own only when it is relative and every
// part of it is a plain name: no root, no drive, no "." and no "..".
bool icon_picture_path_plain(std::string_view text) {
    if (text.empty()) return false;
    const std::filesystem::path path(text);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Parts are checked one by one: "img/a.png" passes, "img/../a.png" fails at its second part,
    // and "img/" fails because a trailing separator yields an empty last part.
    for (const auto& part : path) {
        const auto name = part.native();
        if (name.empty() || name == "." || name == "..") return false;
    }
    return true;
}

// Whether `inner` lies below `folder`, compared part by part.
bool icon_picture_inside(const std::filesystem::path& folder, const std::filesystem::path& inner) {
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (f->empty()) continue;  // a folder path's trailing separator
        if (i == inner.end() || *f != *i) return false;
    }
    return i != inner.end();
}

// Scales the colour bytes by alpha in place, for four-byte pixels with alpha last. Adding 127
// before dividing by 255 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 =
// 100. Running it twice on one image would darken translucent pixels again.
void premultiply_icon_picture(ui_toolkit::Image& image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        if (a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
}

// The format comes from the bytes, not from the file's extension. The size limits are passed to
// the decoder itself, so they apply during decoding and not to a finished image.
std::expected<ui_toolkit::Image, Error> decode_icon_picture(const std::string& bytes) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const std::string_view format = ui_toolkit::image_format_of(data);
    // GIF is recognised by the toolkit but is no icon picture format.
    if (format.empty() || format == "gif")
        return std::unexpected(Error{Error::Preferences{IconPackageCategory::System, "unknown picture format"}});
    auto image = ui_toolkit::decode_image_bounded(data, format,
                                                  {.max_width = icon_picture_max_side,
                                                   .max_height = icon_picture_max_side,
                                                   .max_bytes = icon_picture_decoder_bytes});
    if (!image) return std::unexpected(Error{Error::Preferences{IconPackageCategory::System, image.error().message()}});
    premultiply_icon_picture(*image);
    return std::move(*image);
}

// Handles one entry of "icons", adding either a remap or a picture to the package. The budget
// belongs to the caller and carries over between entries.
std::expected<void, Error> read_icon_package_member(IconPackage& package, const std::filesystem::path& folder,
                                                    std::size_t& budget, const std::string& role,
                                                    const nlohmann::json& value) {
    const auto icon = icon_by_name(role);
    if (!icon) return icon_package_refused("Unknown icon role");
    if (value.is_object()) {
        // A string "glyph" wins, and an "image" beside it is then ignored. A "glyph" of another
        // type falls through to the image check.
        if (const auto glyph = value.find("glyph"); glyph != value.end() && glyph->is_string()) {
            const auto to = icon_by_name(glyph->get_ref<const std::string&>());
            if (!to) return icon_package_refused("Unknown glyph");
            package.remap[*icon] = *to;
            return {};
        }
    }
    const auto image = value.is_object() ? value.find("image") : value.end();
    if (!value.is_object() || image == value.end() || !image->is_string())
        return icon_package_refused("Each icon needs glyph or image");
    const std::string& relative = image->get_ref<const std::string&>();
    if (!icon_picture_path_plain(relative)) return icon_package_refused("Only package-relative image paths are allowed");
    auto picture_path = icon_package_canonical(folder / relative);
    if (!picture_path) return std::unexpected(picture_path.error());
    // The plain-name check can't see symbolic links. A relative path such as "img/a.png" may still
    // resolve elsewhere, so the resolved path is compared with the folder again.
    if (!icon_picture_inside(folder, *picture_path)) return icon_package_refused("Image escapes package directory");
    auto bytes = read_package_file(*picture_path, icon_picture_file_limit);
    if (!bytes) return std::unexpected(bytes.error());
    // Counts the encoded file bytes, before the picture is decoded. A file named by two roles is
    // read and counted twice.
    budget += bytes->size();
    if (budget > icon_package_picture_budget) return icon_package_refused("Package image budget exceeded");
    auto picture = decode_icon_picture(*bytes);
    if (!picture) return std::unexpected(picture.error());
    package.pictures[*icon] = std::move(*picture);
    return {};
}

}  // namespace

// Ids are matched exactly. A definition lists just what differs from the defaults, so "lucide"
// carries no stroke width or remap of its own.
std::expected<IconPackage, Error> builtin_icon_package(std::string_view id) {
    if (id == "lucide") return IconPackage{.id = "lucide", .name = "Lucide"};
    if (id == "lucide-bold") return IconPackage{.id = "lucide-bold", .name = "Lucide Bold", .stroke_width = 2.75f};
    if (id == "kestrune-solid") {
        return IconPackage{.id = "kestrune-solid",
                           .name = "KESTRUNE Solid",
                           .remap = {{Icon::Folder, Icon::FolderFilled},
                                     {Icon::FolderOpen, Icon::FolderFilled},
                                     {Icon::File, Icon::FileFilled}}};
    }
    return icon_package_refused("Unknown icon package");
}

// An oversized file gets a message of its own, while other read failures go through the general
// conversion. The caller picks the limit, as the JSON file and the pictures have different ones.
std::expected<std::string, Error> read_package_file(const std::filesystem::path& path, std::size_t limit) {
    auto bytes = vorlinth_domain::read_regular_file(path, limit);
    if (bytes) return std::move(*bytes);
    if (bytes.error().too_large_size()) return icon_package_refused("Icon package file size exceeded");
    return std::unexpected(file_read_error(bytes.error()));
}

std::expected<IconPackage, Error> read_icon_package(const std::filesystem::path& path) {
    auto canonical = icon_package_canonical(path);
    if (!canonical) return std::unexpected(canonical.error());
    const std::filesystem::path folder = canonical->parent_path();
    // The root directory is its own parent, so this also refuses a path that resolves to "/".
    if (folder.empty() || folder == *canonical) return icon_package_refused("Package directory missing");
    auto bytes = read_package_file(*canonical, icon_package_file_limit);
    if (!bytes) return std::unexpected(bytes.error());
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*bytes);
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(Error{Error::Preferences{IconPackageCategory::InvalidData, e.what()}});
    }
    if (!doc.is_object()) return icon_package_refused("Unsupported icon package schema");
    const auto schema = doc.find("schemaVersion");
    // The value must be an integer in the JSON: 1 is accepted, 1.0 and "1" are not.
    if (schema == doc.end() || !schema->is_number_integer() || *schema != 1)
        return icon_package_refused("Unsupported icon package schema");
    const auto name = doc.find("name");
    // The length is counted in bytes, so 64 two-byte characters just fit.
    if (name == doc.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().size() > 128)
        return icon_package_refused("Package name missing or too long");

    // Dereferenced without a check because "lucide" is one of the ids the function above knows.
    // Its values stay wherever the file sets nothing.
    IconPackage package = *builtin_icon_package("lucide");
    const std::string text = canonical->native();
    // Used here as a test of the encoding; the id below is built from the full path text, not from
    // a trimmed one.
    if (!trim_unicode(text)) return icon_package_refused("Non UTF-8 package path");
    package.id = "file:" + text;
    package.name = name->get<std::string>();

    if (const auto stroke = doc.find("strokeWidth"); stroke != doc.end()) {
        // A value that isn't a number becomes NaN, so the test below covers wrong types and bad
        // numbers together. The bounds 1 and 4 are themselves allowed, and a missing field keeps
        // the default.
        const double value = stroke->is_number() ? stroke->get<double>() : std::nan("");
        if (!std::isfinite(value) || value < 1 || value > 4)
            return icon_package_refused("strokeWidth must be between 1 and 4");
        package.stroke_width = static_cast<float>(value);
    }
    const auto icons = doc.find("icons");
    if (icons == doc.end() || !icons->is_object() || icons->size() > icon_count)
        return icon_package_refused("Icon definitions missing or too many");
    std::size_t budget = 0;
    // The reader's objects keep their members in byte order of the names.
    for (const auto& [role, value] : icons->items()) {
        if (auto ok = read_icon_package_member(package, folder, budget, role, value); !ok)
            return std::unexpected(ok.error());
    }
    return package;
}

}  // namespace kestrune_ui_kit
