#pragma once

#include <filesystem>
#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/portable.hpp"

namespace vorlinth_triggers::testing {

// The test files of tests/fixtures/, which also seed the fuzz targets.
inline std::string fixture(const std::string& name) {
    return test_support::read_file(std::filesystem::path(VORLINTH_TRIGGERS_FIXTURES) / name);
}

// A fixed id whose last byte is `n`.
inline vorlinth_domain::Uuid fixed_id(unsigned n) {
    vorlinth_domain::Uuid id;
    id.bytes[6] = 0x40;
    id.bytes[8] = 0x80;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

// Hosts "web-1", "db", "db" (two of one name), "Web" and groups "ops",
// "prod".
inline NameTables sample_names() {
    return NameTables{
        .hosts = {{fixed_id(1), "web-1"}, {fixed_id(2), "db"}, {fixed_id(3), "db"}, {fixed_id(4), "Web"}},
        .groups = {{fixed_id(11), "ops"}, {fixed_id(12), "prod"}},
    };
}

}  // namespace vorlinth_triggers::testing
