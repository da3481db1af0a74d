/*
 * Parses the text of an input script into ScriptStep records, line by line. ParseInputScript cuts
 * off a line, takes its first word as the command with NextWord, and lets the matching branch read
 * arguments from what remains in rest. Branches with a fixed number of arguments refuse a line
 * that has words left over. Key combinations pass through ParseKeys and KeyByName, while text to
 * type is checked with KeyForCharacter. The first bad line ends the parse with its number and text
 * in the error, and the steps of earlier lines stay in the vector.
 */
#include "win32/input_script.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "win32/user.h"

namespace w32 {
namespace {

struct Name {
    const char* name;
    int vk;
};

// Several names may give the same key. Single letters and digits, F keys and number pad digits are
// missing here because KeyByName works them out itself.
constexpr Name kNames[] = {
    {"enter", VK_RETURN},     {"return", VK_RETURN},   {"tab", VK_TAB},
    {"esc", VK_ESCAPE},       {"escape", VK_ESCAPE},   {"space", VK_SPACE},
    {"backspace", VK_BACK},   {"back", VK_BACK},       {"insert", VK_INSERT},
    {"ins", VK_INSERT},       {"delete", VK_DELETE},   {"del", VK_DELETE},
    {"home", VK_HOME},        {"end", VK_END},         {"pgup", VK_PRIOR},
    {"pageup", VK_PRIOR},     {"pgdn", VK_NEXT},       {"pagedown", VK_NEXT},
    {"up", VK_UP},            {"down", VK_DOWN},       {"left", VK_LEFT},
    {"right", VK_RIGHT},      {"shift", VK_SHIFT},     {"ctrl", VK_CONTROL},
    {"control", VK_CONTROL},  {"alt", VK_MENU},        {"add", VK_ADD},
    {"subtract", VK_SUBTRACT}, {"multiply", VK_MULTIPLY}, {"divide", VK_DIVIDE},
    {"decimal", VK_DECIMAL},
};

struct CharKey {
    char c;
    int vk;
    bool shift;
};

// Two characters on one key share its code and differ in shift, as '=' and '+' do. Digit keys are
// written as characters because their virtual key codes are the ASCII codes.
constexpr CharKey kCharKeys[] = {
    {' ', VK_SPACE, false},     {'!', '1', true},           {'@', '2', true},
    {'#', '3', true},           {'$', '4', true},           {'%', '5', true},
    {'^', '6', true},           {'&', '7', true},           {'*', '8', true},
    {'(', '9', true},           {')', '0', true},           {';', VK_OEM_1, false},
    {':', VK_OEM_1, true},      {'=', VK_OEM_PLUS, false},  {'+', VK_OEM_PLUS, true},
    {',', VK_OEM_COMMA, false}, {'<', VK_OEM_COMMA, true},  {'-', VK_OEM_MINUS, false},
    {'_', VK_OEM_MINUS, true},  {'.', VK_OEM_PERIOD, false}, {'>', VK_OEM_PERIOD, true},
    {'/', VK_OEM_2, false},     {'?', VK_OEM_2, true},      {'`', VK_OEM_3, false},
    {'~', VK_OEM_3, true},      {'[', VK_OEM_4, false},     {'{', VK_OEM_4, true},
    {'\\', VK_OEM_5, false},    {'|', VK_OEM_5, true},      {']', VK_OEM_6, false},
    {'}', VK_OEM_6, true},      {'\'', VK_OEM_7, false},    {'"', VK_OEM_7, true},
};

struct AnswerName {
    const char* name;
    int id;
};

// These ids are the numbers 1 to 7, which is the range the answer step checks.
constexpr AnswerName kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},
                                   {"retry", IDRETRY},   {"ignore", IDIGNORE}, {"yes", IDYES},
                                   {"no", IDNO}};

// The lengths are compared first because a view has no terminating zero; the comparison then stays
// within a.
bool Equal(std::string_view a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// A carriage return counts as a blank, so scripts with CRLF line ends read the same as those with
// LF.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Moves rest past the word but leaves the blank after it in place, which the type step relies on.
// With nothing left it gives an empty word, which Number and the name lookups refuse.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// A decimal number of at most 9 digits, optionally negative.
bool Number(std::string_view w, long& out) {
    bool negative = !w.empty() && w.front() == '-';
    if (negative) w.remove_prefix(1);
    // Nine digits reach at most 999999999, so v cannot overflow even a 32-bit long. The sign is
    // already gone and does not count as a digit; a lone '-' fails here.
    if (w.empty() || w.size() > 9) return false;
    long v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // The result is written only on success, so a caller's default survives a failed parse.
    out = negative ? -v : v;
    return true;
}

bool ParseKeys(std::string_view combo, std::vector<int>& keys) {
    while (!combo.empty()) {
        size_t plus = combo.find('+', 1);  // "+" alone is the plus key
        std::string_view part = combo.substr(0, plus);
        int vk = KeyByName(part);
        if (!vk) return false;
        keys.push_back(vk);
        if (plus == std::string_view::npos) break;
        combo.remove_prefix(plus + 1);
        // A combination that ends in its separator, such as "Ctrl+", is refused instead of being
        // read as Ctrl alone.
        if (combo.empty()) return false;
    }
    return !keys.empty();
}

}  // namespace

