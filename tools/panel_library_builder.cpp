// Builds a panel library from panel sources, through the runtime's own calls
// (the display-less library): panel_library_builder OUT.pan SOURCE...
//
// A source is read line by line; '#' starts a comment line. Words are
// key=value pairs after the directive; a value may be "quoted" (with \" and \\).
//
//   panel NAME size=W,H [position=R,C] [cell=W,H] [title=T] [colour=N] [help=K]
//         [exit-keys=K,K...] [cursor-keys=K,K...] [three-d=1] [menu=NAME]
//   field ID at=R,C width=N [kind=L] [state=L] [offset=N] [length=N] [tab=N]
//         [area=N] [key=N] [name=T] [format=T] [caption=T] [value=T] [height=N]
//         [border=L] [control=L]
//         (fields come in tab order; without tab= the next position; area=
//         gives the field its own state position, the next fields follow it;
//         control= the program-control letter, e.g. m: return when left changed)
//   static at=R,C text=T [width=N] [height=N] [kind=L]
//   group ID members=F,F... [at=R,C] [size=W,H] [kind=L] [tab=L] [frame=L]
//         [title=T] [name=T] [highlight=N] [colour=N]      (SET-GROUP)
//   repeat ID members=F,F... rows=N [at=R,C] [size=W,H] [spacing=N]
//         [columns=N] [gap=N] [page=N] [bar=F] [side-bar=F] [side-page=N]
//         [frame=L] [tabbing=L]                            (SET-REPEAT-GROUP)
//   end                            writes the panel (WRITE-PANEL)
//   menu NAME                      starts a menu; its items follow
//   item ID [parent=N] [type=L] [key=N] label=T
//   end-menu                       writes the menu (WRITE-MENU)
//
// Push-button keys are added to the panel's exit keys, so that a press ends
// the converse. The fields' state, colour and control-value positions are
// numbered as a saved panel's are, and the panel keeps their count and the
// length of its data record, so that a program's areas reach every field.
// Any refused call stops the build with the line it came from.
//
// Groups and repeat groups follow the fields they name, and no field comes
// after a repeat group (its further rows are built from its members once,
// when it is set, and take the free field ids); sizes are
// in columns and rows. Without at= and size= a group covers its members and
// a repeat group all its rows; a repeat group's frame bounds the rows that
// are shown, the rest scroll. A member that no field line gave is an error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/view_geometry.h"

extern "C" int dm6local(const void* codeBlock, void* parameterBlock);

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
int Get16(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); }
void PutText(Bytes& b, size_t at, const std::string& s, size_t width, char pad = ' ') {
    for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(i < s.size() ? s[i] : pad);
}

struct Failure {
    std::string what;
};

int Call(int code, Bytes& block) {
    uint8_t codeBlock[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    dm6local(codeBlock, block.data());
    return Get16(block, 0);
}

// The words of one line: the directive, a positional word, then key=value.
struct Line {
    std::string directive, first;
    std::map<std::string, std::string> values;
    bool Has(const std::string& k) const { return values.count(k) != 0; }
    std::string Text(const std::string& k, const std::string& d = "") const {
        auto it = values.find(k);
        return it == values.end() ? d : it->second;
    }
    int Number(const std::string& k, int d = 0) const {
        auto it = values.find(k);
        if (it == values.end()) return d;
        try {
            size_t used = 0;
            const int v = std::stoi(it->second, &used);
            if (used != it->second.size()) throw Failure{};
            return v;
        } catch (...) {
            throw Failure{"not a number: " + k + "=" + it->second};
        }
    }
    std::vector<int> Numbers(const std::string& k) const {
        std::vector<int> out;
        std::stringstream in(Text(k));
        std::string part;
        while (std::getline(in, part, ','))
            try {
                out.push_back(std::stoi(part));
            } catch (...) {
                throw Failure{"not a number list: " + k};
            }
        return out;
    }
    std::pair<int, int> Pair(const std::string& k, std::pair<int, int> d = {0, 0}) const {
        if (!Has(k)) return d;
        const std::vector<int> v = Numbers(k);
        if (v.size() != 2) throw Failure{"two numbers wanted: " + k};
        return {v[0], v[1]};
    }
};

Line ParseLine(const std::string& text) {
    Line line;
    size_t i = 0;
    auto skip = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
    auto word = [&] {
        std::string w;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '=') w += text[i++];
        return w;
    };
    skip();
    line.directive = word();
    while (true) {
        skip();
        if (i >= text.size()) break;
        std::string key = word();
        if (i < text.size() && text[i] == '=') {
            ++i;
            std::string value;
            if (i < text.size() && text[i] == '"') {
                ++i;
                while (i < text.size() && text[i] != '"') {
                    if (text[i] == '\\' && i + 1 < text.size()) ++i;
                    value += text[i++];
                }
                if (i >= text.size()) throw Failure{"unclosed quote"};
                ++i;
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t') value += text[i++];
            }
            line.values[key] = value;
        } else if (line.first.empty()) {
            line.first = key;
        } else {
            throw Failure{"unexpected word: " + key};
        }
    }
    return line;
}

