// DOS streams on a system without text mode: a stream opened by dos_fopen is a cookie stream over the
// file as stored. In text mode its reads turn CR LF into LF; positions stay byte offsets of the stored
// file, so ftell and fseek agree in both modes. Binary reads are buffered, text reads are not. Ctrl-Z
// (1Ah) is a byte like any other in both modes, not an end of file: the files are read whole as stored,
// and a reader that ends at Ctrl-Z (the viewer, at a line that begins with one) looks for it itself.
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "machine.h"

namespace pc {
namespace {

struct DosFile {
    FILE* stored;  // the file as stored, untranslated
    FILE* stream;  // what the program holds
    bool text;
    std::array<char, BUFSIZ> buffer;  // the stream's in binary mode
};

std::unordered_map<FILE*, DosFile*>& registry() {
    static std::unordered_map<FILE*, DosFile*> files;
    return files;
}

// Each reach of the stored file is work of the program's, which a front end does not make wait.
ssize_t read_stored(void* cookie, char* buffer, size_t size) {
    note_work();
    DosFile& file = *static_cast<DosFile*>(cookie);
    size_t count = file.text ? 0 : fread(buffer, 1, size, file.stored);
    while (file.text && count < size) {
        int byte = getc(file.stored);
        if (byte == EOF) break;
        if (byte == '\r' && file.text) {
            const int next = getc(file.stored);
            if (next == '\n') {
                byte = '\n';
            } else if (next != EOF) {
                ungetc(next, file.stored);
            }
        }
        buffer[count++] = static_cast<char>(byte);
    }
    if (count == 0 && ferror(file.stored)) return -1;
    return static_cast<ssize_t>(count);
}

ssize_t write_untranslated(void* cookie, const char* buffer, size_t size) {
    note_work();
    DosFile& file = *static_cast<DosFile*>(cookie);
    const size_t written = fwrite(buffer, 1, size, file.stored);
    return written == 0 && size > 0 ? -1 : static_cast<ssize_t>(written);
}

// A seek drops what was read ahead (fflush), so that the reads after it see the file as it is now, also
// when it has changed since; a mere tell (ftell) keeps it and only asks the stored file, which costs no
// system call.
int seek_stored(void* cookie, off64_t* offset, int whence) {
    note_work();
    DosFile& file = *static_cast<DosFile*>(cookie);
    const bool tell = whence == SEEK_CUR && *offset == 0;
    if (!tell && (fflush(file.stored) != 0 || fseeko(file.stored, *offset, whence) != 0)) return -1;
    *offset = ftello(file.stored);
    return *offset < 0 ? -1 : 0;
}

// Binary reads fill the stream's buffer a block at a time. Text mode stays unbuffered: stdio counts the
// bytes waiting in its buffer, and those it reads ahead at a seek, as stored bytes, which a CR LF read as
// LF is not; unbuffered, every position the program tells is the stored file's own. The stored file below
// keeps its buffering in both modes. (glibc lets the buffering change after reads; a switch of mode seeks
// first, so nothing is waiting then.)
void set_buffering(DosFile& file) {
    if (file.text)
        setvbuf(file.stream, nullptr, _IONBF, 0);
    else
        setvbuf(file.stream, file.buffer.data(), _IOFBF, file.buffer.size());
}

// A new file in $TMPDIR, or /tmp where that is not set, with no name left in the directory.
int unlinked_temporary_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : P_tmpdir) + "/qorwin-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

int close_stored(void* cookie) {
    DosFile* file = static_cast<DosFile*>(cookie);
    registry().erase(file->stream);
    const int result = fclose(file->stored);
    delete file;
    return result;
}

}  // namespace

// Like DOS's fopen, one that finds no memory gives no stream; nothing is thrown at the program.
FILE* dos_fopen(const char* path, const char* mode) {
    std::string stored_mode;
    for (const char* c = mode; *c != '\0'; ++c)
        if (*c != 't') stored_mode += *c;
    FILE* stored = fopen(path, stored_mode.c_str());
    if (stored == nullptr) return nullptr;
    // DOS opens no directory as a file (Linux would, and fail each read).
    struct stat status;
    if (fstat(fileno(stored), &status) == 0 && S_ISDIR(status.st_mode)) {
        fclose(stored);
        errno = EISDIR;
        return nullptr;
    }
    auto* file = new (std::nothrow) DosFile{stored, nullptr, std::strchr(mode, 'b') == nullptr, {}};
    if (file == nullptr) {
        fclose(stored);
        errno = ENOMEM;
        return nullptr;
    }
    FILE* stream =
        fopencookie(file, stored_mode.c_str(), {read_stored, write_untranslated, seek_stored, close_stored});
    if (stream == nullptr) {
        const int error = errno;
        fclose(stored);
        delete file;
        errno = error;
        return nullptr;
    }
    file->stream = stream;
    set_buffering(*file);
    try {
        registry()[stream] = file;
    } catch (const std::bad_alloc&) {
        fclose(stream);  // closes the stored file and releases file too
        errno = ENOMEM;
        return nullptr;
    }
    return stream;
}

int dos_setmode(FILE* stream, int mode) {
    const auto found = registry().find(stream);
    if (found == registry().end()) return DOS_BINARY;
    if (mode != DOS_TEXT && mode != DOS_BINARY) {
        errno = EINVAL;
        return -1;
    }
    DosFile& file = *found->second;
    const int previous = file.text ? DOS_TEXT : DOS_BINARY;
    // Nothing read ahead in the old mode may reach the program: start again from the logical position.
    fseeko(stream, ftello(stream), SEEK_SET);
    file.text = mode == DOS_TEXT;
    set_buffering(file);
    return previous;
}

// Bytes written but still waiting in either buffer go out first, so that the read sees them.
size_t dos_read_at(FILE* stream, long offset, void* buffer, size_t size) {
    const auto found = registry().find(stream);
    if (found == registry().end() || found->second->text) {
        const long position = ftell(stream);
        if (position < 0 || fseek(stream, offset, SEEK_SET) != 0) return 0;
        const size_t count = fread(buffer, 1, size, stream);
        return fseek(stream, position, SEEK_SET) == 0 ? count : 0;
    }
    note_work();
    DosFile& file = *found->second;
    if ((__fwriting(stream) && fflush(stream) != 0) || (__fwriting(file.stored) && fflush(file.stored) != 0))
        return 0;
    size_t count = 0;
    while (count < size) {
        const ssize_t got = pread(fileno(file.stored), static_cast<char*>(buffer) + count, size - count,
                                  offset + static_cast<off_t>(count));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        count += static_cast<size_t>(got);
    }
    return count;
}

// The temporary file lives in memory, in no file system: a read-only or full /tmp cannot refuse or cut it
// short, and a killed process leaves nothing. Where the kernel offers no memory file, a file in $TMPDIR
// (else /tmp), unlinked at once.
FILE* dos_tmpfile() {
    int fd = memfd_create("qorwin-tmpfile", MFD_CLOEXEC);
    if (fd < 0) fd = unlinked_temporary_file();
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "w+b");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

}  // namespace pc
