// The "hosts --json" document written host by host is byte for byte what the
// JSON tree of the listing gives.
#include "run/hosts_json.hpp"

#include <gtest/gtest.h>

#include "run/json_output.hpp"

namespace vorlinth_cli {
namespace {

using nlohmann::json;
using vorlinth_domain::Host;

// The listing's document as a tree, the fields as the command shows them.
std::string tree_text(const std::vector<std::pair<Host, Host>>& hosts) {
    // Sets the rule the writer must match: address, port and username come from the effective
    // host, the rest from the stored one. The JSON library keeps object keys sorted, so the writer
    // has to emit them in alphabetical order.
    auto list = json::array();
    for (const auto& [stored, effective] : hosts) {
        // A host without a cloud origin still gets the key, with null as its value.
        json cloud = nullptr;
        if (const auto& origin = stored.cloud_origin) {
            cloud = {{"instance_id", origin->instance_id},
                     {"missing", origin->missing},
                     {"provider", origin->provider},
                     {"region", origin->region}};
        }
        list.push_back({{"address", effective.address},
                        {"cloud", std::move(cloud)},
                        {"favorite", stored.favorite},
                        {"group_id", stored.group_id ? json(stored.group_id->hyphenated()) : json(nullptr)},
                        {"id", stored.id.hyphenated()},
                        {"name", stored.name},
                        {"port", effective.port},
                        {"tags", stored.tags},
                        {"username", effective.username}});
    }
    return json_text(json_envelope("hosts", std::move(list)));
}

TEST(HostsJson, WritesWhatTheTreeWouldGive) {
    Host plain;
    plain.id = vorlinth_domain::Uuid::new_v4();
    plain.name = "web";
    plain.address = "192.0.2.1";
    plain.username = "deploy";
    plain.port = 22;

    Host odd = plain;
    odd.id = vorlinth_domain::Uuid::new_v4();
    // Gathers what needs care in a string: quote, backslash, control characters, DEL, multi-byte
    // text and a lone 0xff byte, which valid UTF-8 never contains.
    odd.name = "quote\" back\\ tab\t esc\x1b del\x7f é 日本 bad\xff";
    odd.group_id = vorlinth_domain::Uuid::new_v4();
    odd.favorite = true;
    odd.tags = {"prod", "ünï \"x\"", "\x01"};
    odd.cloud_origin = vorlinth_domain::CloudOrigin{
        "aws", vorlinth_domain::Uuid::new_v4(), "acct", "eu-west-1", "i-0abc\n", "", "", true};
    // Differs from the stored host in just the three fields taken from it, so reading one from the
    // wrong side changes the text.
    Host effective = odd;
    effective.username = "ops\x1b";
    effective.address = "2001:db8::1";
    effective.port = 65535;

    Host one_tag = plain;
    one_tag.tags = {"only"};

    // Enough hosts to fill more than one of the writer's pieces.
    std::vector<std::pair<Host, Host>> many;
    for (int i = 0; i < 5000; ++i)
        many.emplace_back(i % 2 == 0 ? plain : odd, i % 2 == 0 ? plain : effective);
    // The empty listing must still give a full document without any add(). The third has hosts
    // with no, three and one tags, which tests the commas between them.
    const std::vector<std::vector<std::pair<Host, Host>>> listings = {
        {},
        {{plain, plain}},
        {{plain, plain}, {odd, effective}, {one_tag, one_tag}},
        many,
    };
    for (const auto& hosts : listings) {
        SCOPED_TRACE(hosts.size());
        HostsJson document;
        for (const auto& [stored, shown] : hosts)
            document.add(stored, shown);
        EXPECT_EQ(document.text(), tree_text(hosts));
    }
}

}  // namespace
}  // namespace vorlinth_cli
