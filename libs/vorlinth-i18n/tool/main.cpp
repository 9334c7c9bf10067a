// vorlinth-i18n-catalogue: checks the catalogue files and turns them into C++
// arrays. Run by the build:
//   vorlinth-i18n-catalogue --keys keys.txt --pinned pinned.tsv --service-host HOST --out DIR TABLE.tsv...
// Every rule a file breaks is printed as "file:line: problem"; then the exit
// status is 1 and nothing is written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_emit.hpp"
#include "catalogue_rules.hpp"

namespace fs = std::filesystem;
namespace cat = vorlinth_i18n::catalogue;

namespace {

std::optional<std::string> read_file(const fs::path& path) {
    // Binary mode keeps carriage returns on platforms that translate line ends, so read_records
    // can report them.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Unchanged files keep their time stamps, so a change of one table rebuilds
// only that table.
bool write_if_changed(const fs::path& path, const std::string& text) {
    // A file that cannot be read gives an empty optional, which equals no string, so a missing
    // output is written.
    if (read_file(path) == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out errors of buffered writes, which the destructor would
    // swallow.
    return static_cast<bool>(out.flush());
}

struct Arguments {
    std::map<std::string, std::string> options;
    std::vector<std::string> tables;
};

// Sorts the command line into named options, each taking the next argument as its value, and table
// files. Gives none when an option stands last without a value or one of the four required options
// is absent. A repeated option keeps its last value.
std::optional<Arguments> parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--")) {
            if (i + 1 >= argc) return std::nullopt;
            arguments.options[arg.substr(2)] = argv[++i];
        } else {
            arguments.tables.push_back(arg);
        }
    }
    for (const char* name : {"keys", "pinned", "service-host", "out"})
        if (!arguments.options.contains(name)) return std::nullopt;
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = parse_arguments(argc, argv);
    if (!arguments) {
        std::cerr
            << "usage: vorlinth-i18n-catalogue --keys FILE --pinned FILE --service-host HOST --out DIR TABLE.tsv...\n";
        return 2;
    }
    std::vector<cat::Problem> problems;
    // An unreadable file is recorded as a problem and read on as empty text, so the remaining
    // files are still checked; the recorded problem alone makes the run end with status 1.
    const auto contents = [&](const std::string& file) {
        auto text = read_file(file);
        if (!text) problems.push_back({file, 0, "cannot be read"});
        return text.value_or("");
    };
    const std::string keys_file = arguments->options.at("keys");
    const std::string pinned_file = arguments->options.at("pinned");
    const auto keys = cat::read_keys(keys_file, contents(keys_file), arguments->options.at("service-host"), problems);
    std::vector<cat::Table> tables;
    // The pinned rows and tables are checked against the keys, so without a key list neither is
    // read. The use of keys after this block relies on read_keys having reported a problem
    // whenever it returns none.
    if (keys) {
        const auto pinned = cat::read_pinned(pinned_file, contents(pinned_file), *keys, problems);
        for (const auto& file : arguments->tables) {
            // Only the last path component counts: "tables/de.tsv" is looked up as "de.tsv".
            const auto language = cat::table_language(fs::path(file).filename().string());
            if (!language) {
                problems.push_back({file, 0, "a table's file name is a language code other than ko, then \".tsv\""});
                continue;
            }
            if (auto translations = cat::read_table(*language, file, contents(file), *keys, pinned, problems))
                tables.push_back({*language, std::move(*translations)});
        }
    }
    for (const auto& problem : problems)
        std::cerr << cat::describe(problem) << "\n";
    // Problems from all the files are printed before this exit, which comes ahead of creating the
    // output folder, so a failed check leaves earlier output as it was.
    if (!problems.empty()) return 1;

    const fs::path out = arguments->options.at("out");
    fs::create_directories(out);
    for (const auto& generated : cat::generate_sources(*keys, tables)) {
        // Stops at the first file that fails; those written before it stay, and a later run with
        // the same text leaves them untouched.
        if (!write_if_changed(out / generated.name, generated.text)) {
            std::cerr << (out / generated.name).string() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}
