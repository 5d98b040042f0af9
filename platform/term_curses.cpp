/*
 * Sends a terminfo string through tputs, first dropping, on XON/XOFF terminals, every delay not
 * marked mandatory, so only those delays become padding.
 */
#include "term_curses.h"

#include <cctype>
#include <string>

#include <term.h>

void put_terminal_string(const char* capability, int (*out)(int)) {
    if (!xon_xoff) {
        tputs(capability, 1, out);
        return;
    }
    std::string paced;
    for (const char* at = capability; *at != '\0';) {
        // For example "$<5*>" is dropped and "$<5/>" kept; a "$<" whose digits and flags are not
        // closed by '>' is copied through as text.
        if (at[0] == '$' && at[1] == '<' && std::isdigit(static_cast<unsigned char>(at[2]))) {
            const char* end = at + 2;
            bool mandatory = false;
            while (std::isdigit(static_cast<unsigned char>(*end)) || *end == '.' || *end == '*' ||
                   *end == '/')
                mandatory |= *end++ == '/';
            if (*end == '>' && !mandatory) {
                at = end + 1;
                continue;
            }
        }
        paced += *at++;
    }
    tputs(paced.c_str(), 1, out);
}
