#pragma once

#include <cstdint>
#include <string>

namespace vorlinth_exchange {

// A CSV record that cannot be read: a quoted field still open at the end of
// the text. `line` is where the record began.
struct CsvError {
    std::uint64_t line = 0;
    std::string message() const;
};

}  // namespace vorlinth_exchange