class Builder {
public:
    void Open(const std::string& path) {
        std::remove(path.c_str());
        Bytes b(2 + 10 + 2 + path.size(), 0);
        const int table[5] = {10, 0, 2, static_cast<int>(path.size()), static_cast<int>(path.size())};
        for (int i = 0; i < 5; ++i) Put16(b, 2 + 2 * i, table[i]);
        b[12] = 'w';
        std::memcpy(&b[14], path.data(), path.size());
        if (Call(24, b) != 0) throw Failure{"CREATE-LIBRARY of " + path + " refused"};
    }
    void Close() {
        Bytes b(16, 0);
        Call(16, b);  // END-SESSION closes the library
    }

    void Panel(const Line& l) {
        name_ = l.first;
        nextTab_ = 1;
        fields_.clear();
        repeated_ = false;
        buttonKeys_.clear();
        exitKeys_ = l.Numbers("exit-keys");
        if (exitKeys_.empty()) exitKeys_ = {13, 27};
        cursorKeys_ = l.Numbers("cursor-keys");
        // The cursor keys of a new panel: arrows, Tab and back-tab, editing keys.
        if (cursorKeys_.empty())
            cursorKeys_ = {331, 333, 328, 336, 9, 271, 0, 0, 339, 8, 0, 338, 327, 335, 329, 337, 371, 372};
        panel_ = l;
        StorePanel();
    }
    void StorePanel() {
        const Line& l = panel_;
        std::vector<int> exits = exitKeys_;
        for (int k : buttonKeys_)
            if (std::find(exits.begin(), exits.end(), k) == exits.end()) exits.push_back(k);
        const std::string title = l.Text("title");
        const size_t p1 = (title.size() + 1) & ~size_t{1}, p3 = 2 * cursorKeys_.size(), p4 = 2 * exits.size();
        const size_t d = p1 + p3 + p4;
        Bytes b(2 + 24 + 40 + 76 + d, 0);
        const int table[12] = {24, 40, 76, static_cast<int>(d), static_cast<int>(p1), 0, static_cast<int>(p3),
                               static_cast<int>(p4), 0, 0, 0, 0};
        for (int i = 0; i < 12; ++i) Put16(b, 2 + 2 * i, table[i]);
        const size_t B = 26, C = 66, D = 142;
        const auto size = l.Pair("size", {80, 25});
        const auto pos = l.Pair("position");
        const auto cell = l.Pair("cell", {8, 16});
        Put16(b, B + 0, size.first);
        Put16(b, B + 2, size.second);
        Put16(b, B + 4, pos.first);
        Put16(b, B + 6, pos.second);
        // What the fields took so far stays: positions and the data record's length.
        Put16(b, B + 10, StoredPanelWord(5));
        Put16(b, B + 12, StoredPanelWord(6));
        Put16(b, B + 14, l.Number("help"));
        Put16(b, B + 16, 27);  // Esc leaves without checking
        Put16(b, B + 34, cell.first);
        Put16(b, B + 36, cell.second);
        PutText(b, C, name_, 8);
        if (l.Has("menu")) {
            Put16(b, B + 26, 1);  // the window shows the menu bar
            PutText(b, C + 8, l.Text("menu"), 8);
        }
        b[C + 38] = static_cast<uint8_t>(l.Number("colour"));
        b[C + 66] = static_cast<uint8_t>(l.Number("three-d", 1));
        PutText(b, D, title, p1);
        for (size_t i = 0; i < cursorKeys_.size(); ++i) Put16(b, D + p1 + 2 * i, cursorKeys_[i]);
        for (size_t i = 0; i < exits.size(); ++i) Put16(b, D + p1 + p3 + 2 * i, exits[i]);
        if (Call(5, b) != 0) throw Failure{"SET-PANEL of " + name_ + " refused"};
    }

