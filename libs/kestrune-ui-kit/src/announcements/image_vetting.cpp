// Which bytes count as an announcement picture, and their decoding.
#include "kestrune_ui_kit/announcements/images.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/image_format.hpp"

namespace kestrune_ui_kit {

std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes) {
    const std::string_view format = ui_toolkit::image_format_of(bytes);
    if (format == "png") return ImageFormat::Png;
    if (format == "jpeg") return ImageFormat::Jpeg;
    if (format == "webp") return ImageFormat::WebP;
    return std::nullopt;
}

std::optional<ui_toolkit::Image> decode_announcement_image(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > announcement_image_max_bytes) return std::nullopt;
    const auto format = sniff_image_format(bytes);
    if (!format) return std::nullopt;
    const std::string_view name = *format == ImageFormat::Png ? "png" : *format == ImageFormat::Jpeg ? "jpeg" : "webp";
    auto image = ui_toolkit::decode_image_bounded(bytes, name,
                                                  {.max_width = announcement_image_max_side,
                                                   .max_height = announcement_image_max_side,
                                                   .max_bytes = announcement_image_max_decode_bytes});
    if (!image || image->width < 1 || image->height < 1) return std::nullopt;
    return std::move(*image);
}

}  // namespace kestrune_ui_kit
