#include "ui_toolkit/id.hpp"

namespace ui_toolkit {
namespace {

constexpr std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// splitmix64's finaliser: spreads every input bit over the whole value.
constexpr std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// Never the null id.
constexpr std::uint64_t non_null(std::uint64_t x) {
    return x == 0 ? 1 : x;
}

}  // namespace

Id Id::from(std::string_view text) {
    return Id(non_null(mix(fnv1a(text))));
}

Id Id::with(std::string_view salt) const {
    return with(fnv1a(salt));
}

Id Id::with(std::uint64_t salt) const {
    return Id(non_null(mix(value_ ^ mix(salt + 0x9e3779b97f4a7c15ULL))));
}

}  // namespace ui_toolkit
