// The player's bindings: read from keys.conf, applied by hw to each key as the back end gives it.
#include "platform/key_bindings.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/config_home.h"
#include "platform/key_names.h"
#include "platform/recording.h"
#include "platform/regular_file.h"

namespace {

enum { KEYS_CONFIG_MAX = 64 * 1024 }; // far more than a file of bindings holds

// A key by its name, a letter either way up as the back ends give it (upper-cased); 0 for none.
int named_key(const std::string &name) {
    // The cast matters for bytes above 127: where char is signed they would be negative, which
    // isalpha does not accept. Both "h" and "H" give 'H'.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    if (name.size() == 1 && name[0] == '#') return '#';
    return key_code(name);
}

// Expects a code from named_key, so letters are tested in capitals only. The 0 of an unknown name
// matches nothing here and is refused like a key the game does not use.
bool is_game_key(int code) {
    return std::isdigit(code) || std::isupper(code) || code == ' ' || code == HW_KEY_ENTER ||
           code == HW_KEY_BACKSPACE || code == HW_KEY_ESCAPE || code == HW_KEY_F1 || code == HW_KEY_F2 ||
           code == HW_KEY_F3;
}

bool is_overlay_key(int code) {
    return code == HW_KEY_F1 || code == HW_KEY_F2 || code == HW_KEY_F3;
}

// Read by apply_in_use at each key, since the key map handed to hw is a plain function and carries
// no bindings itself.
KeyBindings in_use;

// A replay (a recording watched, the past games read at the start) takes the keys it recorded.
int apply_in_use(int key, const HwWait &wait) {
    // Recorded keys are already the game's keys. Mapped again, with "h = 4" and "4 = 8" bound, a
    // recorded 4 would turn into 8.
    return replay_active() ? key : key_bindings_apply(in_use, key, wait);
}

} // namespace

KeyBindings key_bindings_parse(const std::string &text, std::vector<std::string> *faults) {
    KeyBindings out;
    int number = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a newline ends at the text's end; at then moves one past the size
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = config_home_trim(text.substr(at, end - at));
        at = end + 1;
        // Counted before blank lines and comments are skipped, so that a fault's number is the
        // line's place in the file.
        number++;
        // "# = 4" is therefore a comment; the key itself is bound as "HASH = 4".
        if (line.empty() || line[0] == '#') continue;
        auto fault = [&](const std::string &why) {
            faults->push_back("line " + std::to_string(number) + ": " + why);
        };
        size_t equals = line.find('=', 1); // "= = 4" binds the key '='
        if (equals == std::string::npos) {
            fault("it should read KEY = GAME_KEY");
            continue;
        }
        std::string key_text = config_home_trim(line.substr(0, equals)),
                    game_text = config_home_trim(line.substr(equals + 1));
        int key = named_key(key_text), game_key = named_key(game_text);
        // The checks form one chain, so a line with several faults is reported for the first only.
        if (key == 0) {
            fault("no key is called \"" + key_text + "\"");
        } else if (!is_game_key(game_key)) {
            fault("\"" + game_text +
                  "\" is none of the game's keys (a digit, a letter, SPACE, ENTER, BACKSPACE, " +
                  "ESC, F1, F2 or F3)");
        } else {
            bool again = false;
            // Codes are compared, not the text: after "h = 4", a line "H = 6" is a repeat, and the
            // earlier binding stays.
            for (const KeyBinding &binding : out.bindings)
                again = again || binding.key == key;
            if (again)
                fault("\"" + key_text + "\" is bound already");
            else
                out.bindings.push_back({key, game_key});
        }
    }
    return out;
}

int key_bindings_apply(const KeyBindings &bindings, int key, const HwWait &wait) {
    // Keys are unique after parsing, so the first match decides. The result is not looked up
    // again: with "h = 4" and "4 = 8", h gives 4.
    for (const KeyBinding &binding : bindings.bindings) {
        if (binding.key != key) continue;
        // The game key decides, not the key pressed: "x = F3" needs a wait that is not timed, "h =
        // 4" one that takes moves.
        bool applies = is_overlay_key(binding.game_key) ? !wait.timed : wait.moves;
        return applies ? binding.game_key : key;
    }
    return key;
}

void key_bindings_use_file() {
    std::string path = config_home_file("keys.conf");
    if (path.empty()) return;
    std::vector<uint8_t> bytes;
    switch (regular_file_read(path.c_str(), KEYS_CONFIG_MAX, &bytes)) {
    // Having no file is normal, so nothing is printed and the bindings in use stay as they were.
    case FILE_READ_MISSING: return;
    case FILE_READ_OK: break;
    default:
        std::fprintf(stderr, "The Durnak ignores %s: it cannot be read as a file of key bindings.\n",
                     path.c_str());
        return;
    }
    std::vector<std::string> faults;
    KeyBindings bindings = key_bindings_parse(std::string(bytes.begin(), bytes.end()), &faults);
    for (const std::string &why : faults)
        std::fprintf(stderr, "The Durnak ignores %s, %s.\n", path.c_str(), why.c_str());
    key_bindings_use(bindings);
}

const KeyBindings &key_bindings_in_use() {
    return in_use;
}

void key_bindings_use(const KeyBindings &bindings) {
    // Stored before the map is set, because apply_in_use looks here. With no bindings the map is
    // taken away altogether.
    in_use = bindings;
    hw_set_key_map(in_use.bindings.empty() ? nullptr : apply_in_use);
}
