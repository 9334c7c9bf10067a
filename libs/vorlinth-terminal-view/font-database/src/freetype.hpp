#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace vorlinth_terminal_view::freetype {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// Null when FreeType cannot start.
Library open_library();
// Null when the file or the face does not parse; -1 opens nothing but the
// face count.
Face open_face(FT_Library library, const std::filesystem::path& file, long index);
// The bytes must outlive the face.
Face open_face(FT_Library library, std::span<const std::uint8_t> file, long index);

}  // namespace vorlinth_terminal_view::freetype
