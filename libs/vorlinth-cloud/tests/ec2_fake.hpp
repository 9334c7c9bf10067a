#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/https_server.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/provider_client.hpp"

namespace vorlinth_cloud_tests {

// The test domain the regional hosts are named in, and the test key.
inline constexpr std::string_view kEc2TestDomain = "aws.vorlinth.test";
inline constexpr std::string_view kEc2TestKeyId = "AKIDTEST";
inline constexpr std::string_view kEc2TestSecret = "test/secret+key=";

// A fake EC2 Query API on 127.0.0.1. Every request's signature is computed
// again with the test secret; a wrong one gets a 403 SignatureDoesNotMatch.
// Otherwise the n-th request to region R with action A gets the n-th reply
// of "R-A.json" (the last one again once they run out): {"status", "body"};
// with no file the reply is an empty DescribeInstancesResponse. Each request
// is logged to "R.log" as a JSON line (its parameters, in the order of the
// URL, and its headers).
inline constexpr std::string_view kEc2FakeScript = R"PY(
import hashlib, hmac, http.server, json, os, ssl, sys, threading, urllib.parse

port, folder = int(sys.argv[1]), sys.argv[4]
key, cert, secret, domain = sys.argv[5], sys.argv[6], sys.argv[7], sys.argv[8]
lock = threading.Lock()
counts = {}

def enc(text):
    return urllib.parse.quote(text, safe="-_.~")

def sign(k, msg):
    return hmac.new(k, msg.encode("utf-8"), hashlib.sha256).digest()

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        host = self.headers.get("Host", "")
        region = host[len("ec2."):-len("." + domain)] if host.startswith("ec2.") and host.endswith("." + domain) else "?"
        path, _, raw = self.path.partition("?")
        params = urllib.parse.parse_qsl(raw, keep_blank_values=True)
        auth = self.headers.get("Authorization", "")
        date = self.headers.get("X-Amz-Date", "")
        token = self.headers.get("X-Amz-Security-Token")
        with lock:
            with open(os.path.join(folder, region + ".log"), "a") as log:
                log.write(json.dumps({"params": params, "raw": raw, "auth": auth, "token": token}) + "\n")
        canonical_query = "&".join(n + "=" + v for n, v in sorted((enc(n), enc(v)) for n, v in params))
        headers = [("host", host), ("x-amz-date", date)]
        if token is not None:
            headers.append(("x-amz-security-token", token.strip()))
        signed = ";".join(n for n, _ in headers)
        canonical = "\n".join(["GET", path, canonical_query, "".join(n + ":" + v + "\n" for n, v in headers),
                               signed, hashlib.sha256(b"").hexdigest()])
        scope = date[:8] + "/" + region + "/ec2/aws4_request"
        to_sign = "\n".join(["AWS4-HMAC-SHA256", date, scope, hashlib.sha256(canonical.encode()).hexdigest()])
        k = sign(sign(sign(sign(("AWS4" + secret).encode(), date[:8]), region), "ec2"), "aws4_request")
        expected = ("AWS4-HMAC-SHA256 Credential=AKIDTEST/" + scope + ", SignedHeaders=" + signed +
                    ", Signature=" + hmac.new(k, to_sign.encode(), hashlib.sha256).hexdigest())
        if auth != expected or path != "/":
            self.reply(403, "<Response><Errors><Error><Code>SignatureDoesNotMatch</Code><Message>bad</Message>"
                            "</Error></Errors></Response>")
            return
        action = dict(params).get("Action", "")
        name = region + "-" + action
        with lock:
            n = counts.get(name, 0)
            counts[name] = n + 1
        try:
            with open(os.path.join(folder, name + ".json")) as f:
                replies = json.load(f)
        except OSError:
            replies = [{"status": 200, "body": "<DescribeInstancesResponse/>"}]
        r = replies[min(n, len(replies) - 1)]
        self.reply(r["status"], r.get("body", ""))

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

// The certificate of the regional test hosts, made before the server starts.
class Ec2TestCertificate {
public:
    explicit Ec2TestCertificate(const std::vector<std::string>& regions) {
        std::string names;
        for (const auto& region : regions)
            names += (names.empty() ? "subjectAltName=" : ",") + std::string("DNS:ec2.") + region + "." +
                     std::string(kEc2TestDomain);
        auto made = test_support::run_process({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                               key().string(), "-out", cert().string(), "-days", "1", "-subj",
                                               "/CN=ec2 test", "-addext", names});
        if (!made.ok()) throw std::runtime_error("openssl: " + made.err);
    }
    std::filesystem::path key() const { return dir_ / "ec2.key"; }
    std::filesystem::path cert() const { return dir_ / "ec2.pem"; }

private:
    test_support::TempDir dir_{"vorlinth-ec2-cert"};
};

struct Ec2LoggedRequest {
    std::vector<std::pair<std::string, std::string>> params;
    std::string raw_query;
    std::string authorization;
    std::optional<std::string> token;

    std::optional<std::string> param(std::string_view name) const {
        for (const auto& [k, v] : params)
            if (k == name) return v;
        return std::nullopt;
    }
};

class Ec2Fake {
public:
    explicit Ec2Fake(const std::vector<std::string>& regions)
        : certificate_(regions),
          server_(kEc2FakeScript, {certificate_.key().string(), certificate_.cert().string(),
                                   std::string(kEc2TestSecret), std::string(kEc2TestDomain)}) {}

    void script(std::string_view region, std::string_view action, const nlohmann::json& replies) const {
        test_support::write_file(server_.folder() / (std::string(region) + "-" + std::string(action) + ".json"),
                                 replies.dump());
    }

    std::vector<Ec2LoggedRequest> requests(std::string_view region) const {
        std::vector<Ec2LoggedRequest> out;
        std::ifstream in(server_.folder() / (std::string(region) + ".log"));
        std::string line;
        while (std::getline(in, line)) {
            auto entry = nlohmann::json::parse(line);
            Ec2LoggedRequest request;
            for (const auto& pair : entry["params"])
                request.params.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            request.raw_query = entry["raw"];
            request.authorization = entry["auth"];
            if (!entry["token"].is_null()) request.token = entry["token"].get<std::string>();
            out.push_back(std::move(request));
        }
        return out;
    }

    // Requests of every log, to show that nothing was sent at all.
    std::size_t logged_files() const {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(server_.folder()))
            if (entry.path().extension() == ".log" && entry.path().filename() != "server.log") ++n;
        return n;
    }

    // Options of a client whose every host name leads to this server.
    vorlinth_cloud::ProviderClientOptions client_options() const {
        vorlinth_cloud::ProviderClientOptions options;
        options.ca_file = certificate_.cert();
        options.connect_to = {"::127.0.0.1:" + std::to_string(server_.port())};
        return options;
    }

    vorlinth_cloud::ProviderClient client() const {
        auto built = vorlinth_cloud::build_provider_client(client_options());
        if (!built) throw std::runtime_error("no provider client: " + built.error().message());
        return std::move(*built);
    }

private:
    Ec2TestCertificate certificate_;
    test_support::HttpsServer server_;
};

}  // namespace vorlinth_cloud_tests
