#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_terminal_view::testing {

namespace fs = std::filesystem;

inline const fs::path debian_fonts = "/usr/share/fonts";
inline const fs::path dejavu = debian_fonts / "truetype/dejavu";
inline const fs::path jetbrains = debian_fonts / "truetype/jetbrains-mono";
inline const fs::path noto_cjk = debian_fonts / "opentype/noto";
inline const fs::path inter = debian_fonts / "opentype/inter";

// How fontconfig is told to see a file differently when it scans it.
struct ScanEdit {
    std::optional<std::string> family{};
    std::optional<double> width{};  // fontconfig's percentage: 75 is condensed
};

// Fixture fonts in a temporary folder, copied (or, for the large CJK
// collections, linked) from Debian's font packages at test time, and a
// private fontconfig configuration over them that FONTCONFIG_FILE names
// while the object lives.
class FontFolder {
public:
    FontFolder() = default;
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;

    const fs::path& root() const { return dir_.path(); }
    fs::path fonts() const { return dir_ / "fonts"; }

    // Paths are relative to the fonts folder unless absolute.
    fs::path copy(const fs::path& from, const fs::path& to) {
        const fs::path target = place(to);
        fs::copy_file(from, target, fs::copy_options::overwrite_existing);
        return target;
    }
    fs::path link(const fs::path& from, const fs::path& to) {
        const fs::path target = place(to);
        fs::create_symlink(from, target);
        return target;
    }
    fs::path write(const fs::path& to, const std::string& bytes) {
        const fs::path target = place(to);
        std::ofstream(target, std::ios::binary) << bytes;
        return target;
    }
    void edit(const fs::path& file, ScanEdit edit) { edits_.push_back({file, std::move(edit)}); }

    // Writes the configuration over the fonts folder (or the folders given)
    // and points FONTCONFIG_FILE at it.
    void configure(std::vector<fs::path> folders = {}) {
        if (folders.empty()) folders.push_back(fonts());
        std::string xml =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const fs::path& folder : folders)
            xml += "<dir>" + escape(folder.string()) + "</dir>\n";
        xml += "<cachedir>" + escape((dir_ / "cache").string()) + "</cachedir>\n";
        for (const auto& [file, edit] : edits_) {
            xml += "<match target=\"scan\"><test name=\"file\"><string>" + escape(file.string()) + "</string></test>";
            if (edit.family)
                xml += "<edit name=\"family\" mode=\"assign_replace\"><string>" + escape(*edit.family) +
                       "</string></edit>";
            if (edit.width)
                xml += "<edit name=\"width\" mode=\"assign_replace\"><double>" + std::to_string(*edit.width) +
                       "</double></edit>";
            xml += "</match>\n";
        }
        xml += "</fontconfig>\n";
        const fs::path config = dir_ / "fonts.conf";
        std::ofstream(config) << xml;
        config_file_.set(config.string());
    }

private:
    // The variable as it is: unchanged until configure().
    static std::optional<std::string> read_env() {
        const char* value = std::getenv("FONTCONFIG_FILE");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static std::string escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '&') {
                out += "&amp;";
            } else if (c == '<') {
                out += "&lt;";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            } else {
                out += c;
            }
        }
        return out;
    }
    fs::path place(const fs::path& to) const {
        const fs::path target = to.is_absolute() ? to : fonts() / to;
        fs::create_directories(target.parent_path());
        return target;
    }

    test_support::TempDir dir_{"vorlinth-fonts"};
    test_support::ScopedEnv config_file_{"FONTCONFIG_FILE", read_env()};
    std::vector<std::pair<fs::path, ScanEdit>> edits_{};
};

}  // namespace vorlinth_terminal_view::testing
