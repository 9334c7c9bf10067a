// Feeds arbitrary bytes to the three readers of EC2's XML replies (the
// first byte picks one) and the AWS CLI's credential output. Besides
// crashes it checks that a page keeps only instances with an id and that a
// classified message never grows past 300 characters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/aws/ec2.hpp"
#include "vorlinth_cloud/aws/profiles.hpp"
#include "vorlinth_domain/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            auto error = vorlinth_cloud::aws::parse_ec2_error(text);
            if (error && error->code.empty()) break;
            auto classified = vorlinth_cloud::aws::classify_ec2_error(400, error);
            if (const auto* p = classified.get_if<vorlinth_cloud::CloudError::Provider>())
                if (vorlinth_domain::char_count(p->message) > 300) __builtin_trap();
            break;
        }
        case 1: {
            auto regions = vorlinth_cloud::aws::parse_ec2_regions(text);
            if (regions)
                for (const auto& region : *regions)
                    if (region.empty()) __builtin_trap();
            break;
        }
        case 2: {
            auto page = vorlinth_cloud::aws::parse_ec2_instances(text, "us-east-1");
            if (page)
                for (const auto& instance : page->instances)
                    if (instance.instance_id.empty() || instance.region != "us-east-1") __builtin_trap();
            break;
        }
        default: {
            auto credentials = vorlinth_cloud::aws::judge_aws_cli_run(0, text, "");
            if (credentials && credentials->session_token && credentials->session_token->empty()) __builtin_trap();
            break;
        }
    }
    return 0;
}
