// The built-in snippet catalogue: the three lists and the description of
// each id. Titles and descriptions are translation keys; OS names, family
// labels and the tool names of the checks stand as they are.
#include <algorithm>
#include <array>

#include "vorlinth_desktop/library/builtin_snippets.hpp"

namespace vorlinth_desktop {
namespace {

// Each command here reports system state and installs nothing. A row holds id, OS label, title and
// command. The id prefix carries meaning: debian-, rhel-, arch-, alpine- and suse- bind a row to
// one distribution family, while linux- leaves it open to all of them. The Windows commands sit
// inside a quoted powershell.exe -Command string, so their pipes belong to PowerShell and not to
// the calling shell. In linux-process, head -n 16 keeps the header line and 15 processes. The size
// must follow the rows: an extra row fails to compile, but a missing one leaves a blank entry at
// the end.
constexpr std::array<BuiltinSnippet, 45> kBuiltinSystemChecks{{
    {"macos-system", "macOS", "sw_vers", "sw_vers"},
    {"macos-memory", "macOS", "vm_stat", "vm_stat"},
    {"macos-disk", "macOS", "df", "df -h"},
    {"macos-network", "macOS", "ifconfig", "ifconfig -a"},
    {"macos-process", "macOS", "ps", "ps -axo pid,comm,%cpu,%mem"},
    {"macos-uptime", "macOS", "uptime", "uptime"},
    {"macos-hardware", "macOS", "sysctl · hardware", "sysctl hw.model hw.ncpu hw.memsize"},
    {"macos-volumes", "macOS", "diskutil · list", "diskutil list"},
    {"macos-interfaces", "macOS", "networksetup · hardware ports", "networksetup -listallhardwareports"},
    {"linux-release", "Linux", "os-release", "cat /etc/os-release"},
    {"linux-cpu", "Linux", "lscpu", "lscpu"},
    {"linux-block", "Linux", "lsblk", "lsblk -o NAME,SIZE,TYPE,MOUNTPOINT"},
    {"linux-sockets", "Linux", "ss", "ss -tuln"},
    {"linux-identity", "Linux", "id", "id"},
    {"linux-date", "Linux", "date · UTC", "date -u"},
    {"debian-packages", "Linux", "dpkg-query · -W", "dpkg-query -W"},
    {"debian-policy", "Linux", "apt-cache · policy", "apt-cache policy"},
    {"debian-manual", "Linux", "apt-mark · showmanual", "apt-mark showmanual"},
    {"rhel-packages", "Linux", "rpm · -qa", "rpm -qa"},
    {"rhel-history", "Linux", "rpm · --last", "rpm -qa --last"},
    {"rhel-architecture", "Linux", "rpm · _arch", "rpm --eval '%{_arch}'"},
    {"arch-packages", "Linux", "pacman · -Q", "pacman -Q"},
    {"arch-foreign", "Linux", "pacman · -Qm", "pacman -Qm"},
    {"arch-orphans", "Linux", "pacman · -Qdt", "pacman -Qdt"},
    {"alpine-packages", "Linux", "apk · info", "apk info"},
    {"alpine-details", "Linux", "apk · info -vv", "apk info -vv"},
    {"alpine-policy", "Linux", "apk · policy", "apk policy"},
    {"suse-packages", "Linux", "zypper · --installed-only", "zypper --no-refresh search --installed-only"},
    {"suse-rpm", "Linux", "rpm · -qa", "rpm -qa"},
    {"suse-architecture", "Linux", "rpm · _arch", "rpm --eval '%{_arch}'"},
    {"linux-system", "Linux", "uname", "uname -a"},
    {"linux-memory", "Linux", "RAM · free", "free -h"},
    {"linux-disk", "Linux", "df", "df -h"},
    {"linux-network", "Linux", "ip", "ip -brief address"},
    {"linux-process", "Linux", "ps", "ps -eo pid,comm,%cpu,%mem --sort=-%cpu | head -n 16"},
    {"linux-uptime", "Linux", "uptime", "uptime"},
    {"windows-system", "Windows", "System · CIM",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-CimInstance Win32_OperatingSystem | "
     "Select-Object Caption,Version,BuildNumber\""},
    {"windows-memory", "Windows", "RAM · CIM",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-CimInstance Win32_OperatingSystem | "
     "Select-Object TotalVisibleMemorySize,FreePhysicalMemory\""},
    {"windows-disk", "Windows", "Win32_LogicalDisk",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-CimInstance Win32_LogicalDisk | Select-Object "
     "DeviceID,Size,FreeSpace\""},
    {"windows-network", "Windows", "Get-NetTCPConnection",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-NetTCPConnection | Select-Object "
     "LocalAddress,LocalPort,State\""},
    {"windows-process", "Windows", "Get-Process",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-Process | Select-Object "
     "Name,Id,CPU,WorkingSet64\""},
    {"windows-uptime", "Windows", "Uptime · CIM",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"(Get-Date) - (Get-CimInstance "
     "Win32_OperatingSystem).LastBootUpTime\""},
    {"windows-services", "Windows", "Get-Service",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-Service | Select-Object "
     "Status,Name,DisplayName\""},
    {"windows-addresses", "Windows", "Get-NetIPAddress",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-NetIPAddress | Select-Object "
     "InterfaceAlias,IPAddress,AddressFamily\""},
    {"windows-updates", "Windows", "Get-HotFix",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-HotFix | Select-Object "
     "HotFixID,Description,InstalledOn\""},
}};

// Installers and two kinds of check. The flags -y, --noconfirm, --non-interactive and the winget
// accept options suppress the package managers' own questions, though sudo may still ask for a
// password. The apt rows refresh the index first, and && skips the install if that fails. The brew
// rows need Homebrew, so macos-dev-brew has to be run before them; nothing here enforces that
// order. In the shell checks, %-8s pads a name to eight columns, so go gets six spaces and python3
// one. A missing tool prints a dash there, whereas the Windows check drops its row, because
// SilentlyContinue hides the lookup error.
constexpr std::array<BuiltinSnippet, 46> kBuiltinDevTools{{
    {"debian-dev-base", "Linux", "기본 도구 설치(Git · 컴파일러)",
     "sudo apt-get update && sudo apt-get install -y build-essential git curl ca-certificates"},
    {"debian-dev-python", "Linux", "Python 설치",
     "sudo apt-get update && sudo apt-get install -y python3 python3-pip python3-venv"},
    {"debian-dev-node", "Linux", "Node.js 설치", "sudo apt-get update && sudo apt-get install -y nodejs npm"},
    {"debian-dev-java", "Linux", "Java(JDK) 설치", "sudo apt-get update && sudo apt-get install -y default-jdk"},
    {"debian-dev-go", "Linux", "Go 설치", "sudo apt-get update && sudo apt-get install -y golang-go"},
    {"debian-dev-rust", "Linux", "Rust 설치", "sudo apt-get update && sudo apt-get install -y rustc cargo"},
    {"rhel-dev-base", "Linux", "기본 도구 설치(Git · 컴파일러)", "sudo dnf install -y gcc gcc-c++ make git curl"},
    {"rhel-dev-python", "Linux", "Python 설치", "sudo dnf install -y python3 python3-pip"},
    {"rhel-dev-node", "Linux", "Node.js 설치", "sudo dnf install -y nodejs npm"},
    {"rhel-dev-java", "Linux", "Java(JDK) 설치", "sudo dnf install -y java-21-openjdk-devel"},
    {"rhel-dev-go", "Linux", "Go 설치", "sudo dnf install -y golang"},
    {"rhel-dev-rust", "Linux", "Rust 설치", "sudo dnf install -y rust cargo"},
    {"arch-dev-base", "Linux", "기본 도구 설치(Git · 컴파일러)",
     "sudo pacman -S --needed --noconfirm base-devel git curl"},
    {"arch-dev-python", "Linux", "Python 설치", "sudo pacman -S --needed --noconfirm python python-pip"},
    {"arch-dev-node", "Linux", "Node.js 설치", "sudo pacman -S --needed --noconfirm nodejs npm"},
    {"arch-dev-java", "Linux", "Java(JDK) 설치", "sudo pacman -S --needed --noconfirm jdk-openjdk"},
    {"arch-dev-go", "Linux", "Go 설치", "sudo pacman -S --needed --noconfirm go"},
    {"arch-dev-rust", "Linux", "Rust 설치", "sudo pacman -S --needed --noconfirm rust"},
    {"alpine-dev-base", "Linux", "기본 도구 설치(Git · 컴파일러)", "sudo apk add build-base git curl"},
    {"alpine-dev-python", "Linux", "Python 설치", "sudo apk add python3 py3-pip"},
    {"alpine-dev-node", "Linux", "Node.js 설치", "sudo apk add nodejs npm"},
    {"alpine-dev-java", "Linux", "Java(JDK) 설치", "sudo apk add openjdk21-jdk"},
    {"alpine-dev-go", "Linux", "Go 설치", "sudo apk add go"},
    {"alpine-dev-rust", "Linux", "Rust 설치", "sudo apk add rust cargo"},
    {"suse-dev-base", "Linux", "기본 도구 설치(Git · 컴파일러)",
     "sudo zypper --non-interactive install gcc gcc-c++ make git curl"},
    {"suse-dev-python", "Linux", "Python 설치", "sudo zypper --non-interactive install python3 python3-pip"},
    {"suse-dev-node", "Linux", "Node.js 설치", "sudo zypper --non-interactive install nodejs npm"},
    {"suse-dev-java", "Linux", "Java(JDK) 설치", "sudo zypper --non-interactive install java-21-openjdk-devel"},
    {"suse-dev-go", "Linux", "Go 설치", "sudo zypper --non-interactive install go"},
    {"suse-dev-rust", "Linux", "Rust 설치", "sudo zypper --non-interactive install rust cargo"},
    {"linux-dev-check", "Linux", "설치 확인",
     "for c in git gcc python3 node java go cargo; do printf '%-8s' \"$c\"; if command -v \"$c\" >/dev/null 2>&1; then "
     "\"$c\" --version 2>&1 | head -n 1; else echo '-'; fi; done"},
    {"windows-dev-base", "Windows", "Git 설치",
     "winget install -e --id Git.Git --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-python", "Windows", "Python 설치",
     "winget install -e --id Python.Python.3.13 --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-node", "Windows", "Node.js 설치",
     "winget install -e --id OpenJS.NodeJS.LTS --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-java", "Windows", "Java(JDK) 설치",
     "winget install -e --id Microsoft.OpenJDK.21 --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-go", "Windows", "Go 설치",
     "winget install -e --id GoLang.Go --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-rust", "Windows", "Rust 설치",
     "winget install -e --id Rustlang.Rustup --accept-source-agreements --accept-package-agreements"},
    {"windows-dev-check", "Windows", "설치 확인",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-Command git,python,node,java,go,cargo "
     "-ErrorAction SilentlyContinue | Select-Object Name,Source\""},
    {"macos-dev-base", "macOS", "Xcode 명령줄 도구 설치", "xcode-select --install"},
    {"macos-dev-brew", "macOS", "Homebrew 설치",
     "/bin/bash -c \"$(curl -fsSL https://raw.githubusercontent.com/Homebrew/install/HEAD/install.sh)\""},
    {"macos-dev-python", "macOS", "Python 설치", "brew install python"},
    {"macos-dev-node", "macOS", "Node.js 설치", "brew install node"},
    {"macos-dev-java", "macOS", "Java(JDK) 설치", "brew install --cask temurin"},
    {"macos-dev-go", "macOS", "Go 설치", "brew install go"},
    {"macos-dev-rust", "macOS", "Rust 설치", "brew install rust"},
    {"macos-dev-check", "macOS", "설치 확인",
     "for c in git clang python3 node java go cargo; do printf '%-8s' \"$c\"; if command -v \"$c\" >/dev/null 2>&1; "
     "then \"$c\" --version 2>&1 | head -n 1; else echo '-'; fi; done"},
}};

// Four rows per OS: three installers and a check. The npm rows work only where Node.js and npm are
// already present, which the dev-node rows of the previous list provide. The Linux npm rows use
// sudo for the global install; the macOS and Windows ones run as the current user. With curl -f an
// HTTP error yields no body, so bash is not fed an error page. No id here has a distribution
// prefix, so the Linux rows stay visible whichever family is chosen. Adjacent string literals are
// joined without a separator, so a command split over two lines must keep its space inside one of
// the pieces.
constexpr std::array<BuiltinSnippet, 12> kBuiltinAiTools{{
    {"linux-ai-claude", "Linux", "Claude Code 설치", "curl -fsSL https://claude.ai/install.sh | bash"},
    {"linux-ai-codex", "Linux", "Codex CLI 설치", "sudo npm install -g @openai/codex"},
    {"linux-ai-gemini", "Linux", "Gemini CLI 설치", "sudo npm install -g @google/gemini-cli"},
    {"linux-ai-check", "Linux", "AI CLI 확인",
     "for c in claude codex gemini; do printf '%-8s' \"$c\"; if command -v \"$c\" >/dev/null 2>&1; then \"$c\" "
     "--version 2>&1 | head -n 1; else echo '-'; fi; done"},
    {"windows-ai-claude", "Windows", "Claude Code 설치",
     "powershell.exe -NoLogo -NoProfile -Command \"irm https://claude.ai/install.ps1 | iex\""},
    {"windows-ai-codex", "Windows", "Codex CLI 설치", "npm install -g @openai/codex"},
    {"windows-ai-gemini", "Windows", "Gemini CLI 설치", "npm install -g @google/gemini-cli"},
    {"windows-ai-check", "Windows", "AI CLI 확인",
     "powershell.exe -NoLogo -NoProfile -NonInteractive -Command \"Get-Command claude,codex,gemini -ErrorAction "
     "SilentlyContinue | Select-Object Name,Source\""},
    {"macos-ai-claude", "macOS", "Claude Code 설치", "curl -fsSL https://claude.ai/install.sh | bash"},
    {"macos-ai-codex", "macOS", "Codex CLI 설치", "npm install -g @openai/codex"},
    {"macos-ai-gemini", "macOS", "Gemini CLI 설치", "npm install -g @google/gemini-cli"},
    {"macos-ai-check", "macOS", "AI CLI 확인",
     "for c in claude codex gemini; do printf '%-8s' \"$c\"; if command -v \"$c\" >/dev/null 2>&1; then \"$c\" "
     "--version 2>&1 | head -n 1; else echo '-'; fi; done"},
}};

// Pairs a snippet id with its explanatory text, kept apart from the snippet rows so that the link
// between them is the id alone. Both members are views that own nothing; the table below fills
// them from string literals, which live as long as the program.
struct BuiltinSnippetDescription {
    // Must equal the id of a catalogue row character for character, since the lookup compares
    // whole strings and is case-sensitive.
    std::string_view id;
    // Handed out untranslated. The search in builtin_snippet_matches passes it through
    // translate_current first, so rewording it here also changes the key that is looked up.
    std::string_view text;
};

// One row for each id of the three lists, so the size is 45 + 46 + 12 = 103. The rows follow the
// order of the lists, but only for the reader: the lookup goes by id and never by position. A new
// snippet needs a row here too, because a forgotten one is not caught at compile time when the
// size is raised, and its description simply comes back empty. Many ids share the same text, for
// example debian-dev-go and rhel-dev-go, and so share one translation key; keep such copies
// identical when editing, or each variant needs its own translation.
constexpr std::array<BuiltinSnippetDescription, 103> kBuiltinSnippetDescriptions{{
    {"macos-system", "운영체제 이름과 버전을 봅니다."},
    {"macos-memory", "메모리 전체 크기와 남은 양을 봅니다."},
    {"macos-disk", "디스크마다 전체 · 사용 · 남은 공간을 봅니다."},
    {"macos-network", "네트워크 장치와 IP 주소를 봅니다."},
    {"macos-process", "CPU 를 많이 쓰는 프로세스를 봅니다."},
    {"macos-uptime", "켜진 뒤 지난 시간을 봅니다."},
    {"macos-hardware", "기종 · CPU · 메모리 같은 하드웨어 정보를 봅니다."},
    {"macos-volumes", "디스크와 파티션 구성을 봅니다."},
    {"macos-interfaces", "네트워크 장치와 IP 주소를 봅니다."},
    {"linux-release", "운영체제 이름과 버전을 봅니다."},
    {"linux-cpu", "CPU 종류와 코어 수를 봅니다."},
    {"linux-block", "디스크와 파티션 구성을 봅니다."},
    {"linux-sockets", "열린 포트와 연결 상태를 봅니다."},
    {"linux-identity", "지금 로그인한 사용자와 그룹을 봅니다."},
    {"linux-date", "서버의 현재 시각을 UTC 로 봅니다."},
    {"debian-packages", "설치된 패키지 목록을 봅니다."},
    {"debian-policy", "패키지 저장소와 우선순위를 봅니다."},
    {"debian-manual", "직접 설치한 패키지만 봅니다."},
    {"rhel-packages", "설치된 패키지 목록을 봅니다."},
    {"rhel-history", "최근에 설치한 패키지부터 봅니다."},
    {"rhel-architecture", "CPU 아키텍처(x86_64 · aarch64 등)를 봅니다."},
    {"arch-packages", "설치된 패키지 목록을 봅니다."},
    {"arch-foreign", "공식 저장소 밖에서 설치한 패키지를 봅니다."},
    {"arch-orphans", "더는 필요 없는 의존 패키지를 봅니다."},
    {"alpine-packages", "설치된 패키지 목록을 봅니다."},
    {"alpine-details", "설치된 패키지와 설명을 함께 봅니다."},
    {"alpine-policy", "패키지 저장소와 우선순위를 봅니다."},
    {"suse-packages", "설치된 패키지 목록을 봅니다."},
    {"suse-rpm", "설치된 패키지 목록을 봅니다."},
    {"suse-architecture", "CPU 아키텍처(x86_64 · aarch64 등)를 봅니다."},
    {"linux-system", "운영체제 이름과 버전을 봅니다."},
    {"linux-memory", "메모리 전체 크기와 남은 양을 봅니다."},
    {"linux-disk", "디스크마다 전체 · 사용 · 남은 공간을 봅니다."},
    {"linux-network", "네트워크 장치와 IP 주소를 봅니다."},
    {"linux-process", "CPU 를 많이 쓰는 프로세스를 봅니다."},
    {"linux-uptime", "켜진 뒤 지난 시간을 봅니다."},
    {"windows-system", "운영체제 이름과 버전을 봅니다."},
    {"windows-memory", "메모리 전체 크기와 남은 양을 봅니다."},
    {"windows-disk", "디스크마다 전체 · 사용 · 남은 공간을 봅니다."},
    {"windows-network", "열린 포트와 연결 상태를 봅니다."},
    {"windows-process", "CPU 를 많이 쓰는 프로세스를 봅니다."},
    {"windows-uptime", "켜진 뒤 지난 시간을 봅니다."},
    {"windows-services", "서비스 목록과 실행 상태를 봅니다."},
    {"windows-addresses", "네트워크 장치와 IP 주소를 봅니다."},
    {"windows-updates", "설치된 Windows 업데이트를 봅니다."},
    {"debian-dev-base", "Git · C 컴파일러 · make 처럼 빌드에 필요한 기본 도구를 설치합니다."},
    {"debian-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"debian-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"debian-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"debian-dev-go", "Go 언어 도구를 설치합니다."},
    {"debian-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"rhel-dev-base", "Git · C 컴파일러 · make 처럼 빌드에 필요한 기본 도구를 설치합니다."},
    {"rhel-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"rhel-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"rhel-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"rhel-dev-go", "Go 언어 도구를 설치합니다."},
    {"rhel-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"arch-dev-base", "Git · C 컴파일러 · make 처럼 빌드에 필요한 기본 도구를 설치합니다."},
    {"arch-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"arch-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"arch-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"arch-dev-go", "Go 언어 도구를 설치합니다."},
    {"arch-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"alpine-dev-base", "Git · C 컴파일러 · make 처럼 빌드에 필요한 기본 도구를 설치합니다."},
    {"alpine-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"alpine-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"alpine-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"alpine-dev-go", "Go 언어 도구를 설치합니다."},
    {"alpine-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"suse-dev-base", "Git · C 컴파일러 · make 처럼 빌드에 필요한 기본 도구를 설치합니다."},
    {"suse-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"suse-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"suse-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"suse-dev-go", "Go 언어 도구를 설치합니다."},
    {"suse-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"linux-dev-check", "개발 도구가 설치됐는지 봅니다. 없는 것은 표시되지 않거나 - 로 나옵니다."},
    {"windows-dev-base", "소스 코드를 받고 버전을 관리하는 Git 을 설치합니다."},
    {"windows-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"windows-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"windows-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"windows-dev-go", "Go 언어 도구를 설치합니다."},
    {"windows-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"windows-dev-check", "개발 도구가 설치됐는지 봅니다. 없는 것은 표시되지 않거나 - 로 나옵니다."},
    {"macos-dev-base", "Git · 컴파일러가 든 Apple 개발 도구를 설치합니다. Mac 화면에 창이 뜨면 설치를 누르세요."},
    {"macos-dev-brew", "macOS 패키지 관리자 Homebrew 를 설치합니다. 다른 macOS 설치 항목보다 먼저 실행하세요."},
    {"macos-dev-python", "Python 3 와 패키지 관리자 pip 을 설치합니다."},
    {"macos-dev-node", "Node.js 와 npm 을 설치합니다. npm 으로 설치하는 AI CLI 에도 필요합니다."},
    {"macos-dev-java", "Java 개발 도구(JDK)를 설치합니다."},
    {"macos-dev-go", "Go 언어 도구를 설치합니다."},
    {"macos-dev-rust", "Rust 컴파일러와 패키지 관리자 cargo 를 설치합니다."},
    {"macos-dev-check", "개발 도구가 설치됐는지 봅니다. 없는 것은 표시되지 않거나 - 로 나옵니다."},
    {"linux-ai-claude", "Anthropic 의 Claude Code 를 공식 설치 스크립트로 설치합니다."},
    {"linux-ai-codex", "OpenAI 의 Codex CLI 를 npm 으로 설치합니다."},
    {"linux-ai-gemini", "Google 의 Gemini CLI 를 npm 으로 설치합니다."},
    {"linux-ai-check", "AI CLI 가 설치됐는지 봅니다."},
    {"windows-ai-claude", "Anthropic 의 Claude Code 를 공식 설치 스크립트로 설치합니다."},
    {"windows-ai-codex", "OpenAI 의 Codex CLI 를 npm 으로 설치합니다."},
    {"windows-ai-gemini", "Google 의 Gemini CLI 를 npm 으로 설치합니다."},
    {"windows-ai-check", "AI CLI 가 설치됐는지 봅니다."},
    {"macos-ai-claude", "Anthropic 의 Claude Code 를 공식 설치 스크립트로 설치합니다."},
    {"macos-ai-codex", "OpenAI 의 Codex CLI 를 npm 으로 설치합니다."},
    {"macos-ai-gemini", "Google 의 Gemini CLI 를 npm 으로 설치합니다."},
    {"macos-ai-check", "AI CLI 가 설치됐는지 봅니다."},
}};

// Flattens the three lists into one array of pointer and kind, in the order system checks,
// developer tools, AI tools. That order is what builtin_snippets_shown later keeps. The snippets
// are not copied: each entry points into a constexpr list at namespace scope, so the pointers stay
// valid for the whole run.
std::array<BuiltinSnippetEntry, 103> builtin_snippets_walk() {
    // The size has to equal the sum of the three lists. If it is larger, the unused tail keeps a
    // null snippet pointer, which builtin_snippet_matches would dereference; if it is smaller, the
    // loops write past the end, as operator[] checks no bounds.
    std::array<BuiltinSnippetEntry, 103> entries{};
    // Shared by all three loops, so each list continues where the previous one stopped: the checks
    // fill 0 to 44, the developer tools 45 to 90, the AI tools 91 to 102.
    std::size_t at = 0;
    // The reference matters in these loops: iterating by value would store the address of a loop
    // variable that is gone after each pass. The number beside the pointer is the kind that
    // filters.kind is compared with, and since 0 there means no kind filter, the kinds start at 1.
    for (const auto& snippet : kBuiltinSystemChecks)
        entries[at++] = {&snippet, 1};
    // Kind 2 marks the installers and checks for developer tools; a filter set to 2 shows just
    // these 46 entries before the OS and text filters narrow them.
    for (const auto& snippet : kBuiltinDevTools)
        entries[at++] = {&snippet, 2};
    // Kind 3 marks the AI command-line tools. A fourth list would need its own loop and kind here,
    // and a larger size wherever 103 is written for the entries.
    for (const auto& snippet : kBuiltinAiTools)
        entries[at++] = {&snippet, 3};
    // At this point the index equals 103 and no slot is left at its default.
    return entries;
}

}  // namespace

// Gives a read-only view of the whole catalogue without rebuilding it. The span owns nothing, but
// it refers to static storage, so callers may keep it or the entries' pointers beyond the call.
std::span<const BuiltinSnippetEntry> builtin_snippet_entries() {
    // Built on the first call and reused afterwards; the language guarantees that this
    // initialisation runs once even if several threads arrive together. Without static, the
    // returned span would refer to a destroyed local array.
    static const std::array<BuiltinSnippetEntry, 103> entries = builtin_snippets_walk();
    return entries;
}

// Finds the text for an id, or returns an empty view when the id is unknown, so a caller has to
// treat empty as no description. The result is the raw key, not yet translated.
std::string_view builtin_snippet_description_of(std::string_view id) {
    // A linear scan over at most 103 rows, comparing the id member through the projection. The
    // first match wins, so a duplicated id would hide the later row.
    const auto found = std::ranges::find(kBuiltinSnippetDescriptions, id, &BuiltinSnippetDescription::id);
    // The end check has to come before the member access, as the end iterator refers to no row.
    return found == kBuiltinSnippetDescriptions.end() ? std::string_view{} : found->text;
}

// Shortcut for callers that already hold a snippet; it depends on the id alone, so an unlisted id
// yields empty text here as well.
std::string_view builtin_snippet_description(const BuiltinSnippet& snippet) {
    return builtin_snippet_description_of(snippet.id);
}

}  // namespace vorlinth_desktop
