#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/result.hpp"
#include "vorlinth_domain/records/app_data.hpp"

// The data file's JSON form, in one place for the store and the migration.
namespace vorlinth_storage::detail {

vorlinth_domain::json::Result<vorlinth_domain::AppData> read_app_data(std::string_view bytes);
// `expected_size` (the current file's size, say) is reserved up front, so a
// large file is not copied again and again while it grows.
vorlinth_domain::json::Result<std::string> write_app_data_pretty(const vorlinth_domain::AppData& data,
                                                                 std::size_t expected_size = 128);
// The same text handed to `drain` in pieces of about `piece` bytes as it is
// written, the last one too.
vorlinth_domain::json::Result<void> write_app_data_pretty(const vorlinth_domain::AppData& data, std::size_t piece,
                                                          const std::function<void(std::string&)>& drain);

}  // namespace vorlinth_storage::detail
