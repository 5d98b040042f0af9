// A file in the viewer on the whole screen, as windemo shows its documentation: the viewer's side of the
// comparison with less.   view_main FILE
#include <cstdio>

#include "pc.h"
#include "screen.h"
#include "viewer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: view_main FILE\n");
        return 2;
    }
    pc::start_terminal(1);
    scr_direct_mode();
    pc::exit_program(view_file(argv[1], 0, 0, 25, 80, 0x07, 0x0F, 1, argv[1]));
}