// Single characters are settled first, then the name table, then the numbered families. Zero can
// mean failure because no key has that code.
int KeyByName(std::string_view name) {
    if (name.empty()) return 0;
    if (name.size() == 1) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // Virtual key codes of letters and digits equal their upper-case ASCII codes, so the
        // character itself is the answer.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        int vk;
        bool shift;
        if (KeyForCharacter(name[0], vk, shift) && !shift) return vk;
        return 0;
    }
    for (const Name& n : kNames)
        if (Equal(name, n.name)) return n.vk;
    long number;
    // The F keys have consecutive codes, so "F12" gives VK_F1 + 11. "F0" and "F25" fail the range
    // and end up as 0.
    if ((name[0] == 'f' || name[0] == 'F') && Number(name.substr(1), number) && number >= 1 && number <= 24)
        return VK_F1 + static_cast<int>(number) - 1;
    // Exactly four characters are required, so "num12" names no key.
    if (name.size() == 4 && strncasecmp(name.data(), "num", 3) == 0 && name[3] >= '0' && name[3] <= '9')
        return VK_NUMPAD0 + (name[3] - '0');
    return 0;
}

bool KeyForCharacter(char c, int& vk, bool& shift) {
    if (c >= 'a' && c <= 'z') {
        // Upper-case ASCII lies 32 below lower-case: 'a' is 97 and its key code is 65. Both
        // outputs are set only when the function answers true.
        vk = c - 32;
        shift = false;
        return true;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        vk = c;
        // Only capitals need Shift here; digits share this branch because their codes also equal
        // the characters.
        shift = c >= 'A' && c <= 'Z';
        return true;
    }
    for (const CharKey& k : kCharKeys)
        if (k.c == c) {
            vk = k.vk;
            shift = k.shift;
            return true;
        }
    return false;
}

