// Random access to the lines of a text file: the start offset of every line is kept in a temporary index
// file, which grows only as far as a request needs, and the lines of one page are loaded into view_slots.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "line_ends.h"
#include "pc.h"
#include "viewer.h"
#include "viewer_internal.h"

char* view_slots[25];
FILE* view_index_file;
uint16_t view_indexed;
uint16_t view_end_line;

namespace {

// One read takes at most this many bytes; a longer physical line becomes several lines.
constexpr int16_t PIECE_BYTES = 255;
constexpr int16_t TAB_STOP = 4;
constexpr int16_t CTRL_Z = 0x1A;
// A piece of tabs grows fourfold when expanded: 255 tabs become 1020 spaces and the NUL.
char line_buffer[PIECE_BYTES * TAB_STOP + 1];

void empty_slot(int16_t slot) {
    if (slot < 0) return;
    free(view_slots[slot]);
    view_slots[slot] = nullptr;
}

// A line that cannot be indexed or loaded is shown as a blank row: better than a wrong line.
int16_t line_lost(int16_t slot) {
    empty_slot(slot);
    return 1;
}

int16_t end_of_file(int16_t slot) {
    view_end_line = view_indexed;
    return line_lost(slot);
}

// Index records are 4-byte little-endian offsets; record n lies at byte n * 4.
void encode_record(uint8_t* bytes, long offset) {
    const auto value = static_cast<uint32_t>(offset);
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

// Records are read from the index file a block at a time: the lines of a page are a run of records, which
// one seek and read bring in where a record each would cost a seek of the index file and often a system
// call. Writing drops the block.
constexpr uint16_t CACHED_RECORDS = 64;
uint8_t cached_bytes[CACHED_RECORDS * 4];
uint16_t cached_first;
uint16_t cached_count;

// The flush makes a full disk show here, before the records are counted as written.
bool write_records(uint16_t first, const uint8_t* bytes, uint16_t count) {
    cached_count = 0;
    return fseek(view_index_file, static_cast<long>(first) * 4, SEEK_SET) == 0 &&
           fwrite(bytes, 4, count, view_index_file) == count && fflush(view_index_file) == 0;
}

// Records of lines found while extending the index, written as one block with one flush: a record per
// line would cost a seek and a flush per line. The block is bounded, so memory does not grow with the file.
constexpr uint16_t BATCH_RECORDS = 16384;
uint8_t pending_bytes[BATCH_RECORDS * 4];
uint16_t pending_records;

void queue_record(long offset) {
    encode_record(pending_bytes + 4 * pending_records, offset);
    pending_records++;
}

// Writes the queued records after record view_indexed and counts the lines whose records reached the
// file. A block that fails is written again record by record, so that view_indexed stops just before the
// first record lost, as if each had been flushed on its own. Returns whether all were written.
bool commit_records() {
    const uint16_t count = pending_records;
    pending_records = 0;
    if (write_records(static_cast<uint16_t>(view_indexed + 1), pending_bytes, count)) {
        view_indexed = static_cast<uint16_t>(view_indexed + count);
        return true;
    }
    for (uint16_t i = 0; i < count; i++) {
        if (!write_records(static_cast<uint16_t>(view_indexed + 1), pending_bytes + 4 * i, 1)) return false;
        view_indexed++;
    }
    return true;
}

bool read_record(uint16_t record, long* offset) {
    if (static_cast<uint16_t>(record - cached_first) >= cached_count) {
        cached_count = 0;
        if (fseek(view_index_file, static_cast<long>(record) * 4, SEEK_SET) != 0) return false;
        const size_t got = fread(cached_bytes, 4, CACHED_RECORDS, view_index_file);
        if (got == 0) return false;
        cached_first = record;
        cached_count = static_cast<uint16_t>(got);
    }
    const uint8_t* bytes = cached_bytes + 4 * (record - cached_first);
    *offset = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                   static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// The lines of a page follow one another in the file, each starting at most PIECE_BYTES after the one
// before: one read brings in the bytes of a whole page, where a read per line costs a system call each.
// The block serves only the view_page that read it, so each page still shows the file as it is when the
// page is loaded.
constexpr size_t PAGE_BLOCK_BYTES = 26 * PIECE_BYTES;
char page_block[PAGE_BLOCK_BYTES];
long page_block_start;
size_t page_block_bytes;
bool page_loading;     // view_page is at work: pieces may come from the block
bool page_block_held;  // the block holds the file's bytes from page_block_start on

// The piece at `offset` from the page's block, which is read again from there when it does not hold the
// whole piece (a block cut short by the end of the file holds everything up to that end).
size_t piece_from_page_block(FILE* stream, long offset) {
    const long block_end = page_block_start + static_cast<long>(page_block_bytes);
    const bool file_ends_in_block = page_block_bytes < PAGE_BLOCK_BYTES;
    if (!page_block_held || offset < page_block_start ||
        (offset + PIECE_BYTES > block_end && !(file_ends_in_block && offset <= block_end))) {
        page_block_bytes = pc::dos_read_at(stream, offset, page_block, PAGE_BLOCK_BYTES);
        page_block_start = offset;
        page_block_held = true;
    }
    const auto at = static_cast<size_t>(offset - page_block_start);
    const size_t got = std::min(static_cast<size_t>(PIECE_BYTES), page_block_bytes - at);
    memcpy(line_buffer, page_block + at, got);
    return got;
}

// Reads the line at `offset` as a seek there and a 256-byte fgets would: up to and including the next LF,
// 255 bytes, or the rest of the file, whichever is shortest. The bytes come in one read of the file as it
// is now (or, in a page, as it was when the page's block was read), where a seek of the stream would
// refill its whole buffer. Returns the number of bytes read, so that NUL bytes inside cannot hide the
// line's end.
int16_t read_piece(FILE* stream, long offset) {
    const size_t got = page_loading ? piece_from_page_block(stream, offset)
                                    : pc::dos_read_at(stream, offset, line_buffer, PIECE_BYTES);
    const void* lf = memchr(line_buffer, '\n', got);
    const auto count = static_cast<int16_t>(lf != nullptr ? static_cast<const char*>(lf) - line_buffer + 1
                                                          : static_cast<long>(got));
    line_buffer[count] = '\0';
    return count;
}

bool ends_file(int16_t count) {
    return count == 0 || line_buffer[0] == CTRL_Z;
}

// Removes LF or CR LF. A CR goes only with the LF after it, so no byte of a piece without LF is lost.
// NUL bytes become blanks (the glyph of 00h) so that the bytes after them still show.
void trim_piece(int16_t count) {
    if (line_buffer[count - 1] == '\n') {
        line_buffer[--count] = '\0';
        if (count >= 1 && line_buffer[count - 1] == '\r') line_buffer[--count] = '\0';
    }
    for (int16_t i = 0; i < count; i++)
        if (line_buffer[i] == '\0') line_buffer[i] = ' ';
}

// The viewed file is read in blocks of at most this size while the index is extended, each a whole number
// of the 64-byte chunks in which its LF bytes are looked for.
constexpr size_t SCAN_BYTES = 65536;
// A pass reads a small block first, enough for a page of lines, and each block after it twice as large, up
// to SCAN_BYTES: a pass that finds a line or a page reads a few KiB, one to the end of the file large
// blocks.
constexpr size_t FIRST_SCAN_BYTES = 4096;
static_assert(SCAN_BYTES % LF_CHUNK_BYTES == 0 && FIRST_SCAN_BYTES % LF_CHUNK_BYTES == 0);
static_assert(FIRST_SCAN_BYTES > PIECE_BYTES);
alignas(LF_CHUNK_BYTES) char scan_block[SCAN_BYTES];
// With a set of bits per chunk the lines are found at a few instructions per 64 bytes and a few per line,
// where a search per line costs a call and its set-up.
uint64_t scan_lf_bits[SCAN_BYTES / LF_CHUNK_BYTES];

// The lines after line view_indexed, found a block at a time: `piece` is the start of the next line, and
// scan_block holds the file from block_start (at most piece) on.
struct LineScan {
    uint16_t line;  // the last line wanted
    uint16_t found;
    long piece;
    long block_start;
    bool lost;  // a block of records could not be written
};

// Ends the piece at `end`, as read_piece would have ended it, and queues the record of the line after it.
// Returns whether the scan stops here: at a piece that begins with Ctrl-Z, which ends the file, at the
// line wanted, at the line limit, or at a record lost.
// Inlined: it runs once per line, most often from the loop over the LF bytes.
[[gnu::always_inline]] inline bool cut_piece(LineScan& scan, long end) {
    if (scan_block[scan.piece - scan.block_start] == CTRL_Z) return true;
    scan.piece = end;
    queue_record(end);
    scan.found++;
    if (pending_records == BATCH_RECORDS && !commit_records()) scan.lost = true;
    return scan.lost || scan.found == scan.line || scan.found == VIEW_LINE_LIMIT;
}

// The end counts only once every line before it is recorded.
long scan_end(const LineScan& scan) {
    if (scan.lost || (pending_records != 0 && !commit_records())) return -1;
    return scan.piece;
}

// Finds the lines after line view_indexed, which starts at `start`, up to line `line`, cutting them as
// read_piece would: at each LF, after 255 bytes without one, at the end of the file. Each block is read
// straight from the file at its offset, past the stream's buffer, and begins at the first piece not yet
// cut, so that the piece's first byte is at hand. The viewed stream is in binary mode, so each line's
// start is the offset of the first plus the bytes before it. Records are queued and written in blocks.
// Returns the offset of the last line found, with view_indexed at that line: `line`, or less where the
// file ends (at its end, or at a piece that begins with Ctrl-Z), or the line limit; -1 when a record is
// lost.
long find_lines(FILE* stream, long start, uint16_t line) {
    LineScan scan{line, view_indexed, start, start, false};
    for (size_t block_bytes = FIRST_SCAN_BYTES;; block_bytes = std::min(2 * block_bytes, SCAN_BYTES)) {
        scan.block_start = scan.piece;
        const size_t held = pc::dos_read_at(stream, scan.block_start, scan_block, block_bytes);
        const long held_end = scan.block_start + static_cast<long>(held);
        const size_t chunks = (held + LF_CHUNK_BYTES - 1) / LF_CHUNK_BYTES;
        find_lf_bits(scan_block, chunks, scan_lf_bits);
        for (size_t chunk = 0; chunk < chunks; chunk++) {
            const size_t base = chunk * LF_CHUNK_BYTES;
            uint64_t bits = scan_lf_bits[chunk];
            // Bytes past those read are left over from an earlier block.
            if (held - base < LF_CHUNK_BYTES) bits &= (uint64_t{1} << (held - base)) - 1;
            for (; bits != 0; bits &= bits - 1) {
                const long end = scan.block_start + static_cast<long>(base) + __builtin_ctzll(bits) + 1;
                while (end - scan.piece > PIECE_BYTES)
                    if (cut_piece(scan, scan.piece + PIECE_BYTES)) return scan_end(scan);
                if (cut_piece(scan, end)) return scan_end(scan);
            }
        }
        // No LF follows the piece in this block: pieces of 255 bytes up to the block's end, then, at the
        // end of the file, the rest; else the next block begins with what is left.
        while (held_end - scan.piece >= PIECE_BYTES)
            if (cut_piece(scan, scan.piece + PIECE_BYTES)) return scan_end(scan);
        if (held < block_bytes) {
            if (held_end > scan.piece) cut_piece(scan, held_end);
            return scan_end(scan);
        }
    }
}

// Begins the index where it has not begun: records 0 and 1 both hold the stream's position, the start of the
// file. Returns whether the index has begun.
bool begin_index(FILE* stream) {
    if (view_indexed != 0) return true;
    const long start = ftell(stream);
    uint8_t bytes[8];
    encode_record(bytes, start);
    encode_record(bytes + 4, start);
    if (start < 0 || !write_records(0, bytes, 2)) return false;
    view_indexed = 1;
    return true;
}

// Where a request at or beyond a known end leaves the stream: at the end's start, and where a line is read
// there (for a slot, or for a line beyond the end's), after what that read finds: nothing at the end of the
// file, or the piece that begins with Ctrl-Z and ends it. A file longer than the line numbers ends at its
// last numbered line, where such a read finds nothing. Left alone when the end's record cannot be read.
void stand_at_end(FILE* stream, bool read_there, long* stand) {
    long end;
    if (!read_record(view_end_line, &end)) return;
    const int16_t count = read_there ? read_piece(stream, end) : 0;
    *stand = count > 0 && line_buffer[0] == CTRL_Z ? end + count : end;
}

// view_line without moving the stream: `stand` receives the position a seek to the line and a read of it
// would leave the stream at, and is left alone where the stream would not move.
int16_t load_line(FILE* stream, uint16_t line, int16_t slot, long* stand) {
    if (!begin_index(stream)) return line_lost(slot);
    if (view_end_line != 0 && line >= view_end_line) {
        stand_at_end(stream, slot >= 0 || line > view_end_line, stand);
        return line_lost(slot);
    }
    long offset;
    if (line <= view_indexed) {
        // The line's start is known.
        if (!read_record(line, &offset)) return line_lost(slot);
    } else {
        // Extend the index from the last line recorded up to the line asked for. `found` counts the
        // lines whose start is known, recorded or queued; view_indexed counts only those recorded.
        long start;
        if (!read_record(view_indexed, &start)) return line_lost(slot);
        offset = find_lines(stream, start, line);
        if (offset < 0) return line_lost(slot);
        if (view_indexed < line || view_indexed == VIEW_LINE_LIMIT) {
            end_of_file(slot);
            stand_at_end(stream, true, stand);
            return 1;
        }
    }
    *stand = offset;
    // Only indexing was asked for.
    if (slot < 0) return 0;
    // Read the line, cut its line end, expand its tabs and keep a copy in the slot.
    const int16_t count = read_piece(stream, offset);
    *stand = offset + count;
    if (ends_file(count)) return end_of_file(slot);
    trim_piece(count);
    expand_tabs(line_buffer, TAB_STOP);
    // Without memory for the copy the slot stays empty and the row is drawn blank.
    empty_slot(slot);
    view_slots[slot] = strdup(line_buffer);
    return 0;
}

// Extends the index towards line `last` of a page in one pass, which the page's loads then find recorded:
// a pass for each line would read a block of the file and write the index file for each line of a new
// page. Only lines are found here; the loads meet the end of the file where loading line by line meets it
// (a piece that begins with Ctrl-Z ends the file only once read).
void index_page(FILE* stream, uint32_t last) {
    long start;
    if (begin_index(stream) && view_end_line == 0 && last > view_indexed && read_record(view_indexed, &start))
        find_lines(stream, start, static_cast<uint16_t>(last));
}

}  // namespace

int16_t view_line_unmoved(FILE* stream, uint16_t line, int16_t slot, long* stand) {
    return load_line(stream, line, slot, stand);
}

int16_t view_line(FILE* stream, uint16_t line, int16_t slot) {
    long stand = -1;
    const int16_t result = load_line(stream, line, slot, &stand);
    if (stand >= 0 && fseek(stream, stand, SEEK_SET) != 0) return line_lost(slot);
    return result;
}

void view_empty_slots(int16_t count) {
    for (int16_t i = 0; i < count; i++)
        empty_slot(i);
}

void view_page_unmoved(FILE* stream, int16_t count, uint16_t first, long* stand) {
    page_loading = true;
    page_block_held = false;
    if (count > 0)
        index_page(stream, std::min(first + static_cast<uint32_t>(count) - 1, uint32_t{VIEW_LINE_LIMIT} - 1));
    for (int16_t i = 0; i < count; i++) {
        const uint32_t line = first + static_cast<uint32_t>(i);
        if (line <= VIEW_LINE_LIMIT)
            load_line(stream, static_cast<uint16_t>(line), i, stand);
        else
            empty_slot(i);
    }
    page_loading = false;
}

// The stream is moved once, to where the page's last line read leaves it: a seek of a DOS stream costs a
// system call and a refill of its buffer, which a seek per line would pay for nothing.
void view_page(FILE* stream, int16_t count, uint16_t first) {
    long stand = -1;
    view_page_unmoved(stream, count, first, &stand);
    if (stand >= 0) fseek(stream, stand, SEEK_SET);
}

// The buffer must have room for the text grown by up to width - 1 characters for each tab.
void expand_tabs(char* text, int16_t width) {
    if (width < 1) return;
    char* tab = strchr(text, '\t');
    while (tab != nullptr) {
        const auto column = static_cast<size_t>(tab - text);
        const size_t spaces = static_cast<size_t>(width) - column % static_cast<size_t>(width);
        memmove(tab + spaces - 1, tab, strlen(tab) + 1);
        memset(tab, ' ', spaces);
        // Nothing before the spaces changes, so the search goes on after them.
        tab = strchr(tab + spaces, '\t');
    }
}
