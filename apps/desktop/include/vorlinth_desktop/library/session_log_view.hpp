#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"

// What the session logs page lists, computed from the cached logs each
// frame: the filtered and sorted view, the host filter's choices and each
// row's texts.
namespace vorlinth_desktop {

// The logs kept by the bookmark and host filters (by host id, never by
// name), sorted by start time, newest or oldest first; equal start times
// keep the cached order either way.
std::vector<vorlinth_domain::SessionLog> session_log_view(std::span<const vorlinth_domain::SessionLog> logs,
                                                          bool bookmarked_only,
                                                          const std::optional<vorlinth_domain::Uuid>& host,
                                                          bool newest_first);

// One (host id, name) per host among the logs, named by its first log,
// sorted by the names' bytes; equal names keep the order they were met in.
std::vector<std::pair<vorlinth_domain::Uuid, std::string>> session_log_host_choices(
    std::span<const vorlinth_domain::SessionLog> logs);

// What the closed host filter shows: the filtered host's name, or "모든
// 호스트" when there is no filter or its host has no logs left; `accent`
// while a filter is set, whether or not its host is still listed.
struct SessionLogFilterText {
    std::string text;
    bool accent = false;
    friend bool operator==(const SessionLogFilterText&, const SessionLogFilterText&) = default;
};
SessionLogFilterText session_log_filter_text(const std::optional<vorlinth_domain::Uuid>& filter,
                                             std::span<const std::pair<vorlinth_domain::Uuid, std::string>> hosts);

// "512 B" below 1024, else one decimal in KB, MB, GB or TB (the largest).
std::string session_log_size_text(std::size_t bytes);

// The row's second line: the reason (the two known ones translated), the
// exit code when there is one, " · " and the size.
std::string session_log_detail(const vorlinth_domain::SessionLog& log);

}  // namespace vorlinth_desktop
