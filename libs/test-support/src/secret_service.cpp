#include "test_support/secret_service.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

extern char** environ;

namespace test_support {
namespace {

// Runs inside dbus-run-session. The keyring is unlocked with a password fed
// on its standard input before anything asks the bus for secrets (otherwise
// D-Bus activation would start it locked). The address is published only once
// the service owns its name. `cat` then waits for the end of the test
// process (its standard input is a pipe only the test process writes to);
// afterwards the folder goes, and dbus-run-session ends the bus and the keyring.
constexpr const char* kScript = R"(root="$1"; keyring="$2"; dbus_send="$3"; password="$4"
printf '%s' "$password" | "$keyring" --unlock --components=secrets >/dev/null || exit 1
i=0
until "$dbus_send" --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
  i=$((i+1)); [ "$i" -lt 200 ] || exit 1; sleep 0.02
done
printf '%s' "$DBUS_SESSION_BUS_ADDRESS" > "$root/address.tmp" && mv "$root/address.tmp" "$root/address"
cat >/dev/null
rm -rf "$root"
)";

// The bus offers only the keyring's own services to start on demand (the
// daemon under its names, gcr's prompters): not the desktop services a
// machine may have installed beside them, whose activation files every
// session bus reads otherwise. A desktop portal started by one test's file
// dialog would answer every later test's program on this bus (and mount its
// document folder), and the accessibility bus would be asked by every Qt
// program: the tests would depend on which desktop packages are installed.
constexpr std::array<std::string_view, 2> kKeyringServicePrefixes = {"org.freedesktop.secrets.", "org.gnome.keyring."};
constexpr std::array<std::string_view, 2> kServiceFolders = {"/usr/local/share/dbus-1/services",
                                                             "/usr/share/dbus-1/services"};

// A session bus's configuration, as the system's own but with `services`
// as the one folder of activatable services.
std::string keyring_bus_config(const std::filesystem::path& services) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</listen>"
           "<auth>EXTERNAL</auth><servicedir>" +
           services.string() +
           "</servicedir>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
           "<limit name=\"max_incoming_bytes\">1000000000</limit>"
           "<limit name=\"max_outgoing_bytes\">1000000000</limit>"
           "<limit name=\"max_message_size\">1000000000</limit>"
           "<limit name=\"service_start_timeout\">120000</limit>"
           "<limit name=\"auth_timeout\">240000</limit>"
           "<limit name=\"max_completed_connections\">100000</limit>"
           "<limit name=\"max_incomplete_connections\">10000</limit>"
           "<limit name=\"max_connections_per_user\">100000</limit>"
           "<limit name=\"max_pending_service_starts\">10000</limit>"
           "<limit name=\"max_names_per_connection\">50000</limit>"
           "<limit name=\"max_match_rules_per_connection\">50000</limit>"
           "<limit name=\"max_replies_per_connection\">50000</limit></busconfig>\n";
}

// Links to the keyring's service files, the first of each name found.
void link_keyring_services(const std::filesystem::path& services) {
    std::filesystem::create_directory(services);
    std::error_code ignored;
    for (const std::string_view folder : kServiceFolders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            const std::string name = entry.path().filename().string();
            const bool keyring = std::ranges::any_of(kKeyringServicePrefixes,
                                                     [&](std::string_view prefix) { return name.starts_with(prefix); });
            if (keyring && !std::filesystem::exists(services / name, ignored))
                std::filesystem::create_symlink(entry.path(), services / name, ignored);
        }
    }
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

SecretServiceSession& SecretServiceSession::shared() {
    // Never destroyed: the service must outlive every libsecret call, up to exit.
    static auto* session = new SecretServiceSession();
    return *session;
}

