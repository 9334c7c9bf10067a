/*
 * Turns a list of releases and their assets into the JSON text of a release list, keeping their
 * order; an empty list gives "[]".
 */
#include "test_support/release_list_json.hpp"

#include <nlohmann/json.hpp>

namespace test_support {

std::string release_list_json(const std::vector<ListedRelease>& releases) {
    nlohmann::json list = nlohmann::json::array();
    for (const ListedRelease& release : releases) {
        nlohmann::json assets = nlohmann::json::array();
        for (const ListedAsset& asset : release.assets) {
            nlohmann::json entry = {{"name", asset.name}, {"browser_download_url", asset.url}, {"size", asset.size}};
            // The digest is given without its prefix: "ab12" becomes "sha256:ab12". An empty one
            // leaves the key out.
            if (!asset.digest.empty()) entry["digest"] = "sha256:" + asset.digest;
            assets.push_back(std::move(entry));
        }
        list.push_back({{"tag_name", release.tag}, {"assets", std::move(assets)}});
    }
    return list.dump();
}

}  // namespace test_support