bool ParseInputScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    int line = 0;
    while (!text.empty()) {
        // Blank lines and comments are counted too, so the number in an error matches the line
        // seen in an editor.
        ++line;
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // The last line may lack a newline. Taking the whole text in that case makes the loop end.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Words are cut from rest while raw stays whole, so that fail can quote the complete line.
        std::string_view rest = raw;
        std::string_view command = NextWord(rest);
        // Only a '#' that begins the first word makes a comment; further along, as in "type #1",
        // it is ordinary text.
        if (command.empty() || command[0] == '#') continue;
        // Fills in the error and always answers false, so a branch can report and leave in one
        // return.
        auto fail = [&](const char* why) {
            error = "line " + std::to_string(line) + ": " + why + ": " + std::string(Trim(raw));
            return false;
        };
        ScriptStep s;
        s.line = line;
        // Reads X and then Y from rest, in that order, and requires the line to end there.
        // Negative coordinates are accepted.
        auto point = [&]() {
            long x, y;
            if (!Number(NextWord(rest), x) || !Number(NextWord(rest), y) || !Trim(rest).empty()) return false;
            s.x = static_cast<int>(x);
            s.y = static_cast<int>(y);
            return true;
        };
        if (Equal(command, "key") || Equal(command, "down") || Equal(command, "up")) {
            s.kind = Equal(command, "key") ? ScriptStep::Key : Equal(command, "down") ? ScriptStep::KeyDown : ScriptStep::KeyUp;
            std::string_view combo = NextWord(rest);
            // The combination is a single word, so "key Ctrl + A" is refused for the words left
            // after "Ctrl".
            if (!ParseKeys(combo, s.keys) || !Trim(rest).empty()) return fail("unknown key");
            // ParseKeys accepts combinations, but holding or releasing a key works on one at a
            // time: "down Ctrl+A" stops here.
            if (s.kind != ScriptStep::Key && s.keys.size() != 1) return fail("one key only");
        } else if (Equal(command, "type")) {
            s.kind = ScriptStep::Type;
            // Only the one blank that separates the command is removed, so further leading blanks
            // are typed: two blanks before "hi" give " hi".
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
            for (char c : rest) {
                int vk;
                bool shift;
                // Checking each character now reports the line at parse time. A tab inside the
                // text is refused, since the character table has no entry for it.
                if (!KeyForCharacter(c, vk, shift)) return fail("a character without a key");
            }
            s.text = std::string(rest);
        } else if (Equal(command, "click") || Equal(command, "rclick") || Equal(command, "dclick") ||
                   Equal(command, "press") || Equal(command, "release") || Equal(command, "move")) {
            // The last choice needs no test of its own, because the condition above lets only
            // "move" reach it.
            s.kind = Equal(command, "click")    ? ScriptStep::Click
                     : Equal(command, "rclick") ? ScriptStep::RightClick
                     : Equal(command, "dclick") ? ScriptStep::DoubleClick
                     : Equal(command, "press")  ? ScriptStep::Press
                     : Equal(command, "release") ? ScriptStep::Release
                                                 : ScriptStep::Move;
            if (!point()) return fail("two numbers expected");
        } else if (Equal(command, "wait")) {
            s.kind = ScriptStep::Wait;
            long ms;
            if (!Number(NextWord(rest), ms) || ms < 0 || !Trim(rest).empty()) return fail("milliseconds expected");
            s.ms = static_cast<uint32_t>(ms);
        } else if (Equal(command, "answer")) {
            s.kind = ScriptStep::Answer;
            std::string_view word = NextWord(rest);
            long id = 0;
            // A number is tried first and then the names, so "answer 6" and "answer yes" give the
            // same id. The range check below applies to both forms.
            bool known = Number(word, id);
            for (const AnswerName& a : kAnswers)
                if (Equal(word, a.name)) {
                    id = a.id;
                    known = true;
                }
            if (!known || id < 1 || id > 7 || !Trim(rest).empty()) return fail("unknown answer");
            s.answer = static_cast<int>(id);
        } else if (Equal(command, "capture") || Equal(command, "capture-screen")) {
            s.kind = Equal(command, "capture") ? ScriptStep::Capture : ScriptStep::CaptureScreen;
            // The file name is the rest of the line, so it may contain blanks.
            std::string_view file = Trim(rest);
            if (file.empty()) return fail("file name expected");
            s.text = std::string(file);
        } else if (Equal(command, "choose-file")) {
            s.kind = ScriptStep::ChooseFile;
            std::string_view file = Trim(rest);
            if (file.empty()) return fail("file name expected");
            s.text = std::string(file);
        } else if (Equal(command, "choose-font")) {
            s.kind = ScriptStep::ChooseFont;
            std::string_view size = NextWord(rest);
            size_t dot = size.find('.');
            long points = 0, tenth = 0;
            // Without a dot the whole word is the number of points, since substr then runs to the
            // end.
            bool ok = Number(size.substr(0, dot), points) && points >= 1 && points <= 1638;
            if (ok && dot != std::string_view::npos) {
                std::string_view d = size.substr(dot + 1);
                // Exactly one digit may follow the dot, so "10." and "10.55" are both refused.
                ok = d.size() == 1 && Number(d, tenth) && tenth >= 0;
            }
            if (!ok) return fail("a size in points expected");
            // Whole tenths avoid fractions: "10.5" gives 10 * 10 + 5 = 105.
            s.tenthsOfPoint = static_cast<int>(points * 10 + tenth);
            static const struct {
                const char* name;
                unsigned bit;
            } kStyles[] = {{"bold", ScriptStep::kBold}, {"italic", ScriptStep::kItalic},
                           {"underline", ScriptStep::kUnderline}, {"strikeout", ScriptStep::kStrikeOut}};
            for (;;) {
                // The first word that is no style already belongs to the face, so the position
                // before it is kept and restored. In "bold Courier New" the loop takes "bold",
                // reads "Courier" and puts it back.
                std::string_view before = rest;
                std::string_view word = NextWord(rest);
                unsigned bit = 0;
                for (const auto& st : kStyles)
                    if (Equal(word, st.name)) bit = st.bit;
                if (!bit) {
                    rest = before;
                    break;
                }
                // Styles may come in any order, and repeating one changes nothing.
                s.fontStyle |= bit;
            }
            std::string_view face = Trim(rest);
            if (face.empty() || face.size() > 31) return fail("a face name of 1 to 31 characters expected");
            s.text = std::string(face);
        } else if (Equal(command, "choose-colour")) {
            s.kind = ScriptStep::ChooseColour;
            long c[3];
            for (long& v : c)
                if (!Number(NextWord(rest), v) || v < 0 || v > 255) return fail("red, green and blue 0-255 expected");
            if (!Trim(rest).empty()) return fail("red, green and blue 0-255 expected");
            // A COLORREF keeps red in the lowest byte: 255 128 0 becomes 0x000080FF.
            s.colour = static_cast<uint32_t>(c[0] | (c[1] << 8) | (c[2] << 16));
        } else if (Equal(command, "show-dialogs")) {
            s.kind = ScriptStep::ShowDialogs;
            std::string_view word = NextWord(rest);
            if ((!Equal(word, "on") && !Equal(word, "off")) || !Trim(rest).empty()) return fail("on or off expected");
            s.on = Equal(word, "on");
        } else if (Equal(command, "cancel-dialog")) {
            s.kind = ScriptStep::CancelDialog;
            if (!Trim(rest).empty()) return fail("nothing expected after cancel-dialog");
        } else {
            return fail("unknown step");
        }
        // A step is appended only after its whole line has passed, so a refused line adds nothing.
        steps.push_back(std::move(s));
    }
    return true;
}

}  // namespace w32