    // A numeric word of the panel as the runtime keeps it, 0 before it exists.
    int StoredPanelWord(int word) {
        Bytes b(2 + 24 + 40 + 76 + 2500, 0);
        const int table[4] = {24, 40, 76, 2500};
        for (int i = 0; i < 4; ++i) Put16(b, 2 + 2 * i, table[i]);
        PutText(b, 66, name_, 8);
        return Call(6, b) == 0 ? Get16(b, 26 + 2 * word) : 0;
    }

    void Field(const Line& l) {
        if (repeated_) throw Failure{"field " + l.first + ": fields go before the panel's repeat groups"};
        const std::string pieces[3] = {l.Text("format"), l.Text("caption"), l.Text("value")};
        size_t d = 0;
        for (const std::string& p : pieces) d += p.size();
        const size_t dEven = (d + 1) & ~size_t{1};
        Bytes b(2 + 26 + 44 + 74 + dEven, 0);
        const int table[13] = {26, 44, 74, static_cast<int>(dEven), static_cast<int>(pieces[0].size()),
                               static_cast<int>(pieces[1].size()), static_cast<int>(pieces[2].size()), 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 13; ++i) Put16(b, 2 + 2 * i, table[i]);
        const size_t B = 28, C = 72, D = 146;
        const auto at = l.Pair("at");
        const int width = l.Number("width", 10);
        const int length = l.Number("length", width);
        const int id = Id(l);
        fields_[id] = {at.first, at.second, width, l.Number("height", 1)};
        Put16(b, B + 0, id);
        Put16(b, B + 10, at.first);
        Put16(b, B + 12, at.second);
        Put16(b, B + 14, l.Number("offset"));
        // Without a tab position a field goes after the last one: positions
        // given later would otherwise push the earlier ones along.
        const int tab = l.Number("tab", nextTab_);
        nextTab_ = std::max(nextTab_, tab + 1);
        Put16(b, B + 18, tab);
        Put16(b, B + 22, 10 * width);
        Put16(b, B + 24, 10 * l.Number("height", 1));
        Put16(b, B + 26, length);
        Put16(b, B + 28, length);
        const int key = l.Number("key");
        Put16(b, B + 34, key);
        PutText(b, C, l.Text("name"), 30);
        // Without a kind a field is a plain text field the runtime draws.
        const std::string kind = l.Text("kind"), state = l.Text("state");
        if (!kind.empty()) b[C + 69] = static_cast<uint8_t>(kind[0]);
        if (!state.empty()) b[C + 31] = static_cast<uint8_t>(state[0]);
        const std::string border = l.Text("border");
        if (!border.empty()) b[C + 72] = static_cast<uint8_t>(border[0]);
        b[C + 57] = Letter(l, "control");
        if (l.Has("area")) {
            const int area = l.Number("area");
            if (area < 1) throw Failure{"field " + l.first + ": area=N from 1 wanted"};
            Put16(b, B + 20, area);
            b[C + 73] = 4;  // the numbering keeps this field's own position
        }
        size_t at0 = D;
        for (const std::string& p : pieces) {
            std::memcpy(&b[at0], p.data(), p.size());
            at0 += p.size();
        }
        if (Call(7, b) != 0) throw Failure{"SET-FIELD " + l.first + " refused"};
        if (key != 0 && kind == "p") {
            buttonKeys_.push_back(key);
            StorePanel();
        }
    }

    void Static(const Line& l) {
        const std::string text = l.Text("text");
        const size_t d = (text.size() + 1) & ~size_t{1};
        Bytes b(2 + 10 + 12 + 4 + d, 0);
        const int table[5] = {10, 12, 4, static_cast<int>(d), static_cast<int>(text.size())};
        for (int i = 0; i < 5; ++i) Put16(b, 2 + 2 * i, table[i]);
        const auto at = l.Pair("at");
        Put16(b, 12 + 2, at.first);
        Put16(b, 12 + 4, at.second);
        Put16(b, 12 + 6, 10 * l.Number("width", static_cast<int>(text.size())));
        Put16(b, 12 + 8, 10 * l.Number("height", 1));
        b[24 + 1] = static_cast<uint8_t>(l.Text("kind", "t")[0]);
        std::memcpy(&b[28], text.data(), text.size());
        if (Call(9, b) != 0) throw Failure{"SET-STATIC-ITEM refused"};
    }

