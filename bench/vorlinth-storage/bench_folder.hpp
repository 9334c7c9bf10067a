#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace storage_bench {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end.
struct BenchFolder {
    std::filesystem::path dir;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlinth-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    ~BenchFolder() { std::filesystem::remove_all(dir); }
};

}  // namespace storage_bench
