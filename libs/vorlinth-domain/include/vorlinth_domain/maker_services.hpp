#pragma once

#include <string>
#include <string_view>

// Where the maker's services live. Every one of them (the web site and its
// pages, the release list and release files, the account and its library,
// the announcements, the error-report collector) is on one host, the build
// setting VORLINTH_SERVICE_HOST; no other address of the maker is compiled
// in. The default is a reserved ".invalid" name, so a build made without the
// real name contacts no one.
namespace vorlinth_domain {

// The host name (with a port when the setting names one).
std::string_view maker_service_host();

// "https://" and the host, without a trailing "/": the web site, and the
// base of every other service's address.
std::string maker_site();

}  // namespace vorlinth_domain
