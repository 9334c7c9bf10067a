#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "vorlinth-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, replacing it; throws on failure (tests only).
void write_file(const std::filesystem::path& path, std::string_view bytes);
// Reads a whole file; throws on failure (tests only).
std::string read_file(const std::filesystem::path& path);

}  // namespace test_support
