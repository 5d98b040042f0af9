#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string sgr_report(int button, int row, int col, char final) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" + std::to_string(row + 1) +
           final;
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int colour_number(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return DEFAULT_COLOUR;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return RGB_COLOUR | colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// The child: a fresh signal state, the environment asked for, then the program.
[[noreturn]] void run_child(const std::vector<std::string>& argv, const Options& options) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        std::signal(signal_number, SIG_DFL);
    for (const int signal_number : options.ignored)
        std::signal(signal_number, SIG_IGN);
    const rlimit no_core = {0, 0};  // the crash tests leave no core files behind
    setrlimit(RLIMIT_CORE, &no_core);
    setenv("TERM", options.term.c_str(), 1);
    for (const std::string& name : options.unset)
        unsetenv(name.c_str());
    for (const auto& [name, value] : options.env)
        setenv(name.c_str(), value.c_str(), 1);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace

std::string mouse_press(int button, int row, int col) {
    return sgr_report(button, row, col, 'M');
}
std::string mouse_release(int button, int row, int col) {
    return sgr_report(button, row, col, 'm');
}
std::string mouse_move(int row, int col) {
    return sgr_report(35, row, col, 'M');
}
std::string mouse_click(int button, int row, int col) {
    return mouse_press(button, row, col) + mouse_release(button, row, col);
}

struct Callbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        Terminal& term = *static_cast<Terminal*>(user);
        switch (prop) {
            case VTERM_PROP_CURSORVISIBLE:
                term.cursor_visible_ = value->boolean != 0;
                break;
            case VTERM_PROP_ALTSCREEN:
                term.alt_screen_ = value->boolean != 0;
                break;
            case VTERM_PROP_MOUSE:
                term.mouse_mode_ = value->number;
                break;
            case VTERM_PROP_REVERSE:
                term.reverse_video_ = value->boolean != 0;
                break;
            case VTERM_PROP_TITLE:
                term.title_ = value->string;
                break;
            case VTERM_PROP_ICONNAME:
                term.icon_name_ = value->string;
                break;
            default:
                break;
        }
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<Terminal*>(user)->bells_;
        return 1;
    }
    // The emulator's answers to the program's queries go back to it.
    static void output(const char* bytes, size_t size, void* user) {
        static_cast<Terminal*>(user)->write_input(std::string_view(bytes, size));
    }
};

Terminal::Terminal(std::vector<std::string> argv, Options options)
    : rows_(options.rows), cols_(options.cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Callbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &Callbacks::settermprop, &Callbacks::bell, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) run_child(argv, options);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Terminal::~Terminal() {
    if (running()) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
}

void Terminal::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            read_output(10ms);  // the program may be blocked writing to us
        } else {
            return;
        }
    }
}

void Terminal::type(std::string_view bytes) {
    write_input(bytes);
}

void Terminal::signal(int signal_number) {
    kill(pid_, signal_number);
}

void Terminal::hang_up() {
    close(master_);
    master_ = -1;
}

void Terminal::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
}

