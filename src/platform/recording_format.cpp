// Writing and reading recordings: strict, so that a damaged file is refused whole, never half played.
#include "platform/recording_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/key_names.h"
#include "platform/regular_file.h"
#include "platform/shown_text.h"

namespace {

// The words below are shared by the writer and the reader, so changing one here changes both and
// makes recordings already written unreadable.
const char MAGIC[] = "durnak-recording";
// Four bits a digit: 16 digits for a 64-bit hash, and 2 * 932 = 1864 for a slot's record.
enum { HASH_DIGITS = 16, SLOT_DIGITS = 2 * RECORDING_SLOT_BYTES };

// Indexed by RecordingKind, so the order must follow that enum. A new kind also needs its count in
// FIELDS, and REC_END must stay last because parse_event's search ends there.
const char *const KIND_WORDS[] = {"clock", "key", "timeout", "slot", "save", "check", "end"};
// Indexed by RecordingSlot for its first two values; REC_SLOT_RECORD has no word, as its hex
// digits stand in the same field.
const char *const SLOT_WORDS[] = {"empty", "refused"};

// Padded with zeros to the full width, since parse_hash takes no shorter word: 255 becomes
// 00000000000000ff.
std::string hex64(uint64_t value) {
    char text[HASH_DIGITS + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Upper-case digits give -1 too, so a value has just one accepted spelling.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Digits only, no sign and no leading zero, at most 2^32 - 1.
bool parse_u32(const std::string &word, uint32_t *value) {
    // Ten digits is the length of 4294967295, and the limit also keeps the 64-bit sum from
    // overflowing. "0" passes, "007" does not.
    if (word.empty() || word.size() > 10 || (word.size() > 1 && word[0] == '0')) return false;
    uint64_t n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    // Ten digits can still be too many: 4294967296 passes the length test and is refused here.
    if (n > 0xffffffffull) return false;
    *value = static_cast<uint32_t>(n);
    return true;
}

// The fixed length means the shifts fill exactly 64 bits and lose none. *value is left alone
// unless the whole word is good.
bool parse_hash(const std::string &word, uint64_t *value) {
    if (word.size() != HASH_DIGITS) return false;
    uint64_t n = 0;
    for (char c : word) {
        int digit = hex_value(c);
        if (digit < 0) return false;
        n = n << 4 | static_cast<uint64_t>(digit);
    }
    *value = n;
    return true;
}

bool parse_slot_digit(const std::string &word, uint32_t *value) {
    if (word.size() != 1 || word[0] < '0' || word[0] > '9') return false;
    *value = static_cast<uint32_t>(word[0] - '0');
    return true;
}

// Splits at each single space and drops nothing: "key a  5" gives four fields, one of them empty,
// and so fails the field count. An empty line gives one empty field, so callers may read the first
// field without a test.
std::vector<std::string> split_fields(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) return fields;
        start = space + 1;
    }
}

// One event line; false with *why saying what is wrong with it.
bool parse_event(const std::vector<std::string> &f, bool (*slot_is_valid)(const uint8_t *), Recording *out,
                 RecordingEvent *event, std::string *why) {
    int kind = -1;
    for (int k = 0; k <= REC_END; k++)
        if (f[0] == KIND_WORDS[k]) kind = k;
    if (kind < 0) {
        *why = "unknown event " + shown_quoted(f[0], 40);
        return false;
    }
    event->kind = static_cast<RecordingKind>(kind);
    // Fields of a line by RecordingKind, the event's word included. Checking the count first makes
    // the f[1] and f[2] below safe to read.
    static const size_t FIELDS[] = {2, 3, 2, 3, 3, 2, 2};
    if (f.size() != FIELDS[kind]) {
        *why = std::string("a ") + KIND_WORDS[kind] + " line has " + std::to_string(FIELDS[kind] - 1) +
               " fields after its name";
        return false;
    }
    switch (event->kind) {
    case REC_CLOCK:
        if (parse_u32(f[1], &event->value)) return true;
        *why = "a clock reading is a number of 0 to 4294967295";
        return false;
    case REC_KEY:
        // A key code of 0 marks an unknown name here, so no event can carry key 0.
        event->value = static_cast<uint32_t>(key_code(f[1]));
        if (event->value == 0) {
            *why = "no key has the code " + shown_quoted(f[1], 40);
            return false;
        }
        if (parse_u32(f[2], &event->ms)) return true;
        *why = "a key's time is a number of milliseconds";
        return false;
    case REC_TIMEOUT:
        if (parse_u32(f[1], &event->ms)) return true;
        *why = "a time-out's time is a number of milliseconds";
        return false;
    case REC_SLOT:
        if (!parse_slot_digit(f[1], &event->value)) {
            *why = "a slot is a digit 0-9";
            return false;
        }
        // The words are tried before the length, because neither is as long as a record's hex.
        for (int s = 0; s < 2; s++)
            if (f[2] == SLOT_WORDS[s]) {
                event->slot = static_cast<RecordingSlot>(s);
                return true;
            }
        if (f[2].size() != SLOT_DIGITS) {
            *why = "a slot holds empty, refused or its record's 932 bytes in hex";
            return false;
        }
        event->slot = REC_SLOT_RECORD;
        // An offset rather than a pointer, since slot_bytes may move its storage as later slots
        // are appended.
        event->bytes_at = static_cast<uint32_t>(out->slot_bytes.size());
        for (size_t i = 0; i < SLOT_DIGITS; i += 2) {
            int high = hex_value(f[2][i]), low = hex_value(f[2][i + 1]);
            if (high < 0 || low < 0) {
                // Takes back the bytes of this record already appended, so slot_bytes holds whole
                // records only.
                out->slot_bytes.resize(event->bytes_at);
                *why = "a slot's record is written in lower-case hex";
                return false;
            }
            out->slot_bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        // Runs only once all 932 bytes are in place. A null slot_is_valid skips the check.
        if (slot_is_valid && !slot_is_valid(out->slot_bytes.data() + event->bytes_at)) {
            *why = "slot " + f[1] + " holds a record that the load check refuses";
            return false;
        }
        return true;
    case REC_SAVE:
        if (!parse_slot_digit(f[1], &event->value) || (f[2] != "kept" && f[2] != "failed")) {
            *why = "a save is a slot digit and kept or failed";
            return false;
        }
        event->kept = f[2] == "kept";
        return true;
    case REC_CHECK:
    case REC_END:
        // Only an end may say none; a check with that word goes on to parse_hash and is refused.
        if (event->kind == REC_END && f[1] == "none") {
            event->no_record = true;
            return true;
        }
        if (parse_hash(f[1], &event->hash)) return true;
        *why = "a checkpoint is 16 lower-case hex digits";
        return false;
    }
    return false;
}

} // namespace

// Passing an earlier result as hash continues it, as if both blocks lay end to end; a size of 0
// returns hash unchanged. The exclusive-or must come before the multiplication, or recorded
// checkpoints no longer match.
uint64_t recording_hash(const void *data, size_t size, uint64_t hash) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t recording_data_fingerprint(const char *font_path, const char *tiles_path) {
    enum : size_t { DATA_MAX = size_t(16) << 20 };
    std::vector<uint8_t> font, tiles;
    if (regular_file_read(font_path, DATA_MAX, &font) != FILE_READ_OK) return 0;
    if (regular_file_read(tiles_path, DATA_MAX, &tiles) != FILE_READ_OK) return 0;
    // The font's hash is the start value for the tiles, so swapping the two files gives another
    // fingerprint.
    return recording_hash(tiles.data(), tiles.size(), recording_hash(font.data(), font.size()));
}

// Writes the three lines that recording_parse expects by position. The build must not be empty or
// hold a newline, or the reader refuses the head.
std::string recording_header(const std::string &build, uint64_t data_fingerprint) {
    return std::string(MAGIC) + " " + std::to_string(RECORDING_VERSION) + "\nbuild " + build + "\ndata " +
           hex64(data_fingerprint) + "\n";
}

// The inverse of parse_event, so the two must change together. slot_record is read only for
// REC_SLOT_RECORD and must then point to 932 bytes; for other events it may be null.
std::string recording_line(const RecordingEvent &event, const uint8_t *slot_record) {
    std::string line = KIND_WORDS[event.kind];
    switch (event.kind) {
    case REC_CLOCK: line += " " + std::to_string(event.value); break;
    case REC_KEY:
        line += " " + key_name(static_cast<int>(event.value)) + " " + std::to_string(event.ms);
        break;
    case REC_TIMEOUT: line += " " + std::to_string(event.ms); break;
    case REC_SLOT:
        line += " " + std::to_string(event.value) + " ";
        if (event.slot != REC_SLOT_RECORD) {
            line += SLOT_WORDS[event.slot];
            break;
        }
        for (size_t i = 0; i < RECORDING_SLOT_BYTES; i++) {
            static const char DIGITS[] = "0123456789abcdef";
            // High half first, as parse_event joins them: 0xa7 is written as a7.
            line += DIGITS[slot_record[i] >> 4];
            line += DIGITS[slot_record[i] & 15];
        }
        break;
    case REC_SAVE: line += " " + std::to_string(event.value) + (event.kept ? " kept" : " failed"); break;
    case REC_CHECK: line += " " + hex64(event.hash); break;
    case REC_END: line += event.no_record ? std::string(" none") : " " + hex64(event.hash); break;
    }
    return line + "\n";
}

// Goes line by line: the first three are the head, told apart by number, and the rest go to
// parse_event. After a failure *out may hold the events read before the bad line, so use it only
// when this returns true.
bool recording_parse(const std::string &text, bool (*slot_is_valid)(const uint8_t *record), Recording *out,
                     std::string *error) {
    *out = Recording();
    size_t at = 0;
    uint32_t line_number = 0;
    // Captures line_number by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string &why) {
        *error = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    // The longest valid event is a slot with its record: 7 characters of "slot 0 " and 1864 digits
    // make 1871, which leaves room for a carriage return. The build line is held to the same
    // limit.
    enum { LONGEST_LINE = 2 * RECORDING_SLOT_BYTES + 16 };
    bool ended = false;
    while (at < text.size()) {
        line_number++;
        size_t newline = text.find('\n', at);
        // Every line needs its newline, the last included, so a file cut in mid-line is refused
        // even if the remaining part would parse.
        if (newline == std::string::npos) return fail("the line is cut short");
        if (newline - at > LONGEST_LINE) return fail("the line is too long");
        std::string line = text.substr(at, newline - at);
        at = newline + 1;
        // A recording carried as text between systems may have gained carriage returns.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (std::memchr(line.data(), '\0', line.size())) return fail("the line holds a NUL byte");
        std::vector<std::string> fields = split_fields(line);
        if (line_number == 1) {
            if (fields.size() != 2 || fields[0] != MAGIC)
                return fail("this is not a recording of The Durnak");
            if (fields[1] != std::to_string(RECORDING_VERSION))
                return fail("unknown recording format version " + shown_quoted(fields[1], 20) +
                            " (this program reads version " + std::to_string(RECORDING_VERSION) + ")");
            continue;
        }
        if (line_number == 2) {
            // Seven is "build " and at least one character. The name is taken from the line, not
            // from the fields, so it may contain spaces.
            if (fields[0] != "build" || line.size() < 7) return fail("the second line names the build");
            out->build = line.substr(6);
            continue;
        }
        if (line_number == 3) {
            if (fields.size() != 2 || fields[0] != "data" || !parse_hash(fields[1], &out->data_fingerprint))
                return fail("the third line is the data files' fingerprint");
            continue;
        }
        // An end must be last but need not be there: a recording that stops earlier still parses.
        if (ended) return fail("nothing may follow the end of the game");
        RecordingEvent event;
        event.line = line_number;
        std::string why;
        if (!parse_event(fields, slot_is_valid, out, &event, &why)) return fail(why);
        ended = event.kind == REC_END;
        out->events.push_back(event);
    }
    if (line_number < 3) {
        line_number++;
        return fail(line_number == 1 ? "the file is empty" : "the recording's head is cut short");
    }
    return true;
}

bool recording_read_file(const char *path, bool (*slot_is_valid)(const uint8_t *record), Recording *out,
                         std::string *error) {
    std::vector<uint8_t> bytes;
    // These errors concern the file as a whole and so carry no line number, unlike those from
    // recording_parse.
    switch (regular_file_read(path, RECORDING_MAX_BYTES, &bytes)) {
    case FILE_READ_OK: break;
    case FILE_READ_LONGER: *error = "it is larger than any recording (64 MiB)"; return false;
    case FILE_READ_MISSING: *error = "no such file"; return false;
    case FILE_READ_NOT_REGULAR: *error = "it is not a regular file"; return false;
    case FILE_READ_FAILED: *error = std::string("it cannot be read: ") + std::strerror(errno); return false;
    }
    // Built from the byte range, so a NUL does not end the text early and recording_parse gets to
    // refuse it.
    return recording_parse(std::string(bytes.begin(), bytes.end()), slot_is_valid, out, error);
}
