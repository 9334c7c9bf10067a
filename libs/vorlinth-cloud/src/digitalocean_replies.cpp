/*
 * Parses the account reply and the droplet pages into plain values. Each parser builds a tree of
 * readers from short member lists, and the readers write straight into a local result through
 * captured references. The tree is run once over the body; if that fails, the caller gets
 * UnreadableReply and the partly filled result is dropped.
 */
#include "reply_json.hpp"
#include "vorlinth_cloud/digitalocean.hpp"

namespace vorlinth_cloud {

namespace {

detail::ReplyReader digitalocean_droplet_reader(std::vector<DigitalOceanDroplet>& droplets) {
    return [&droplets](vorlinth_domain::json::Cursor& c) -> vorlinth_domain::json::Result<void> {
        // The droplet is appended first and filled through this reference. The reference stays
        // good because the member list is built and used within this one call, before the next
        // droplet can make the vector grow and move its elements.
        DigitalOceanDroplet& d = droplets.emplace_back();
        const std::vector<detail::ReplyMember> members{
            {"id", detail::reply_unsigned(d.id)},
            {"name", detail::reply_string(d.name)},
            {"status", detail::reply_string(d.status)},
            {"region", detail::reply_record([&d] {
                 return std::vector<detail::ReplyMember>{{"slug", detail::reply_string(d.region_slug)}};
             })},
            {"networks", detail::reply_record([&d] {
                 return std::vector<detail::ReplyMember>{
                     {"v4", detail::reply_list([&d](vorlinth_domain::json::Cursor& a) {
                          DigitalOceanAddress& address = d.v4.emplace_back();
                          const std::vector<detail::ReplyMember> fields{
                              {"ip_address", detail::reply_string(address.ip_address)},
                              {"type", detail::reply_string(address.type)}};
                          return detail::read_reply_object(a, fields);
                      })}};
             })},
            {"tags", detail::reply_list([&d](vorlinth_domain::json::Cursor& t) {
                 // reply_string only builds a reader for the new entry; the trailing (t) runs it
                 // at once.
                 return detail::reply_string(d.tags.emplace_back())(t);
             })},
        };
        return detail::read_reply_object(c, members);
    };
}

}  // namespace

// The id sits one level down: {"account": {"uuid": "abc"}} gives "abc".
std::expected<std::string, CloudError> parse_digitalocean_account(std::string_view body) {
    std::string uuid;
    const detail::ReplyReader reader = detail::reply_record([&uuid] {
        return std::vector<detail::ReplyMember>{
            {"account", detail::reply_record([&uuid] {
                 return std::vector<detail::ReplyMember>{{"uuid", detail::reply_string(uuid), true}};
             }),
             true}};
    });
    if (!detail::read_reply_value(body, reader)) return std::unexpected(CloudError::UnreadableReply{});
    return uuid;
}

// The next link ends up set only when the reply holds a string under links, pages and next.
// list_digitalocean_droplets relies on this: an empty next ends its loop.
std::expected<DigitalOceanPage, CloudError> parse_digitalocean_page(std::string_view body) {
    DigitalOceanPage page;
    const detail::ReplyReader reader = detail::reply_record([&page] {
        return std::vector<detail::ReplyMember>{
            {"droplets", detail::reply_list(digitalocean_droplet_reader(page.droplets))},
            {"links", detail::reply_record([&page] {
                 return std::vector<detail::ReplyMember>{{"pages", detail::reply_record([&page] {
                     return std::vector<detail::ReplyMember>{
                         {"next", detail::reply_nullable(
                                      [&page](vorlinth_domain::json::Cursor& c) {
                                          // emplace puts an empty string into the optional first,
                                          // so that the reader has something to fill.
                                          return detail::reply_string(page.next.emplace())(c);
                                      },
                                      [&page] { page.next.reset(); })}};
                 })}};
             })},
        };
    });
    if (!detail::read_reply_value(body, reader)) return std::unexpected(CloudError::UnreadableReply{});
    return page;
}

}  // namespace vorlinth_cloud
