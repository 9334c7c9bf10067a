#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/https_server.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/provider_client.hpp"

namespace vorlinth_cloud_tests {

// A provider's API on 127.0.0.1 over TLS, answering from scripts the test
// writes. The first segment of a request's path names a scenario: the n-th
// request to "/<scenario>/..." gets the n-th reply of "<scenario>.json" in
// the server's folder (the last one again once they run out) and is logged
// as one JSON line to "<scenario>.log" (method, path, headers in order,
// body). A reply: {"status", "body", "headers": {...}} and at most one of
// "stall_before_headers" (seconds before anything is sent),
// "stall_mid_body" (seconds after the first half of the body) and
// "stream_mib" (a body of that many MiB, sent as fast as it goes).
inline constexpr std::string_view kProviderFakeScript = R"PY(
import http.server, json, os, ssl, sys, threading, time

port, key, cert, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
lock = threading.Lock()
counts = {}

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get("content-length", "0") or "0")
        body = self.rfile.read(length) if length else b""
        scenario = self.path.split("/")[1].split("?")[0]
        with lock:
            n = counts.get(scenario, 0)
            counts[scenario] = n + 1
            with open(os.path.join(folder, scenario + ".log"), "a") as log:
                log.write(json.dumps({"method": self.command, "path": self.path,
                                      "headers": [[k, v] for k, v in self.headers.items()],
                                      "body": body.decode("utf-8", "replace")}) + "\n")
        try:
            with open(os.path.join(folder, scenario + ".json")) as f:
                replies = json.load(f)
        except OSError:
            replies = [{"status": 404, "body": ""}]
        reply = replies[min(n, len(replies) - 1)]
        if "stall_before_headers" in reply:
            time.sleep(reply["stall_before_headers"])
        data = reply.get("body", "").encode("utf-8")
        mib = reply.get("stream_mib", 0)
        self.send_response(reply["status"])
        for k, v in reply.get("headers", {}).items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(mib * 1048576 if mib else len(data)))
        self.end_headers()
        try:
            if mib:
                chunk = b"x" * 1048576
                for _ in range(mib):
                    self.wfile.write(chunk)
            elif "stall_mid_body" in reply:
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                time.sleep(reply["stall_mid_body"])
                self.wfile.write(data[len(data) // 2 :])
            else:
                self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    do_GET = answer
    do_POST = answer

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

struct LoggedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first header of that name (any letter case), or none.
    std::optional<std::string> header(std::string_view name) const {
        for (const auto& [k, v] : headers) {
            if (k.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < k.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(k[i])) ==
                                   std::tolower(static_cast<unsigned char>(name[i]));
            if (same) return v;
        }
        return std::nullopt;
    }
};

class ProviderFake {
public:
    ProviderFake() : server_(kProviderFakeScript) {}

    std::string url(std::string_view scenario, std::string_view rest = "") const {
        return server_.address() + "/" + std::string(scenario) + std::string(rest);
    }
    std::string base() const { return server_.address(); }

    // Replies of a scenario, as a JSON array.
    void script(std::string_view scenario, const nlohmann::json& replies) const {
        test_support::write_file(server_.folder() / (std::string(scenario) + ".json"), replies.dump());
    }

    std::vector<LoggedRequest> requests(std::string_view scenario) const {
        std::vector<LoggedRequest> out;
        std::ifstream in(server_.folder() / (std::string(scenario) + ".log"));
        std::string line;
        while (std::getline(in, line)) {
            auto entry = nlohmann::json::parse(line);
            LoggedRequest request;
            request.method = entry["method"];
            request.path = entry["path"];
            for (const auto& pair : entry["headers"])
                request.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            request.body = entry["body"];
            out.push_back(std::move(request));
        }
        return out;
    }

    // A client that trusts this server's certificate.
    vorlinth_cloud::ProviderClient client(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const {
        vorlinth_cloud::ProviderClientOptions options;
        options.timeout = timeout;
        options.ca_file = server_.cert_pem();
        auto built = vorlinth_cloud::build_provider_client(options);
        if (!built) throw std::runtime_error("no provider client: " + built.error().message());
        return std::move(*built);
    }

    const test_support::HttpsServer& server() const { return server_; }

private:
    test_support::HttpsServer server_;
};

}  // namespace vorlinth_cloud_tests
