// helpview: offers the topics of qor.hlp in the paged menu and shows the chosen topic's section.
#pragma once

#include <cstdint>

// The whole program; returns its exit code (or ends through pc::exit_program).
int helpview_main(int argc, char** argv);
// Reads the next line of the help file; ends the program with the premature-end message at the end of it.
int16_t help_read_line();
