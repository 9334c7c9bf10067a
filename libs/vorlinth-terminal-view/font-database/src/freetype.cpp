/*
 * Turns FreeType's C handles and error codes into owning pointers that are null on failure. A face
 * must be released before its library, because FT_Done_FreeType destroys the faces still open.
 */
#include "freetype.hpp"

namespace vorlinth_terminal_view::freetype {

Library open_library() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    return Library(library);
}

Face open_face(FT_Library library, const std::filesystem::path& file, long index) {
    FT_Face face = nullptr;
    // A null library is refused here, so a failed open_library() result may be passed on.
    if (!library || FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
    return Face(face);
}

Face open_face(FT_Library library, std::span<const std::uint8_t> file, long index) {
    FT_Face face = nullptr;
    if (!library || FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), index, &face) != 0) {
        return nullptr;
    }
    return Face(face);
}

}  // namespace vorlinth_terminal_view::freetype
