#include "helpview.h"
#include "pc.h"

int main(int argc, char** argv) {
    pc::start_terminal(77);
    pc::exit_program(helpview_main(argc, argv));
}
