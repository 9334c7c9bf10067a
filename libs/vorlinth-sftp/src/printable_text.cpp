#include "vorlinth_sftp/printable_text.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sftp {

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto step = vorlinth_domain::next_utf8(text, pos);
        if (!step.valid) {
            // A stray byte such as 0x9B is a control sequence to a terminal
            // reading 8-bit codes.
            for (std::size_t i = 0; i < step.length; ++i)
                out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(text[pos + i]));
        } else if (vorlinth_domain::is_control(step.scalar)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(step.scalar));
        } else {
            out.append(text.substr(pos, step.length));
        }
        pos += step.length;
    }
    return out;
}

}  // namespace vorlinth_sftp
