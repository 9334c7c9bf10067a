# Writes the stored theme catalogue into a C++ source:
#   cmake -D CLASSIC=<json> -D VSCODE=<json> -D OUTPUT=<cpp> -P embed_themes.cmake
file(READ ${CLASSIC} classic)
file(READ ${VSCODE} vscode)
foreach(text IN ITEMS classic vscode)
  string(FIND "${${text}}" ")json\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${text} theme file holds the raw-string delimiter")
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from libs/vorlinth-terminal/themes/*.json; do not edit.
#include \"embedded_themes.hpp\"

namespace vorlinth_terminal::detail {

const std::string_view kClassicThemesJson = R\"json(${classic})json\";
const std::string_view kVscodeThemesJson = R\"json(${vscode})json\";

}  // namespace vorlinth_terminal::detail
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
