// One whole windemo run on the headless machine with the keys of bench::WINDEMO_RUN queued, for counting
// its instructions under callgrind:  windemo_run DATA_DIR  (the folder that holds qor_win.doc).
#include <unistd.h>

#include <cstdio>

#include "keys.h"
#include "pc.h"
#include "windemo.h"

int main(int argc, char** argv) {
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: windemo_run DATA_DIR (the folder that holds qor_win.doc)\n");
        return 2;
    }
    pc::start_headless();
    for (const bench::Key& key : bench::WINDEMO_RUN) {
        if (key.plain != 0)
            pc::key(key.plain);
        else
            pc::extended_key(key.scan);
    }
    int code = 0;
    char name[] = "windemo";
    char* args[] = {name, nullptr};
    try {
        code = windemo_main(1, args);
    } catch (const pc::ProgramExit& exit) {
        code = exit.code;
    }
    if (pc::key_waiting()) {
        std::fprintf(stderr, "windemo_run: windemo ended before reading all its keys\n");
        return 1;
    }
    return code;
}
