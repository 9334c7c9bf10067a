#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"

namespace vorlinth_cli {

// The "hosts --json" document, written host by host in exactly the form
// `print_json(json_envelope("hosts", ...))` gives it: building the whole tree
// first costs several times the load of the data file on a large inventory.
class HostsJson {
public:
    // One listed host: its stored record and its effective settings.
    void add(const vorlinth_domain::Host& stored, const vorlinth_domain::Host& effective);
    // The whole document, ending in a line feed.
    std::string text() const;
    // The same on standard output, without making it one string first.
    void print() const;

private:
    void each_piece(const std::function<void(std::string_view)>& take) const;

    // The listed hosts' text, in pieces of about a mebibyte.
    std::vector<std::string> chunks_;
};

}  // namespace vorlinth_cli
