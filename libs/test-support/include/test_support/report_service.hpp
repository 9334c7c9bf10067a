#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/https_server.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

// A stand-in for the error-report service on loopback HTTPS. The test writes the
// next answers into "answer.json" before each flush: {"mode": ..., "status":
// ..., "headers": {...}, "body": "...", "size": n}. Modes: "accept" answers
// with an Accepted record for the posted report id, "other-id" with one for
// another id, "plain" with the given body, "slow" declares 100 bytes and
// stalls after one, "unsized" sends `size` bytes without a length and closes.
// Every request is appended to "requests.log" as one JSON line.
class ReportService {
public:
    ReportService() : server_(script) {}

    // Stops the server, or starts it again on a fresh port.
    void stop() { server_.stop(); }
    void start() { server_.start(); }

    std::string endpoint() const { return server_.address() + "/api/telemetry/v2/reports"; }
    std::filesystem::path ca_file() const { return server_.cert_pem(); }

    void answer(const nlohmann::json& answer) { write_file(server_.folder() / "answer.json", answer.dump()); }
    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> out;
        const auto log = server_.folder() / "requests.log";
        if (!std::filesystem::exists(log)) return out;
        std::istringstream lines(read_file(log));
        for (std::string line; std::getline(lines, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    void forget_requests() const { std::filesystem::remove(server_.folder() / "requests.log"); }

private:
    static constexpr const char* script = R"PY(
import http.server, json, os, ssl, sys, time
port, key, cert, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def do_POST(self):
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(json.dumps({"path": self.path, "type": self.headers.get("Content-Type"),
                                "accept": self.headers.get("Accept"), "body": raw.decode()}) + "\n")
        with open(os.path.join(folder, "answer.json")) as f:
            answer = json.load(f)
        mode = answer.get("mode", "plain")
        if mode in ("accept", "other-id"):
            posted = json.loads(raw)["reportId"]
            body = json.dumps({"accepted": True, "duplicate": False,
                               "reportId": posted if mode == "accept" else "another-report"}).encode()
        else:
            body = answer.get("body", "").encode()
        self.send_response(answer.get("status", 202))
        for name, value in answer.get("headers", {}).items():
            self.send_header(name, value)
        if mode == "slow":
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x")
            self.wfile.flush()
            time.sleep(30)
            return
        if mode == "unsized":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"x" * answer["size"])
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)PY";

    HttpsServer server_;
};

}  // namespace test_support
