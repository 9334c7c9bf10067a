// Feeds arbitrary bytes to the data-file reader. Besides finding crashes it
// checks that every refusal names its place, and that whatever reads also
// writes, reads back equal and rewrites to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/data_file.hpp"

using namespace vorlinth_domain;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = json::read_app_data(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    for (auto layout : {json::Layout::Pretty, json::Layout::Compact}) {
        std::string first;
        if (!json::write_app_data(*read, first, layout)) __builtin_trap();
        auto again = json::read_app_data(first);
        if (!again || !(*again == *read)) __builtin_trap();
        std::string second;
        if (!json::write_app_data(*again, second, layout) || second != first) __builtin_trap();
    }
    return 0;
}
