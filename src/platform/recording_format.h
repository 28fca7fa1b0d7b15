// The recording format: a text file of one event a line that holds all that decides a game (the seed
// clock's readings, the keys each wait took or its time-out, the slots read at the load question, the
// saves' outcomes) with checkpoints of the record. docs/recording-format.md describes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum { RECORDING_VERSION = 1, RECORDING_SLOT_BYTES = 932 };

enum RecordingKind : uint8_t { REC_CLOCK, REC_KEY, REC_TIMEOUT, REC_SLOT, REC_SAVE, REC_CHECK, REC_END };

enum RecordingSlot : uint8_t { REC_SLOT_EMPTY, REC_SLOT_REFUSED, REC_SLOT_RECORD };

// 32 bytes, so that a recording of millions of keys stays small in memory.
struct RecordingEvent {
    uint64_t hash = 0;     // check and end: the record's hash
    uint32_t value = 0;    // the clock reading; the key code; the slot digit of a slot or a save
    uint32_t ms = 0;       // key and timeout: from the wait's start
    uint32_t line = 0;     // where it stands in the file, for the messages of a replay
    uint32_t bytes_at = 0; // slot: where its record starts in Recording::slot_bytes
    RecordingKind kind = REC_END;
    RecordingSlot slot = REC_SLOT_EMPTY;
    bool kept = false;      // save: the save was kept (else it failed)
    bool no_record = false; // end: the game ended before a record was made
};

struct Recording {
    std::string build;
    uint64_t data_fingerprint = 0;
    std::vector<RecordingEvent> events;
    std::vector<uint8_t> slot_bytes;
};

// The largest recording read: some six million keys.
enum : size_t { RECORDING_MAX_BYTES = size_t(64) << 20 };

// Reads a recording's text. slot_is_valid is the load check that each recorded slot must pass. On
// damage returns false with *error naming the line and what is wrong.
bool recording_parse(const std::string &text, bool (*slot_is_valid)(const uint8_t *record), Recording *out,
                     std::string *error);
// recording_parse of a regular file, read up to RECORDING_MAX_BYTES.
bool recording_read_file(const char *path, bool (*slot_is_valid)(const uint8_t *record), Recording *out,
                         std::string *error);

// The lines, each with its newline.
std::string recording_header(const std::string &build, uint64_t data_fingerprint);
std::string recording_line(const RecordingEvent &event, const uint8_t *slot_record);

// FNV-1a, 64 bits: the checkpoints' hash and the data files' fingerprint.
uint64_t recording_hash(const void *data, size_t size, uint64_t hash = 14695981039346656037ull);
// Both data files' bytes, one after the other, through recording_hash; 0 when one cannot be read.
uint64_t recording_data_fingerprint(const char *font_path, const char *tiles_path);
