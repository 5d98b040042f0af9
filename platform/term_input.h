// Terminal input for the PC's console and mouse driver: the thin reader between the terminal's descriptor
// and the decoder in term_parser.h. ncurses holds the terminal's terminfo entry, whose key sequences the
// decoder learns at start-up; the bytes themselves never pass through ncurses.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "machine.h"
#include "term_parser.h"

namespace pc::term {

// The key capabilities of the current terminfo entry: its standard names, then its
// extended ones.
std::vector<TerminfoKey> terminfo_keys();
// Those of the named entry, read from the terminfo database without a terminal (for the decoder's tests);
// nothing where the database has no such entry.
std::optional<std::vector<TerminfoKey>> terminfo_keys(const char* entry_name);

// Reads what the terminal sends on its descriptor and hands it to the decoder, with the current terminfo
// entry's key sequences.
class InputReader {
  public:
    InputReader(int fd, int escape_delay_ms);
    // Moves what the terminal has sent so far into queue, as InputParser::feed does: everything up to a
    // read that leaves the descriptor's buffer empty. Waits only for the rest of a sequence already begun,
    // up to the escape delay after each byte. ready: poll has just found the descriptor readable. False once
    // the terminal's input has ended (it hung up: nothing more will ever come), after what came before.
    [[nodiscard]] bool read_available(std::deque<InputEvent>& queue, int cell_width, bool ready);

    // Makes the key table if it is not made yet. A program about to wait for a key has time for it, where
    // its first key would otherwise wait while the table is made.
    void prepare() { parser(); }

  private:
    // Made at the first bytes read or the first wait for a key, whichever comes first, so that starting up
    // does not wait for the key table.
    InputParser& parser();

    int fd_;
    int escape_delay_ms_;
    std::optional<InputParser> parser_;
};

// The terminfo entry says the terminal reports the mouse.
bool terminal_reports_mouse();

}  // namespace pc::term
