// A full-screen program for the terminal scenario, in the manner of the
// VT100 test programs: it draws three screens at the size its terminal
// reports, each through the controls whose rules it shows (cursor movement
// clamped at the edges, IND, RI, NEL, BS and CUF 0; column mode; autowrap
// mixed with BS, HT and LF in a scroll region). After each screen it asks
// the terminal where its cursor is (CPR) and writes the answer to
// "<folder>/screen-N" ("row col", 1-based), then waits for Return.
// "<folder>/size" gets the size first ("rows cols").
//
//   vorlinth-vt-screens <folder>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string out;

void emit(const std::string& bytes) {
    out += bytes;
}
std::string csi(const std::string& body) {
    return "\x1b[" + body;
}
std::string cup(int row, int col) {
    return csi(std::to_string(row) + ";" + std::to_string(col) + "H");
}
std::string moved(int count, char final_byte) {
    return csi(std::to_string(count) + final_byte);
}

void flush() {
    std::size_t at = 0;
    while (at < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    out.clear();
}

void write_atomically(const std::filesystem::path& file, const std::string& text) {
    const auto part = file.string() + ".part";
    std::ofstream(part) << text;
    std::filesystem::rename(part, file);
}

// Asks for the cursor's place and reads "ESC [ row ; col R".
std::string cursor_report() {
    emit(csi("6n"));
    flush();
    std::string answer;
    char ch = 0;
    while (::read(STDIN_FILENO, &ch, 1) == 1) {
        answer += ch;
        if (ch == 'R') break;
    }
    int row = 0, col = 0;
    if (std::sscanf(answer.c_str(), "\x1b[%d;%dR", &row, &col) != 2) return "unknown";
    return std::to_string(row) + " " + std::to_string(col);
}

void wait_for_return() {
    char ch = 0;
    while (::read(STDIN_FILENO, &ch, 1) == 1)
        if (ch == '\r' || ch == '\n') return;
}

// The cursor-movement screen: a border of '*' and '+' drawn by moves that
// run into the screen's edges, a frame of 'E' from DECALN and erases, and
// the text inside it.
void movements(int rows, int cols) {
    const int inner_l = (cols - 60) / 2;
    const int inner_r = 61 + inner_l;
    const int extra = (cols - 80) / 2;
    emit("\x1b#8");
    emit(cup(9, inner_l) + csi("1J"));
    emit(cup(18, 60 + extra) + csi("0J") + csi("1K"));
    emit(cup(9, inner_r) + csi("0K"));
    for (int row = 10; row <= 16; ++row)
        emit(cup(row, inner_l) + csi("1K") + cup(row, inner_r) + csi("0K"));
    emit(cup(17, 30) + csi("2K"));
    for (int col = 1; col <= cols; ++col)
        emit(csi(std::to_string(rows) + ";" + std::to_string(col) + "f") + "*" + csi("1;" + std::to_string(col) + "f") +
             "*");
    emit(cup(2, 2));
    for (int row = 2; row <= rows - 1; ++row)
        emit("+" + moved(1, 'D') + "\x1b" "D");
    emit(cup(rows - 1, cols - 1));
    for (int row = rows - 1; row >= 2; --row)
        emit("+" + moved(1, 'D') + "\x1bM");
    emit(cup(2, 1));
    for (int row = 2; row <= rows - 1; ++row) {
        emit("*" + cup(row, cols) + "*" + moved(10, 'D'));
        emit(row < 10 ? "\x1b" "E" : "\r\n");
    }
    emit(cup(2, 10) + moved(42 + extra, 'D') + moved(2, 'C'));
    for (int col = 3; col <= cols - 2; ++col)
        emit("+" + moved(0, 'C') + moved(2, 'D') + moved(1, 'C'));
    emit(cup(rows - 1, inner_r - 1) + moved(42 + extra, 'C') + moved(2, 'D'));
    for (int col = cols - 2; col >= 3; --col)
        emit("+" + moved(1, 'D') + moved(1, 'C') + moved(0, 'D') + "\b");
    emit(cup(1, 1) + moved(10, 'A') + moved(1, 'A') + moved(0, 'A'));
    emit(cup(rows, cols) + moved(10, 'B') + moved(1, 'B') + moved(0, 'B'));
    emit(cup(10, 2 + inner_l));
    for (int row = 10; row <= 15; ++row) {
        emit(std::string(static_cast<std::size_t>(inner_r - 2 - (2 + inner_l) + 1), ' '));
        emit(moved(1, 'B') + moved(58, 'D'));
    }
    emit(moved(5, 'A') + moved(1, 'C'));
    emit("The screen should be cleared,  and have an unbroken bor-");
    emit(cup(12, 13 + extra) + "der of *'s and +'s around the edge,   and exactly in the");
    emit(cup(13, 13 + extra) + "middle  there should be a frame of E's around this  text");
    emit(cup(14, 13 + extra) + "with  one (1) free position around it.    ");
    emit("Push <RETURN>");
}

// Column mode: every row filled, then DECCOLM, which keeps the width but
// erases the screen and homes the cursor; text at home, in the last column
// and in the last row.
void column_mode(int rows, int cols) {
    for (int row = 1; row <= rows; ++row)
        emit(cup(row, 1) + std::string(static_cast<std::size_t>(cols), 'x'));
    emit(csi("?3h"));
    emit("Column mode: the screen was erased.");
    emit(cup(1, 999) + "|" + cup(999, 999) + "#" + cup(2, 1) + "Push <RETURN>");
}

// Autowrap mixed with controls: in a scroll region, letters written at the
// last column wrap, are backspaced over, tabbed to and followed by line
// feeds; the left margin must show A to Z in order and the right a to z.
void autowrap(int rows, int cols) {
    emit(csi("?3l"));
    emit("Test of autowrap, mixing control and print characters.\r\n");
    emit("The left/right margins should have letters in order:\r\n");
    const int region = rows - 6;
    emit(csi("3;" + std::to_string(region + 1) + "r") + cup(region + 1, 1));
    for (int i = 0; i < 26; ++i) {
        const std::string left(1, static_cast<char>('A' + i));
        const std::string right(1, static_cast<char>('a' + i));
        const std::string right_before(1, static_cast<char>('a' + i - 1));
        switch (i % 4) {
            case 0:  // as they are
                emit(cup(region + 1, 1) + left + cup(region + 1, cols) + right + "\n");
                break;
            case 1:  // a wrap, and a backspace from the last column
                emit(cup(region, cols) + right_before + left);
                emit(cup(region + 1, cols) + left + "\b " + right + "\n");
                break;
            case 2:  // tabs to the last column
                emit(cup(region + 1, cols) + left + "\b\b\t\t" + right);
                emit(cup(region + 1, 2) + "\b" + left + "\n");
                break;
            default:  // a line feed in the last column
                emit(cup(region + 1, cols) + "\n");
                emit(cup(region, 1) + left + cup(region, cols) + right);
                break;
        }
    }
    emit(csi("r") + cup(rows - 2, 1) + "Push <RETURN>");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path folder = argv[1];
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 1;
    const int rows = size.ws_row;
    const int cols = size.ws_col;
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    write_atomically(folder / "size", std::to_string(rows) + " " + std::to_string(cols));
    emit(csi("?1049h") + csi("H") + csi("2J"));
    const auto screens = {movements, column_mode, autowrap};
    int number = 0;
    for (const auto& screen : screens) {
        screen(rows, cols);
        const std::string cursor = cursor_report();
        write_atomically(folder / ("screen-" + std::to_string(++number)), cursor);
        wait_for_return();
        emit(csi("H") + csi("2J"));
    }
    emit(csi("?1049l"));
    flush();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
