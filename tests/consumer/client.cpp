// A C++ program on the installed library: runs the C client headless and checks what it drew is gone again.
#include <cstdio>

#include "pc.h"

extern "C" int qorwin_c_client(void);

int main() {
    pc::start_headless();
    const std::string before = pc::screen_text();
    if (qorwin_c_client() != 0) {
        std::puts("the C client failed");
        return 1;
    }
    if (pc::screen_text() != before) {
        std::puts("the screen was not restored");
        return 1;
    }
    std::puts("client ok");
    return 0;
}
