#include "vorlinth_terminal_view/font_database.hpp"

#include <limits>

#include "file_bytes.hpp"

namespace vorlinth_terminal_view {

FaceId FontDatabase::add(FontFaceInfo face) {
    faces_.push_back(std::move(face));
    return FaceId{static_cast<std::uint32_t>(faces_.size() - 1)};
}

const FontFaceInfo* FontDatabase::face(FaceId id) const {
    return id.value < faces_.size() ? &faces_[id.value] : nullptr;
}

std::optional<FaceBytes> face_font_data(const FontDatabase& database, FaceId id) {
    const FontFaceInfo* face = database.face(id);
    if (!face) return std::nullopt;
    auto bytes = read_file_bytes(face->source, std::numeric_limits<std::uintmax_t>::max());
    if (!bytes) return std::nullopt;
    return FaceBytes{std::move(*bytes), face->face_index};
}

}  // namespace vorlinth_terminal_view
