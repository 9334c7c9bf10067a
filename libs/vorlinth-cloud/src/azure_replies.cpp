/*
 * Turns the JSON pages of the Azure listings into ArmPage values. For each item type a read
 * function maps member names to readers that write straight into the item's fields, nested the way
 * the JSON is. parse_azure_page supplies what the listings share, the "value" array and
 * "nextLink", and calls the read function once per element. The readers hold references, so the
 * item being filled must stay in place until its object has been read.
 */
#include "reply_json.hpp"
#include "vorlinth_cloud/azure.hpp"

namespace vorlinth_cloud {

namespace json = vorlinth_domain::json;

namespace {

// The string is created when the reader runs, not when it is built, so a member that is absent
// from the reply leaves out as it was.
detail::ReplyReader azure_optional_text(std::optional<std::string>& out) {
    return [&out](json::Cursor& c) { return detail::reply_string(out.emplace())(c); };
}

// A reference ({"id"}) that may be null.
detail::ReplyReader azure_reference(std::optional<std::string>& out) {
    return detail::reply_nullable(
        [&out](json::Cursor& c) {
            // reply_string writes into an existing string, so one has to be created before the
            // member list can refer to it. A null goes to the second function instead and leaves
            // no value.
            out.emplace();
            const std::vector<detail::ReplyMember> members{{"id", detail::reply_string(*out)}};
            return detail::read_reply_object(c, members);
        },
        [&out] { out.reset(); });
}

// Null reads as false, so an interface or address with "primary": null is ranked with the ones
// that are not primary.
detail::ReplyReader azure_nullable_bool(bool& out) {
    return detail::reply_nullable(detail::reply_bool(out), [&out] { out = false; });
}

// Serves both the model and the status listing, which fill different parts of the same AzureVm.
// The members sit at different depths: vmId directly under properties, osType two levels further
// down in storageProfile.osDisk.
json::Result<void> read_azure_vm(json::Cursor& c, AzureVm& vm) {
    const std::vector<detail::ReplyMember> members{
        {"id", detail::reply_string(vm.id)},
        {"name", detail::reply_string(vm.name)},
        {"location", detail::reply_string(vm.location)},
        {"tags", detail::reply_text_map(vm.tags)},
        {"properties", detail::reply_record([&vm] {
             return std::vector<detail::ReplyMember>{
                 {"vmId", detail::reply_string(vm.vm_id)},
                 {"instanceView", detail::reply_record([&vm] {
                      return std::vector<detail::ReplyMember>{
                          {"statuses", detail::reply_list([&vm](json::Cursor& s) {
                               // The list element is appended first and filled in place. The
                               // reference holds for this element alone, since the next
                               // emplace_back may move the strings.
                               std::string& code = vm.status_codes.emplace_back();
                               const std::vector<detail::ReplyMember> fields{{"code", detail::reply_string(code)}};
                               return detail::read_reply_object(s, fields);
                           })}};
                  })},
                 {"storageProfile", detail::reply_record([&vm] {
                      return std::vector<detail::ReplyMember>{{"osDisk", detail::reply_record([&vm] {
                          return std::vector<detail::ReplyMember>{{"osType", detail::reply_string(vm.os_type)}};
                      })}};
                  })},
             };
         })},
    };
    return detail::read_reply_object(c, members);
}

// vm_id ties the interface to its machine. It stays unset for an interface that is attached to
// none, and join_azure_listings passes over those.
json::Result<void> read_azure_nic(json::Cursor& c, AzureNic& nic) {
    const std::vector<detail::ReplyMember> members{
        {"properties", detail::reply_record([&nic] {
             return std::vector<detail::ReplyMember>{
                 {"virtualMachine", azure_reference(nic.vm_id)},
                 {"primary", azure_nullable_bool(nic.primary)},
                 {"ipConfigurations", detail::reply_list([&nic](json::Cursor& e) {
                      // Used only until this element is read, as a further emplace_back may move
                      // the earlier ones. Its address fields lie one level down, under the
                      // element's own "properties".
                      AzureIpConfiguration& ip = nic.ip_configurations.emplace_back();
                      const std::vector<detail::ReplyMember> fields{
                          {"properties", detail::reply_record([&ip] {
                               return std::vector<detail::ReplyMember>{
                                   {"privateIPAddress", detail::reply_string(ip.private_ip)},
                                   {"primary", azure_nullable_bool(ip.primary)},
                                   {"publicIPAddress", azure_reference(ip.public_ip_id)},
                               };
                           })}};
                      return detail::read_reply_object(e, fields);
                  })},
             };
         })},
    };
    return detail::read_reply_object(c, members);
}

// The id is what an interface's publicIPAddress reference is matched against in the join. Without
// dnsSettings the fqdn stays empty.
json::Result<void> read_azure_public_ip(json::Cursor& c, AzurePublicIp& ip) {
    const std::vector<detail::ReplyMember> members{
        {"id", detail::reply_string(ip.id)},
        {"properties", detail::reply_record([&ip] {
             return std::vector<detail::ReplyMember>{
                 {"ipAddress", detail::reply_string(ip.ip_address)},
                 {"dnsSettings", detail::reply_record([&ip] {
                      return std::vector<detail::ReplyMember>{{"fqdn", detail::reply_string(ip.fqdn)}};
                  })},
             };
         })},
    };
    return detail::read_reply_object(c, members);
}

// read_item is a plain function pointer, so this one body serves the three item types; Item fixes
// both the type of the page and the function that fits it.
template <class Item>
std::expected<ArmPage<Item>, CloudError> parse_azure_page(std::string_view body,
                                                          json::Result<void> (*read_item)(json::Cursor&, Item&)) {
    // Filled through references held by the reader below, so it is declared first and must outlive
    // it.
    ArmPage<Item> page;
    const detail::ReplyReader reader = detail::reply_record([&page, read_item] {
        return std::vector<detail::ReplyMember>{
            {"value", detail::reply_list([&page, read_item](json::Cursor& c) {
                 return read_item(c, page.value.emplace_back());
             })},
            {"nextLink", detail::reply_nullable(azure_optional_text(page.next_link), [&page] {
                 page.next_link.reset();
             })},
        };
    });
    // Any failure, be it in the page or deep in one element, discards the whole page, including
    // the elements already read. The caller learns that the reply was unreadable, but not where.
    if (!detail::read_reply_value(body, reader)) return std::unexpected(CloudError::UnreadableReply{});
    return page;
}

}  // namespace

// list_azure_vms uses this for both of its machine listings, the one with statusOnly included.
std::expected<ArmPage<AzureVm>, CloudError> parse_azure_vm_page(std::string_view body) {
    return parse_azure_page<AzureVm>(body, &read_azure_vm);
}

std::expected<ArmPage<AzureNic>, CloudError> parse_azure_nic_page(std::string_view body) {
    return parse_azure_page<AzureNic>(body, &read_azure_nic);
}

std::expected<ArmPage<AzurePublicIp>, CloudError> parse_azure_public_ip_page(std::string_view body) {
    return parse_azure_page<AzurePublicIp>(body, &read_azure_public_ip);
}

}  // namespace vorlinth_cloud