SecretServiceSession::SecretServiceSession() {
    const auto runner = find_program("dbus-run-session");
    const auto keyring = find_program("gnome-keyring-daemon");
    const auto dbus_send = find_program("dbus-send");
    if (!runner || !keyring || !dbus_send) {
        error_ = "dbus-run-session, gnome-keyring-daemon or dbus-send is not installed (run scripts/setup)";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlinth-keyring-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "cannot create a temporary folder";
        return;
    }
    root_ = pattern;
    for (const char* sub : {"home", "data", "config", "cache", "run"}) {
        std::filesystem::create_directory(root_ / sub);
        chmod((root_ / sub).c_str(), 0700);
    }

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "DBUS_SESSION_BUS_ADDRESS" ||
            name == "GNOME_KEYRING_CONTROL" || name == "HOME" || name.starts_with("XDG_"))
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + (root_ / "home").string());
    env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
    env.push_back("XDG_CACHE_HOME=" + (root_ / "cache").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root_ / "run").string());
    link_keyring_services(root_ / "services");
    write_file(root_ / "bus.conf", keyring_bus_config(root_ / "services"));
    std::vector<std::string> args = {runner->string(),
                                     "--config-file=" + (root_ / "bus.conf").string(),
                                     "--",
                                     "/bin/sh",
                                     "-c",
                                     kScript,
                                     "sh",
                                     root_.string(),
                                     keyring->string(),
                                     dbus_send->string(),
                                     kLoginPassword};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = (root_ / "log").string();

    int lifetime[2];
    if (pipe2(lifetime, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    const pid_t child = fork();
    if (child < 0) {
        error_ = "fork failed";
        return;
    }
    if (child == 0) {
        const int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(lifetime[0], 0);
        if (log_fd >= 0) {
            dup2(log_fd, 1);
            dup2(log_fd, 2);
        }
        setpgid(0, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(lifetime[0]);
    // lifetime[1] stays open until this process ends: its close tells the session to stop.

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    const auto address_file = root_ / "address";
    while (!std::filesystem::exists(address_file)) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            error_ = "the Secret Service session ended early: " + read_all(log);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "the Secret Service did not start in time: " + read_all(log);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    address_ = read_all(address_file);
    // Other threads (a GIO worker of an earlier test) may read the
    // environment by now.
    set_environment("DBUS_SESSION_BUS_ADDRESS", address_);
    set_environment("DISPLAY", std::nullopt);
}

ProcessOptions SecretServiceSession::service_options() const {
    ProcessOptions options;
    options.env["DBUS_SESSION_BUS_ADDRESS"] = address_;
    options.env["HOME"] = (root_ / "home").string();
    options.env["XDG_DATA_HOME"] = (root_ / "data").string();
    options.env["XDG_CONFIG_HOME"] = (root_ / "config").string();
    options.env["XDG_CACHE_HOME"] = (root_ / "cache").string();
    options.env["XDG_RUNTIME_DIR"] = (root_ / "run").string();
    // Its prompts' texts in the C locale, whatever the test runs in.
    options.env["LC_ALL"] = "C.UTF-8";
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "GNOME_KEYRING_CONTROL", "LANGUAGE"};
    return options;
}

bool SecretServiceSession::lock_login_collection() {
    if (!ok()) return false;
    auto dbus_send = find_program("dbus-send");
    if (!dbus_send) return false;
    auto result = run_process({dbus_send->string(), "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                               "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                               "array:objpath:/org/freedesktop/secrets/collection/login"},
                              std::chrono::seconds(10), service_options());
    return result.ok();
}

bool SecretServiceSession::restart_locked() {
    if (!ok()) return false;
    const auto keyring = find_program("gnome-keyring-daemon");
    const auto dbus_send = find_program("dbus-send");
    if (!keyring || !dbus_send) return false;
    const ProcessOptions options = service_options();
    const auto owner = [&] {
        return run_process(
                   {dbus_send->string(), "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                    "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner", "string:org.freedesktop.secrets"},
                   std::chrono::seconds(10), options)
            .out;
    };
    const std::string before = owner();
    // The running daemon hands over its name and ends; the new one, asked
    // for no password, leaves the login collection as its file has it. Its
    // output closed, so that the daemon it leaves behind holds no pipe of ours.
    if (!run_process(
             {"/bin/sh", "-c", R"("$0" --replace --components=secrets >/dev/null 2>&1 </dev/null)", keyring->string()},
             std::chrono::seconds(15), options)
             .ok())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string now = owner();
        if (now.find("string \"") != std::string::npos && now != before) {
            const auto locked =
                run_process({dbus_send->string(), "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                             "/org/freedesktop/secrets/collection/login", "org.freedesktop.DBus.Properties.Get",
                             "string:org.freedesktop.Secret.Collection", "string:Locked"},
                            std::chrono::seconds(10), options);
            if (locked.ok()) return locked.out.find("boolean true") != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool SecretServiceSession::show_prompts_on(const std::string& display, const std::filesystem::path& xauthority) {
    if (!ok()) return false;
    const auto dbus_send = find_program("dbus-send");
    if (!dbus_send) return false;
    return run_process({dbus_send->string(), "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.UpdateActivationEnvironment",
                        "dict:string:string:DISPLAY," + display + ",XAUTHORITY," + xauthority.string() +
                            ",LC_ALL,C.UTF-8,LANGUAGE,C"},
                       std::chrono::seconds(10), service_options())
        .ok();
}

}  // namespace test_support