    void Group(const Line& l) {
        const std::vector<int> members = Members(l);
        const std::string title = l.Text("title");
        const size_t ids = 2 * members.size(), d = (ids + title.size() + 1) & ~size_t{1};
        Bytes b(2 + 12 + 14 + 48 + d, 0);
        const int table[6] = {12, 14, 48, static_cast<int>(d), static_cast<int>(ids), static_cast<int>(title.size())};
        for (int i = 0; i < 6; ++i) Put16(b, 2 + 2 * i, table[i]);
        const size_t B = 14, C = 28, D = 76;
        const Box box = Cover(members);
        const auto at = l.Pair("at", {box.row, box.column});
        const auto size = l.Pair("size", {box.width, box.height});
        Put16(b, B + 0, Id(l));
        Put16(b, B + 2, at.first);
        Put16(b, B + 4, at.second);
        Put16(b, B + 6, 10 * size.first);
        Put16(b, B + 8, 10 * size.second);
        Put16(b, B + 10, static_cast<int>(members.size()));
        PutText(b, C, l.Text("name"), 30);
        b[C + 30] = Letter(l, "tab");
        b[C + 31] = static_cast<uint8_t>(l.Number("highlight"));
        b[C + 33] = Letter(l, "kind");
        b[C + 44] = static_cast<uint8_t>(l.Number("colour"));
        b[C + 46] = Letter(l, "frame");
        for (size_t i = 0; i < members.size(); ++i) Put16(b, D + 2 * i, members[i]);
        std::memcpy(&b[D + ids], title.data(), title.size());
        if (Call(28, b) != 0) throw Failure{"SET-GROUP " + l.first + " refused"};
    }

    void Repeat(const Line& l) {
        const std::vector<int> members = Members(l);
        const int rows = l.Number("rows", 0), columns = std::max(1, l.Number("columns", 1));
        const int spacing = l.Number("spacing"), gap = l.Number("gap");
        if (rows < 1) throw Failure{"repeat " + l.first + ": rows=N wanted"};
        for (const char* bar : {"bar", "side-bar"})
            if (l.Has(bar) && !fields_.count(l.Number(bar)))
                throw Failure{"repeat " + l.first + ": no field " + l.Text(bar)};
        const size_t d = 2 * members.size();
        Bytes b(2 + 10 + 44 + 4 + d, 0);
        const int table[5] = {10, 44, 4, static_cast<int>(d), static_cast<int>(d)};
        for (int i = 0; i < 5; ++i) Put16(b, 2 + 2 * i, table[i]);
        const size_t B = 12, C = 56, D = 60;
        // By default the frame holds every row, so all of them are built.
        const Box one = Cover(members);
        const int step = one.height * (spacing > 0 ? spacing + 1 : 1);
        const auto at = l.Pair("at", {one.row, one.column});
        const auto size = l.Pair("size", {one.width * columns + std::max(0, gap) * (columns - 1), step * rows});
        Put16(b, B + 0, Id(l));
        Put16(b, B + 2, at.first);
        Put16(b, B + 4, at.second);
        Put16(b, B + 6, 10 * size.first);
        Put16(b, B + 8, 10 * size.second);
        Put16(b, B + 10, rows);
        Put16(b, B + 14, spacing);
        Put16(b, B + 18, l.Number("page"));
        Put16(b, B + 20, l.Number("bar"));
        Put16(b, B + 22, columns);
        Put16(b, B + 26, gap);
        Put16(b, B + 30, l.Number("side-page"));
        Put16(b, B + 32, l.Number("side-bar"));
        Put16(b, B + 42, static_cast<int>(members.size()));
        b[C + 0] = Letter(l, "frame");
        b[C + 1] = Letter(l, "tabbing");
        for (size_t i = 0; i < members.size(); ++i) Put16(b, D + 2 * i, members[i]);
        if (Call(20, b) != 0) throw Failure{"SET-REPEAT-GROUP " + l.first + " refused"};
        repeated_ = true;
    }

    void EndPanel() {
        if (kiv::AssignAreaIndexes(1) != 0) throw Failure{"the positions of " + name_ + " do not fit"};
        Bytes b(16, 0);
        if (Call(22, b) != 0) throw Failure{"WRITE-PANEL of " + name_ + " refused"};
        Bytes close(16, 0);
        Call(12, close);  // CLOSE-WINDOW: the next panel starts in a window of its own
    }

