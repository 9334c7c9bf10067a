#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/context.hpp"

// Announcement pictures: where an image reference points, reading local
// feeds, and which bytes are let through to the screen.
namespace kestrune_ui_kit {

enum class ImageFormat : std::uint8_t { Png, Jpeg, WebP };

// Pictures above this many bytes are never kept.
inline constexpr std::size_t announcement_image_max_bytes = 2'097'152;
inline constexpr int announcement_image_max_side = 4096;
inline constexpr std::size_t announcement_image_max_decode_bytes = 134'217'728;

// Whether an address begins with "https://" or "http://" (ASCII case
// ignored) once trimmed.
bool is_web_address(std::string_view address);

// The feed's `imageUrl` resolved against the feed's base address; none when
// the reference is refused.
std::optional<std::string> resolve_announcement_image(std::string_view reference, std::string_view base);

// The file a local reference (a path or a "file:" address) names; none for
// web addresses and empty texts.
std::optional<std::filesystem::path> local_file_path(std::string_view reference);
// The bytes of a regular file there of at most `limit` bytes; none for a
// longer file, a named pipe, a device or a folder, or a file that cannot be
// read.
std::optional<std::vector<std::uint8_t>> read_local_file_up_to(std::string_view reference, std::size_t limit);

// PNG, JPEG or WebP by their first bytes; none for anything else.
std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes);

// The picture as 8-bit RGBA when it is at most 2 MiB, of a sniffed format,
// at most 4096 pixels each way and decodable within 128 MiB; none otherwise.
std::optional<ui_toolkit::Image> decode_announcement_image(std::span<const std::uint8_t> bytes);

}  // namespace kestrune_ui_kit
