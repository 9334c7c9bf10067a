#include "sodium_ready.hpp"

#include <sodium.h>

namespace kestrune_update::detail {

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace kestrune_update::detail
