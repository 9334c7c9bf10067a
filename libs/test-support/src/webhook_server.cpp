/*
 * Runs a Python HTTP or HTTPS server on loopback that records each POST and lets the request path
 * choose the answer. Test and script meet in the server's folder: the script appends to
 * requests.log, which request_lines reads, and polls for a file that release creates.
 */
#include "test_support/webhook_server.hpp"

#include <sstream>

namespace test_support {

namespace {

// Outside the named paths, the last path segment without its query is the status: /status/503?a=1
// answers 503. A request is logged before it is answered, so a test can see one that /hold still
// keeps waiting. /silent ends without a response. json.dumps escapes line breaks inside a body,
// which keeps one request to a log line.
constexpr const char* kWebhookServerScript = R"(import json, os, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler
port, key, cert, folder, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
lock = threading.Lock()
def wait_for(name, limit):
    end = time.time() + limit
    while not os.path.exists(os.path.join(folder, name)) and time.time() < end:
        time.sleep(0.02)
class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
        with lock, open(os.path.join(folder, "requests.log"), "a") as log:
            log.write(json.dumps({"path": self.path, "agent": self.headers.get("User-Agent"),
                                  "type": self.headers.get("Content-Type"),
                                  "auth": self.headers.get("Authorization"), "body": body}) + "\n")
        if self.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/status/204")
        elif self.path == "/hold":
            wait_for("release", 120)
            self.send_response(204)
        elif self.path == "/silent":
            wait_for("never", 60)
            return
        else:
            self.send_response(int(self.path.split("?")[0].rsplit("/", 1)[1]))
        self.send_header("Content-Length", "0")
        self.end_headers()
    def log_message(self, *args):
        pass
server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
if mode == "tls":
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)";

}  // namespace

WebhookServer::WebhookServer(bool tls) : tls_(tls), server_(kWebhookServerScript, {tls ? "tls" : "plain"}) {}

std::string WebhookServer::url(std::string_view path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(server_.port()) + std::string(path);
}

std::vector<std::string> WebhookServer::request_lines() const {
    std::vector<std::string> lines;
    const auto log = server_.folder() / "requests.log";
    // The script creates the log with the first POST, so until then there are no lines.
    if (!std::filesystem::exists(log)) return lines;
    std::istringstream text(read_file(log));
    for (std::string line; std::getline(text, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void WebhookServer::release() const {
    // Only the file's existence counts, so it is empty. It is left in place, and later /hold
    // requests are answered at once.
    write_file(server_.folder() / "release", "");
}

}  // namespace test_support
