// Linked as an object file into every test program, benchmark and fuzz
// replay (cmake/VorlinthLibrary.cmake, bench/ and fuzz/), so that it is part
// of the program whether or not anything refers to it, also when a
// developer runs the program directly rather than through CTest.
//
// The highest priority a program may take: it runs before the program's
// other static initializers (which may already read HOME, as a cached
// folder would) and so before any thread. Its removal of the folder,
// registered first, runs after every other static object is gone.
#include "test_support/private_home.hpp"

namespace {

[[gnu::constructor(101)]] void point_the_user_folders_at_a_private_home() {
    test_support::install_private_home();
}

}  // namespace
