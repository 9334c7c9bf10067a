#include "ui_toolkit/text.hpp"

#include <bit>
#include <functional>

namespace ui_toolkit {
namespace {

struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    void str(const std::string& s) {
        std::uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    template <class T>
    void value(T v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

std::uint64_t hash_of(const TextJob& job) {
    Hasher h;
    for (const TextSection& s : job.sections) {
        h.str(s.text);
        h.str(s.format.family);
        h.value(s.format.size);
        h.value(s.format.weight);
        h.value(std::bit_cast<std::uint32_t>(s.format.color));
        h.value(std::bit_cast<std::uint32_t>(s.format.background));
        h.value(static_cast<std::uint8_t>(s.format.italic | (s.format.underline << 1)));
    }
    h.value(job.wrap_width);
    h.value(job.max_rows);
    h.str(job.overflow);
    h.value(job.line_height);
    h.value(job.align);
    h.value(job.wrap);
    return h.h;
}

}  // namespace ui_toolkit