    // Items go in as written; the menu is stored whole at end-menu.
    void Menu(const Line& l) {
        menuName_ = l.first;
        items_.clear();
    }
    void Item(const Line& l) { items_.push_back(l); }
    void EndMenu() {
        constexpr size_t kLabel = 40, kItem = 6 + 2 + kLabel;
        Bytes b(2 + 18 + 2 + 18 + kItem * items_.size(), 0);
        const int table[9] = {18, 2, 18, static_cast<int>(kItem * items_.size()), 6, 2, kLabel, 0, kLabel};
        for (int i = 0; i < 9; ++i) Put16(b, 2 + 2 * i, table[i]);
        Put16(b, 20, static_cast<int>(items_.size()));
        PutText(b, 22, menuName_, 8);
        for (size_t i = 0; i < items_.size(); ++i) {
            const Line& it = items_[i];
            const size_t at = 40 + i * kItem;
            Put16(b, at, std::stoi(it.first));
            Put16(b, at + 2, it.Number("parent"));
            Put16(b, at + 4, it.Number("key"));
            const std::string type = it.Text("type");
            b[at + 6] = static_cast<uint8_t>(type.empty() ? 0 : type[0]);
            PutText(b, at + 8, it.Text("label"), kLabel);
        }
        if (Call(17, b) != 0) throw Failure{"SET-MENU of " + menuName_ + " refused"};
        Bytes w(16, 0);
        if (Call(26, w) != 0) throw Failure{"WRITE-MENU of " + menuName_ + " refused"};
        Bytes close(16, 0);
        Call(12, close);
    }

private:
    struct Box {
        int row = 0, column = 0, width = 0, height = 0;
    };
    static int Id(const Line& l) {
        try {
            size_t used = 0;
            const int id = std::stoi(l.first, &used);
            if (used == l.first.size()) return id;
        } catch (...) {
        }
        throw Failure{l.directive + ": an id wanted"};
    }
    static uint8_t Letter(const Line& l, const std::string& key) {
        const std::string v = l.Text(key);
        return static_cast<uint8_t>(v.empty() ? 0 : v[0]);
    }
    std::vector<int> Members(const Line& l) const {
        const std::vector<int> members = l.Numbers("members");
        if (members.empty()) throw Failure{l.directive + " " + l.first + ": members=F,F... wanted"};
        for (int m : members)
            if (!fields_.count(m)) throw Failure{l.directive + " " + l.first + ": no field " + std::to_string(m)};
        return members;
    }
    // The rectangle the members' cells cover.
    Box Cover(const std::vector<int>& members) const {
        int top = 1 << 30, left = 1 << 30, bottom = 0, right = 0;
        for (int m : members) {
            const Box& f = fields_.at(m);
            top = std::min(top, f.row);
            left = std::min(left, f.column);
            bottom = std::max(bottom, f.row + std::max(1, f.height));
            right = std::max(right, f.column + f.width);
        }
        return {top, left, right - left, bottom - top};
    }

    std::string name_, menuName_;
    std::map<int, Box> fields_;
    Line panel_;
    std::vector<int> exitKeys_, cursorKeys_, buttonKeys_;
    std::vector<Line> items_;
    int nextTab_ = 1;
    bool repeated_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.pan SOURCE...\n", argv[0]);
        return 2;
    }
    Builder builder;
    std::string where;
    try {
        builder.Open(argv[1]);
        for (int a = 2; a < argc; ++a) {
            std::ifstream in(argv[a]);
            if (!in) throw Failure{std::string("cannot read ") + argv[a]};
            std::string text;
            for (int n = 1; std::getline(in, text); ++n) {
                where = std::string(argv[a]) + ":" + std::to_string(n);
                const size_t first = text.find_first_not_of(" \t");
                if (first == std::string::npos || text[first] == '#') continue;
                const Line l = ParseLine(text);
                if (l.directive == "panel") builder.Panel(l);
                else if (l.directive == "field") builder.Field(l);
                else if (l.directive == "static") builder.Static(l);
                else if (l.directive == "group") builder.Group(l);
                else if (l.directive == "repeat") builder.Repeat(l);
                else if (l.directive == "end") builder.EndPanel();
                else if (l.directive == "menu") builder.Menu(l);
                else if (l.directive == "item") builder.Item(l);
                else if (l.directive == "end-menu") builder.EndMenu();
                else throw Failure{"unknown directive " + l.directive};
            }
        }
        builder.Close();
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", where.c_str(), f.what.c_str());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
