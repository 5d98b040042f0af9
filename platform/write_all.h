// Writing a whole buffer to a file descriptor, from the main flow or from a signal handler.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace pc {

// Writes every byte, again after an interrupted call or a short write; stops at an error or when nothing
// more can be written. Async-signal-safe.
inline void write_all(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

}  // namespace pc
