// A C++ program on the installed library: a window with a title and a line of text on the headless
// machine, shown while a queued key is read and gone afterwards. "C++ client ok" and status 0, else 1.
#include <cstdio>
#include <string>

#include <keycodes.h>
#include <pc.h>
#include <screen.h>
#include <window.h>

int main() {
    pc::start_headless({.video_mode = 7});
    scr_direct_mode();
    const std::string before = pc::screen_text();
    bool shown = false;
    pc::on_key_read([&] {
        const std::string text = pc::screen_text();
        shown =
            text.find("From C++") != std::string::npos && text.find("Hello, windows") != std::string::npos;
    });
    pc::key(ASCII_ENTER);
    Window* window = win_open(2, 10, 5, 30, 0x70, 0x0F, 1, 0);
    if (window == nullptr) {
        std::puts("C++ client: no window");
        return 1;
    }
    win_title(window, "From C++", JUST_CENTRE);
    win_puts_at(window, 1, 2, "Hello, windows");
    const uint8_t key = pc::read_key();
    win_close(window);
    const bool restored = pc::screen_text() == before;
    if (key != ASCII_ENTER || !shown || !restored) {
        std::printf("C++ client: key %02X, window shown %d, screen restored %d\n", key, shown, restored);
        return 1;
    }
    std::puts("C++ client ok");
    return 0;
}