void Terminal::emulate(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

termios Terminal::modes() const {
    termios modes = {};
    tcgetattr(master_, &modes);
    return modes;
}

namespace {

// The end of the last whole UTF-8 character of bytes: before a first byte (11xxxxxx) among the last three
// whose sequence is not all there yet, else the end.
size_t whole_characters(std::string_view bytes) {
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

}  // namespace

// libvterm (0.1.4) shows U+FFFD for a character whose UTF-8 bytes reach it in two writes when other text
// came before them in the first: the emulator is given the output up to its last whole character, and the
// rest with the next read.
bool Terminal::read_output(Millis timeout) {
    pollfd pty = {master_, POLLIN, 0};
    if (poll(&pty, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool got = false;
    char buffer[4096];
    for (;;) {
        const ssize_t size = read(master_, buffer, sizeof buffer);
        if (size <= 0) break;
        got = true;
        output_.append(buffer, static_cast<size_t>(size));
        const std::string_view waiting = std::string_view(output_).substr(emulated_);
        const size_t whole = whole_characters(waiting);
        vterm_input_write(vt_, waiting.data(), whole);
        emulated_ += whole;
    }
    // Once the program and its children have gone, the pty reports a hang-up at once: wait out the time.
    if (!got) poll(nullptr, 0, static_cast<int>(timeout.count()));
    return got;
}

bool Terminal::reap(bool wait) {
    if (status_) return true;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (done != pid_) return false;
    status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return true;
}

std::chrono::duration<double> Terminal::cpu_time() const {
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        double task_ns = 0;
        if (schedstat >> task_ns) ns += task_ns;
    }
    return std::chrono::duration<double>(ns / 1e9);
}

bool Terminal::running() {
    return !reap(false);
}

bool Terminal::quiet_for(Millis quiet, Millis limit) {
    const auto deadline = Clock::now() + limit;
    while (read_output(quiet))
        if (Clock::now() >= deadline) return false;
    return true;
}

bool Terminal::wait_for(const std::function<bool()>& condition, Millis limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        read_output(10ms);
    }
}

bool Terminal::wait_for_text(std::string_view utf8, Millis limit) {
    return wait_for([&] { return contains(utf8); }, limit);
}

std::optional<int> Terminal::wait_exit(Millis limit) {
    const auto deadline = Clock::now() + limit;
    while (running()) {
        if (Clock::now() >= deadline) return std::nullopt;
        read_output(10ms);
    }
    while (read_output(0ms)) {
    }
    return status_;
}

Cell Terminal::cell(int row, int col) const {
    VTermScreenCell cell = {};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    Cell result;
    result.ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        append_utf8(result.text, cell.chars[i]);
    if (result.text.empty()) result.text = " ";
    result.fg = colour_number(cell.fg, true);
    result.bg = colour_number(cell.bg, false);
    result.bold = cell.attrs.bold;
    result.underline = cell.attrs.underline != 0;
    result.blink = cell.attrs.blink;
    result.reverse = cell.attrs.reverse;
    return result;
}

std::string Terminal::row_text(int row) const {
    std::string text;
    for (int col = 0; col < cols_; ++col)
        text += cell(row, col).text;
    return text;
}

std::string Terminal::screen_text() const {
    std::string text;
    for (int row = 0; row < rows_; ++row)
        text += row_text(row) + "\n";
    return text;
}

bool Terminal::contains(std::string_view utf8) const {
    return screen_text().find(utf8) != std::string::npos;
}

int Terminal::cursor_row() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int Terminal::cursor_col() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

std::optional<bool> Terminal::dec_mode(int n) const {
    std::optional<bool> last;
    const std::string_view out = output_;
    for (size_t at = out.find("\x1b[?"); at != std::string_view::npos; at = out.find("\x1b[?", at + 1)) {
        size_t end = at + 3;
        while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';'))
            ++end;
        if (end >= out.size() || (out[end] != 'h' && out[end] != 'l')) continue;
        const std::string_view params = out.substr(at + 3, end - at - 3);
        size_t start = 0;
        while (start <= params.size()) {
            size_t stop = params.find(';', start);
            if (stop == std::string_view::npos) stop = params.size();
            if (params.substr(start, stop - start) == std::to_string(n)) last = out[end] == 'h';
            start = stop + 1;
        }
    }
    return last;
}

std::string not_restored(const Terminal& term) {
    const termios modes = term.modes();
    std::string problems;
    const auto check = [&](bool fine, const char* problem) {
        if (!fine) problems += problems.empty() ? problem : std::string("; ") + problem;
    };
    check(modes.c_lflag & ICANON, "no line editing");
    check(modes.c_lflag & ECHO, "no echo");
    check(modes.c_lflag & ISIG, "no signal keys");
    check(modes.c_iflag & ICRNL, "CR not turned into NL");
    check(!term.mouse_tracking(), "mouse reports left on");
    check(term.dec_mode(1006) != true, "SGR mouse reports left on");
    check(term.dec_mode(1) != true, "application cursor keys left on");
    check(term.cursor_visible(), "cursor hidden");
    check(!term.alternate_screen(), "alternate screen");
    return problems;
}

}  // namespace e2e
