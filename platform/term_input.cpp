#include "term_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "term_curses.h"

#include <term.h>

namespace pc::term {

// The entry's strings are read by their place: the standard ones in the order of strnames, then the
// extended ones, whose names follow the extended booleans' and numbers'. A look-up of each key name
// (tigetstr) took twice as long: 17 us against 8 us for xterm-256color's 157 key strings.
std::vector<TerminfoKey> terminfo_keys() {
    std::vector<TerminfoKey> keys;
    const TERMTYPE& entry = cur_term->type;
    const size_t extended_from = entry.num_Strings - entry.ext_Strings;
    for (size_t index = 0; index < entry.num_Strings; ++index) {
        const char* name =
            index < extended_from
                ? strnames[index]
                : entry.ext_Names[entry.ext_Booleans + entry.ext_Numbers + (index - extended_from)];
        const char* bytes = entry.Strings[index];
        if (name[0] == 'k' && bytes != nullptr && bytes != reinterpret_cast<const char*>(-1))
            keys.push_back({name, bytes});
    }
    return keys;
}

std::optional<std::vector<TerminfoKey>> terminfo_keys(const char* entry_name) {
    TERMINAL* const current = cur_term;
    int found = 0;
    if (setupterm(entry_name, -1, &found) != OK) {
        set_curterm(current);
        return std::nullopt;
    }
    std::vector<TerminfoKey> keys = terminfo_keys();
    del_curterm(set_curterm(current));
    return keys;
}

InputReader::InputReader(int fd, int escape_delay_ms) : fd_(fd), escape_delay_ms_(escape_delay_ms) {}

InputParser& InputReader::parser() {
    if (!parser_) parser_.emplace(make_key_table(terminfo_keys()));
    return *parser_;
}

namespace {

// A read found nothing (size 0) or failed: whether the terminal's input has ended for good. A terminal that
// cannot be read fails with EIO; one that hung up (its other side closed) reads as ended, which poll
// reports as a hang-up, unlike a read that merely found nothing yet.
bool input_ended(int fd, ssize_t size) {
    if (size < 0 && errno == EIO) return true;
    if (size < 0 && errno == EAGAIN) return false;
    pollfd terminal = {fd, POLLIN, 0};
    int found;
    do {
        found = poll(&terminal, 1, 0);
    } while (found < 0 && errno == EINTR);
    return found > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

bool InputReader::read_available(std::deque<InputEvent>& queue, int cell_width, bool ready) {
    for (;;) {
        const bool waiting = parser_ && parser_->waiting();
        if (!ready) {
            pollfd terminal = {fd_, POLLIN, 0};
            const int found = poll(&terminal, 1, waiting ? escape_delay_ms_ : 0);
            if (found < 0 && errno == EINTR) continue;
            ready = found > 0;
        }
        std::array<char, 256> bytes;
        const ssize_t size = ready ? read(fd_, bytes.data(), bytes.size()) : 0;
        if (size < 0 && errno == EINTR) {
            ready = false;
            continue;
        }
        if (size <= 0) {
            const bool ended = ready && input_ended(fd_, size);
            if (waiting) parser_->time_out(queue, cell_width);
            return !ended;
        }
        ready = false;
        parser().feed({bytes.data(), static_cast<size_t>(size)}, queue, cell_width);
        // A read that did not fill the buffer took all there was.
        if (static_cast<size_t>(size) < bytes.size() && !parser_->waiting()) return true;
    }
}

bool terminal_reports_mouse() {
    const char* report = terminal_string("kmous");
    return report != nullptr && *report != '\0';
}

}  // namespace pc::term
