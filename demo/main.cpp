#include "pc.h"
#include "windemo.h"

int main(int argc, char** argv) {
    pc::start_terminal(1);
    pc::exit_program(windemo_main(argc, argv));
}
