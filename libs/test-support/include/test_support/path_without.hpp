#pragma once

#include <string>
#include <string_view>

#include "test_support/temp_dir.hpp"

namespace test_support {

// A PATH on which one program is missing and every other program is found
// where it was: each folder of `path` that holds `program` stands replaced
// by a folder of links to everything else it holds, in the same place of
// the list. A started program (and what it starts) then behaves as on a
// machine without that program, which may live in /usr/bin beside
// everything else. The folders go when this does.
class PathWithout {
public:
    PathWithout(std::string_view program, std::string_view path);
    PathWithout(const PathWithout&) = delete;
    PathWithout& operator=(const PathWithout&) = delete;

    // The PATH to hand the started program.
    const std::string& value() const { return value_; }

private:
    TempDir dir_{"vorlinth-path-without"};
    std::string value_;
};

}  // namespace test_support
