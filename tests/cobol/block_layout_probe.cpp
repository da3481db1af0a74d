// Reads the blocks a COBOL program built with the copybooks KIVLIB, KIVWIN,
// KIVPANEL, KIVFIELD, KIVSTAT, KIVGROUP, KIVFONT, KIVCOLR, KIVMENU,
// KIVMITEM, KIVRGRP, KIVRGBND and KIVSERV the way the runtime reads them, and says where the copybooks and
// the runtime disagree.
//
// kiv_block_layout_probe(kind, block) with kind two letters: the block (L
// library, W window, P panel, F field, S static item, G group, T font, C
// colour, M menu, I menu item, R repeat group, B row binding; of KIVSERV: X message box, K clipboard,
// D file dialog, U custom-control request, Z DRAW-PANEL), then '0' for a block just set to its
// VALUEs or '1' for one whose named items the program filled with their own
// offset in their part plus 100 (a name: its first byte). Answers the number
// of disagreements and prints each to standard error.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/field_record.h"
#include "runtime/font_colour_tables.h"
#include "runtime/group_record.h"
#include "runtime/menu_object.h"
#include "runtime/panel_object.h"
#include "runtime/repeat_group.h"
#include "runtime/service_blocks.h"
#include "runtime/static_items.h"
#include "runtime/window_list.h"

namespace {

using kiv::ByteView;

// The offset counts bytes from the start of the item's part, not of the block. In the list of
// blanks given to ExpectClean the size is the length of the blank stretch and may be any number,
// such as 30 for a field name.
struct Item {
    const char* name;
    size_t offset;
    int size;  // 1, 2 or 4 bytes; a name is checked by its first byte
};

// Shared by all probes and set to zero at each call of the entry point, so two calls must not run
// at the same time.
int failures = 0;

// Counts and goes on, so one call lists all the disagreements it meets instead of stopping at the
// first. Letters are printed as their character codes.
void Fail(const char* block, const char* what, long got, long want) {
    std::fprintf(stderr, "%s %s: got %ld want %ld\n", block, what, got, want);
    ++failures;
}

void Expect(const char* block, const char* what, long got, long want) {
    if (got != want) Fail(block, what, got, want);
}

// Compares as many words as the list holds. Word 0 is the length of the table itself in bytes, so
// a list of five words starts with 10; the words after it are part lengths, or lengths within a
// part.
void ExpectTable(const char* block, const kiv::CompositeBlock& b, const std::vector<int16_t>& words) {
    for (size_t k = 0; k < words.size(); ++k) {
        char what[48];
        std::snprintf(what, sizeof what, "lengths word %zu", k);
        Expect(block, what, b.Word(static_cast<int>(k)), words[k]);
    }
}

// A clean part: zero bytes, blanks over the names listed.
void ExpectClean(const char* block, const char* part, ByteView bytes, const std::vector<Item>& blankNames) {
    // Walks the whole part, so bytes that no item list names are checked as well. The part's size
    // comes from the block's own table, and each wrong byte is reported by itself.
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t want = 0;
        // A name covers offset up to but not including offset + size: the panel name at 0 with
        // size 8 blanks bytes 0 to 7, and byte 8 must be zero again.
        for (const Item& n : blankNames)
            if (i >= n.offset && i < n.offset + static_cast<size_t>(n.size)) want = ' ';
        if (bytes.Byte(i) != want) {
            char what[48];
            std::snprintf(what, sizeof what, "%s byte %zu", part, i);
            Fail(block, what, bytes.Byte(i), want);
        }
    }
}

// Each item was stored where the copybook puts it and is read where the runtime looks. An item at
// offset 38 must read 138; if the copybook had moved it, the bytes found there would normally give
// another number, and the printed line names the item.
void ExpectFilled(const char* block, ByteView part, const std::vector<Item>& items) {
    for (const Item& item : items) {
        const long want = static_cast<long>(item.offset) + 100;
        // The size chooses how the number is read; anything but 4 or 2 is read as a single byte.
        // One-byte items need an offset of at most 155, since offset + 100 must fit in a byte.
        const long got = item.size == 4 ? static_cast<long>(part.U32(item.offset))
                         : item.size == 2 ? part.I16(item.offset)
                                          : part.Byte(item.offset);
        Expect(block, item.name, got, want);
    }
}

// Part B word offsets and part C byte offsets, by the runtime's names where it
// has them.
const std::vector<Item> kWindowNumbers = {
    {"number", kiv::wb::number, 2},           {"parent", kiv::wb::parent, 2},
    {"handle", kiv::wb::handle, 4},           {"visible columns", kiv::wb::visibleColumns, 2},
    {"visible rows", kiv::wb::visibleRows, 2}, {"position row", kiv::wb::positionRow, 2},
    {"position column", kiv::wb::positionColumn, 2}, {"virtual columns", kiv::wb::virtualColumns, 2},
    {"virtual rows", kiv::wb::virtualRows, 2}, {"origin column", kiv::wb::originColumn, 2},
    {"origin row", kiv::wb::originRow, 2},     {"caption flag", kiv::wb::fromPanel, 2},
    {"menu flag", kiv::wb::menuFlag, 2},       {"menu handle", kiv::wb::menuHandle, 4},
    {"cell width", kiv::wb::cellWidth, 2},     {"cell height", kiv::wb::cellHeight, 2},
    {"companion", kiv::wb::companion, 2},      {"fine width", kiv::wb::fineWidth, 2},
    {"fine height", kiv::wb::fineHeight, 2},
};
// All sizes are 1, as names are checked by their first byte. The two fractions sit in the two
// bytes after the font, and the spare at 37 is the last byte of the 38-byte part, so it must read
// 137.
const std::vector<Item> kWindowLetters = {
    {"window name", kiv::wc::name, 1},     {"panel name", kiv::wc::panel, 1},
    {"menu name", kiv::wc::menu, 1},       {"background", kiv::wc::background, 1},
    {"type", kiv::wc::type, 1},            {"paint state", kiv::wc::paint, 1},
    {"paint state 2", kiv::wc::paint2, 1}, {"flags", kiv::wc::flags, 1},
    {"show", kiv::wc::show, 1},            {"scroll bars", kiv::wc::scrollBars, 1},
    {"cell cursor", kiv::wc::cellCursorFlag, 1}, {"options", kiv::wc::options, 1},
    {"font", kiv::wc::font, 1},            {"column fraction", kiv::wc::font + 1, 1},
    {"row fraction", kiv::wc::font + 2, 1}, {"state bits", kiv::wc::stateBits, 1},
    {"spare", 37, 1},
};

// The panel's numbers are words 0-19 in order; its letters as the window
// operations read them.
std::vector<Item> PanelNumbers() {
    // The order of these names is the layout: name k is word k at byte 2 * k. Putting one in or
    // taking one out moves all that follow. The last, word 19, lies at byte 38 and must read 138
    // when filled.
    static const char* names[20] = {"width", "height", "row", "column", "field count", "area count",
                                    "data length", "help key", "no-check key", "status field",
                                    "caption flag", "default button", "word 12", "menu flag",
                                    "virtual width", "virtual height", "status line", "cell width",
                                    "cell height", "font id"};
    std::vector<Item> items;
    for (size_t k = 0; k < 20; ++k) items.push_back({names[k], 2 * k, 2});
    return items;
}
// Bytes between the listed offsets, such as 17 to 27, are looked at only in the clean block. The
// offsets are the runtime's reading of the 76-byte part, so a change there has to be repeated
// here.
const std::vector<Item> kPanelLetters = {
    {"panel name", 0, 1},   {"menu name", 8, 1},      {"options 16", 16, 1}, {"window font", 28, 1},
    {"option 29", 29, 1},   {"flags 30", 30, 1},      {"column fraction", 31, 1},
    {"row fraction", 32, 1}, {"options 33", 33, 1},   {"background", 38, 1}, {"date order", 39, 1},
    {"help name", 40, 1},   {"window flags", 48, 1},  {"hook text", 49, 1},  {"companion", 57, 1},
    {"option 65", 65, 1},   {"window options", 66, 1}, {"display options", 67, 1},
    {"options 68", 68, 1},  {"window type", 74, 1},   {"full paint", kiv::kFullPaintFlag, 1},
};

// Twenty words of 2 bytes and one handle of 4 make 44 bytes, the length the field's table gives
// for this part.
const std::vector<Item> kFieldNumbers = {
    {"field id", kiv::fb::fieldId, 2},       {"control handle", kiv::fb::controlHandle, 4},
    {"occurrence", kiv::fb::occurrence, 2},   {"base id", kiv::fb::baseFieldId, 2},
    {"row", kiv::fb::row, 2},                 {"column", kiv::fb::column, 2},
    {"data offset", kiv::fb::dataOffset, 2},  {"sequence", kiv::fb::sequencePosition, 2},
    {"tab position", kiv::fb::tabPosition, 2}, {"area index", kiv::fb::areaIndex, 2},
    {"width tenths", kiv::fb::widthTenths, 2}, {"height tenths", kiv::fb::heightTenths, 2},
    {"width", kiv::fb::widthChars, 2},        {"data length", kiv::fb::dataLength, 2},
    {"item width", kiv::fb::itemWidth, 2},    {"reserved 32", kiv::fb::reserved32, 2},
    {"button key", kiv::fb::buttonKey, 2},    {"reserved 36", kiv::fb::reserved36, 2},
    {"group id", kiv::fb::groupId, 2},        {"repeat group id", kiv::fb::repeatGroupId, 2},
    {"font id", kiv::fb::fontId, 2},
};
// The reserved bytes 33, 48 and 60 are listed too, so that an item next to them that slipped by
// one byte shows up.
const std::vector<Item> kFieldLetters = {
    {"field name", kiv::fc::fieldName, 1},       {"data class", kiv::fc::dataClass, 1},
    {"input state", kiv::fc::inputState, 1},     {"stored decimals", kiv::fc::storedDecimals, 1},
    {"reserved 33", 33, 1},                      {"zero fill", kiv::fc::zeroFill, 1},
    {"display flags", kiv::fc::displayFlags, 1}, {"control flags", kiv::fc::controlFlags, 1},
    {"help name", kiv::fc::helpName, 1},         {"reserved 48", 48, 1},
    {"required", kiv::fc::required, 1},          {"program control", kiv::fc::programControl, 1},
    {"justify", kiv::fc::justify, 1},            {"pad character", kiv::fc::padCharacter, 1},
    {"reserved 60", 60, 1},                      {"special format", kiv::fc::specialFormat, 1},
    {"case", kiv::fc::caseOption, 1},            {"no embedded blanks", kiv::fc::noEmbeddedBlanks, 1},
    {"active colour", kiv::fc::activeColour, 1}, {"sub kind", kiv::fc::subKind, 1},
    {"edit mode", kiv::fc::editMode, 1},         {"clear on first key", kiv::fc::clearOnFirstKey, 1},
    {"blank when zero", kiv::fc::blankWhenZero, 1}, {"control kind", kiv::fc::controlKind, 1},
    {"colour id", kiv::fc::colourId, 1},         {"key letter", kiv::fc::keyLetter, 1},
    {"border style", kiv::fc::borderStyle, 1},   {"layout flags", kiv::fc::layoutFlags, 1},
};

// A library block has nothing to fill beyond its letters and name: it is
// only checked clean.
void ProbeLibrary(uint8_t* block) {
    // The name part is sized by word 4, as OPEN-LIBRARY reads it.
    const kiv::CompositeBlock b(block, 4);
    // The first two bytes of the block, ahead of the length table, hold the result word.
    Expect("library", "result", b.Bytes().I16(0), 0);
    // Word 3 is 0 and the 259 bytes of the file name are counted in word 4, unlike the window's
    // caption, whose length stands in word 3.
    ExpectTable("library", b, {10, 2, 2, 0, 259});
    Expect("library", "numbers", b.PartB().I16(0), 0);
    // The letters start with real values, not with zero or blank, so they are compared one by one
    // and not with ExpectClean.
    Expect("library", "access letter", b.PartC().Byte(0), 'r');
    Expect("library", "sharing letter", b.PartC().Byte(1), 'n');
    ExpectClean("library", "name", b.PartD(), {{"file name", 0, 259}});
}

// The length table is compared only in the clean block. The filled block is read through its own
// lengths, so run the clean check first: a wrong table would make the filled results misleading.
void ProbeWindow(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("window", b.PartB(), kWindowNumbers);
        ExpectFilled("window", b.PartC(), kWindowLetters);
        return;
    }
    // 10 bytes of table, 42 of numbers, 38 of letters and 80 of caption; the last word is 0.
    ExpectTable("window", b, {10, 42, 38, 80, 0});
    ExpectClean("window", "numbers", b.PartB(), {});
    // Only the window name starts as blanks. The panel and menu names in the same part must start
    // as zero bytes.
    ExpectClean("window", "letters", b.PartC(), {{"window name", kiv::wc::name, 8}});
    ExpectClean("window", "caption", b.PartD(), {});
}

void ProbePanel(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("panel", b.PartB(), PanelNumbers());
        ExpectFilled("panel", b.PartC(), kPanelLetters);
        return;
    }
    // Twelve words make the 24 bytes of the table, and the 20 panel numbers take 40. Words 3 to 11
    // are all zero in a block that has only its starting values.
    ExpectTable("panel", b, {24, 40, 76, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ExpectClean("panel", "numbers", b.PartB(), {});
    ExpectClean("panel", "letters", b.PartC(), {{"panel name", 0, 8}});
}

// Filled, the field block also holds nine texts: text k is k bytes of the
// digit k, so each lands where the runtime looks for that piece.
void ProbeField(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b = kiv::FieldBlockView(block);
    const kiv::FieldView f(b.Parts());
    if (filled) {
        ExpectFilled("field", b.PartB(), kFieldNumbers);
        ExpectFilled("field", b.PartC(), kFieldLetters);
        // Pieces are numbered from 1. Text 3 must be three bytes long and each byte must be '3',
        // code 51; the different lengths and digits show which piece was found in the place of
        // another. One digit is enough because there are nine texts.
        for (int k = 1; k <= kiv::kFieldPieceCount; ++k) {
            const ByteView piece = f.Piece(k);
            char what[48];
            std::snprintf(what, sizeof what, "text %d length", k);
            Expect("field", what, static_cast<long>(piece.size()), k);
            // Runs over the length found, not over k, so a piece that is too short is not read
            // past its end.
            for (size_t i = 0; i < piece.size(); ++i) {
                std::snprintf(what, sizeof what, "text %d byte %zu", k, i);
                Expect("field", what, piece.Byte(i), '0' + k);
            }
        }
        return;
    }
    // Thirteen words make 26 bytes. Words 3 to 12 are zero, as no text has been stored yet.
    ExpectTable("field", b, {26, 44, 74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ExpectClean("field", "numbers", b.PartB(), {});
    // 30 blanks for the field name; the help name in the same part must be zero bytes.
    ExpectClean("field", "letters", b.PartC(), {{"field name", kiv::fc::fieldName, 30}});
}

const std::vector<Item> kStaticNumbers = {
    {"id", kiv::sb::id, 2},         {"row", kiv::sb::row, 2},       {"column", kiv::sb::column, 2},
    {"width", kiv::sb::width, 2},   {"height", kiv::sb::height, 2}, {"font id", kiv::sb::font, 2},
};
const std::vector<Item> kStaticLetters = {
    {"colour", kiv::sc::colour, 1}, {"kind", kiv::sc::kind, 1}, {"align", kiv::sc::align, 1},
    {"line style", kiv::sc::lineStyle, 1},
};
// Six words fill 12 of the 14 bytes of this part; the other two are checked only in the clean
// block.
const std::vector<Item> kGroupNumbers = {
    {"id", kiv::gb::id, 2},         {"row", kiv::gb::row, 2},       {"column", kiv::gb::column, 2},
    {"width", kiv::gb::width, 2},   {"height", kiv::gb::height, 2}, {"member count", kiv::gb::memberCount, 2},
};
const std::vector<Item> kGroupLetters = {
    {"name", 0, 1},  {"tab", kiv::gc::tab, 1}, {"highlight", kiv::gc::highlight, 1}, {"kind", kiv::gc::kind, 1},
    {"area colour", kiv::gc::areaColour, 1}, {"frame", kiv::gc::frame, 1},
};
const std::vector<Item> kFontNumbers = {
    {"id", 0, 2}, {"width", 2, 2}, {"height", 4, 2}, {"handle", kiv::kFontHandle, 4},
};
// Five letters in a part of 6 bytes; the sixth is seen only by the clean check.
const std::vector<Item> kFontLetters = {
    {"pitch", 0, 1}, {"weight", 1, 1}, {"italic", 2, 1}, {"strike-out", 3, 1}, {"underline", 4, 1},
};
// Both halves have the same layout, 8 bytes apart: fore red at 4 matches back red at 12. Bytes 3,
// 7, 11 and 15 belong to no item and are checked only when clean.
const std::vector<Item> kColourLetters = {
    {"fore slot", 0, 1}, {"fore kind", 1, 1}, {"fore system", 2, 1}, {"fore red", 4, 1},
    {"fore green", 5, 1}, {"fore blue", 6, 1}, {"back slot", 8, 1}, {"back kind", 9, 1},
    {"back system", 10, 1}, {"back red", 12, 1}, {"back green", 13, 1}, {"back blue", 14, 1},
};
// A menu item as the runtime's layout words place it: the first item of the
// menu block, or the parts of an item block.
const std::vector<Item> kItemNumbers = {{"item id", 0, 2}, {"item parent", 2, 2}, {"item key", 4, 2}};

void ProbeStatic(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("static", b.PartB(), kStaticNumbers);
        ExpectFilled("static", b.PartC(), kStaticLetters);
        return;
    }
    ExpectTable("static", b, {10, 12, 4, 80, 0});
    ExpectClean("static", "numbers", b.PartB(), {});
    ExpectClean("static", "letters", b.PartC(), {});
    // The text starts as zero bytes, not blanks, although it is text.
    ExpectClean("static", "text", b.PartD(), {});
}

void ProbeGroup(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("group", b.PartB(), kGroupNumbers);
        ExpectFilled("group", b.PartC(), kGroupLetters);
        // The first member is a 2-byte number at the start of part D, so it must read 100. The
        // rest of the 240 bytes is checked only in the clean block.
        ExpectFilled("group", b.PartD(), {{"first member", 0, 2}});
        return;
    }
    ExpectTable("group", b, {12, 14, 48, 240, 0, 0});
    ExpectClean("group", "numbers", b.PartB(), {});
    // No blanks here: the group's name starts as zero bytes, unlike those of windows, panels and
    // fields.
    ExpectClean("group", "letters", b.PartC(), {});
    ExpectClean("group", "members", b.PartD(), {});
}

void ProbeFont(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("font", b.PartB(), kFontNumbers);
        ExpectFilled("font", b.PartC(), kFontLetters);
        ExpectFilled("font", b.PartD(), {{"face", 0, 1}});
        return;
    }
    ExpectTable("font", b, {8, 10, 6, 30});
    ExpectClean("font", "numbers", b.PartB(), {});
    ExpectClean("font", "letters", b.PartC(), {});
    // The face name starts as 30 blanks over the whole part, unlike the text of a static item.
    ExpectClean("font", "face", b.PartD(), {{"face", 0, 30}});
}

void ProbeColour(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("colour", b.PartB(), {{"id", 0, 2}});
        ExpectFilled("colour", b.PartC(), kColourLetters);
        ExpectFilled("colour", b.PartD(), {{"data", 0, 1}});
        return;
    }
    ExpectTable("colour", b, {8, 2, 16, 20});
    ExpectClean("colour", "numbers", b.PartB(), {});
    ExpectClean("colour", "letters", b.PartC(), {});
    ExpectClean("colour", "data", b.PartD(), {});
}

// All items lie one after the other in part D. Their size and inner layout come from table words 4
// to 8, so the positions are worked out from the block itself.
void ProbeMenu(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    // Where the runtime finds an item's parts and its label.
    const size_t part1 = kiv::ClampSize(b.Word(4)), part2 = kiv::ClampSize(b.Word(5));
    const size_t part3 = kiv::ClampSize(b.Word(6)), label = kiv::ClampSize(b.Word(8));
    // With the expected table this is 6 + 2 + 28 = 36 bytes, so the 720 bytes of part D hold 20
    // items.
    const size_t item = part1 + part2 + part3;
    if (filled) {
        ExpectFilled("menu", b.PartB(), {{"item count", 0, 2}});
        ExpectFilled("menu", b.PartC(), {{"name", 0, 1}, {"changed", kiv::kMenuChangedFlag, 1}});
        const ByteView first = b.PartD().Sub(0, item);
        ExpectFilled("menu", first, kItemNumbers);
        // For a 36-byte item the type lies at 6, the state at 7, the data at 8 and the 20-byte
        // label at 36 - 20 = 16, so they must read 106, 107, 108 and 116.
        ExpectFilled("menu", first, {{"item type", part1, 1}, {"item state", part1 + 1, 1},
                                     {"item data", part1 + part2, 1}, {"item label", item - label, 1}});
        return;
    }
    ExpectTable("menu", b, {18, 2, 18, 720, 6, 2, 28, 8, 20});
    ExpectClean("menu", "numbers", b.PartB(), {});
    ExpectClean("menu", "letters", b.PartC(), {{"name", 0, 8}});
    std::vector<Item> labels;
    // A blank stretch is noted for the label of each item: 16, 52 and so on up to 700. The test
    // for item > 0 keeps a table of zeros from looping for ever, and the size test leaves out an
    // item that would not fit whole.
    for (size_t at = 0; item > 0 && at + item <= b.PartD().size(); at += item)
        labels.push_back({"label", at + item - label, static_cast<int>(label)});
    ExpectClean("menu", "items", b.PartD(), labels);
}

// The three parts have the same lengths as within a menu, 6, 2 and 28, but here each is a part of
// the block, so offsets start again from 0 in each.
void ProbeMenuItem(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    // Word 4 is the length of the data ahead of the label. At 8, the label begins at byte 8 of
    // part D and must read 108 when filled.
    const size_t labelAt = kiv::ClampSize(b.Word(4));
    if (filled) {
        ExpectFilled("menu item", b.PartB(), kItemNumbers);
        ExpectFilled("menu item", b.PartC(), {{"type", 0, 1}, {"state", 1, 1}});
        ExpectFilled("menu item", b.PartD(), {{"data", 0, 1}, {"label", labelAt, 1}});
        return;
    }
    ExpectTable("menu item", b, {12, 6, 2, 28, 8, 20});
    ExpectClean("menu item", "numbers", b.PartB(), {});
    ExpectClean("menu item", "letters", b.PartC(), {});
    // The label's place is read from the table but its 20 bytes are fixed here; 8 + 20 fills the
    // 28 bytes of the part.
    ExpectClean("menu item", "texts", b.PartD(), {{"label", labelAt, 20}});
}

// Twenty words take 40 of the 44 bytes; the remaining four are checked only in the clean block.
const std::vector<Item> kRepeatNumbers = {
    {"id", kiv::rb::id, 2}, {"row", kiv::rb::row, 2}, {"column", kiv::rb::column, 2},
    {"width", kiv::rb::width, 2}, {"height", kiv::rb::height, 2}, {"row count", kiv::rb::rowCount, 2},
    {"visible rows", kiv::rb::visibleRows, 2}, {"row spacing", kiv::rb::rowSpacing, 2},
    {"first occurrence", kiv::rb::firstOccurrence, 2}, {"page step", kiv::rb::pageStep, 2},
    {"vertical bar", kiv::rb::verticalBarField, 2}, {"column count", kiv::rb::columnCount, 2},
    {"column gap", kiv::rb::columnGap, 2}, {"text offset", kiv::rb::textOffset, 2},
    {"side page step", kiv::rb::sidePageStep, 2}, {"horizontal bar", kiv::rb::horizontalBarField, 2},
    {"current occurrence", kiv::rb::currentOccurrence, 2}, {"buffer slot", kiv::rb::bufferSlot, 2},
    {"occurrence length", kiv::rb::occurrenceDataLength, 2}, {"member count", kiv::rb::memberCount, 2},
};

void ProbeRepeatGroup(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("repeat group", b.PartB(), kRepeatNumbers);
        ExpectFilled("repeat group", b.PartC(), {{"frame", kiv::rc::frame, 1}, {"tabbing", kiv::rc::tabbing, 1},
                                                 {"spacing flags", kiv::rc::spacingFlags, 1}});
        // Only the first member is filled and read; the clean check covers all 200 bytes of the
        // part.
        ExpectFilled("repeat group", b.PartD(), {{"first member", 0, 2}});
        return;
    }
    ExpectTable("repeat group", b, {10, 44, 4, 200, 0});
    ExpectClean("repeat group", "numbers", b.PartB(), {});
    ExpectClean("repeat group", "letters", b.PartC(), {});
    ExpectClean("repeat group", "members", b.PartD(), {});
}

// The row binding as the runtime walks it: the parts one after the other at
// the sizes of table words 1 to 7; the addresses 8 bytes each.
void ProbeRowBind(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block);
    ExpectTable("row binding", b, {16, 18, 0, 24, 0, 0, 0, 16});
    // Skips the 2-byte result word and the 16-byte table. With the expected lengths part 1 starts
    // at byte 18, part 3 at 36 and part 7 at 60, and the parts end at byte 76.
    size_t at = 2 + 16;
    ByteView part[8];
    for (int k = 1; k < 8; ++k) {
        // The index equals the number of the table word, so part[0] stays unused. Each start
        // depends on the lengths before it: one wrong word moves all the later parts.
        part[k] = ByteView(block + at, kiv::ClampSize(b.Word(k)));
        at += part[k].size();
    }
    if (!filled) {
        // The other parts have length 0 in the expected table, so there are no bytes to check.
        for (int k : {1, 3, 7}) ExpectClean("row binding", "part", part[k], {});
        return;
    }
    // Nine words, the one at byte 2 * w holding its offset plus 100: 100, 102 and so on up to 116.
    for (size_t w = 0; w < 9; ++w) Expect("row binding", "word", part[1].I16(2 * w), static_cast<long>(100 + 2 * w));
    // Real addresses differ from run to run, so the block's own address is subtracted. The three
    // stored ones must point at bytes 0, 1 and 2 of the block.
    const uint64_t self = reinterpret_cast<uintptr_t>(block);
    for (size_t k = 0; k < 3; ++k)
        Expect("row binding", "address", static_cast<long>(kiv::LoadU64(part[3].data() + 8 * k) - self), static_cast<long>(k));
    // Four numbers of 4 bytes each, which must read 100, 104, 108 and 112.
    for (size_t k = 0; k < 4; ++k) Expect("row binding", "position", part[7].I32(4 * k), static_cast<long>(100 + 4 * k));
}

}  // namespace

void ProbeMessageBox(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    const size_t title = kiv::ClampSize(b.Word(kiv::kMessageTitleLengthWord));
    if (filled) {
        ExpectFilled("message box", b.PartB(), {{"line count", kiv::kMessageLineCount, 2}});
        ExpectFilled("message box", b.PartC(),
                     {{"icon", kiv::kMessageIcon, 1}, {"buttons", kiv::kMessageButtons, 1},
                      {"third button", kiv::kMessageThird, 1}, {"answer", kiv::kMessageAnswer, 1}});
        // The title and each line start where the title and line lengths say.
        ExpectFilled("message box", b.PartD(), {{"title", 0, 1}, {"line 1", title, 1}});
        return;
    }
    // The 660 bytes of text are the 60 of the title and ten times the 60 of a line.
    ExpectTable("message box", b, {12, 2, 4, 660, 60, 60});
    ExpectClean("message box", "numbers", b.PartB(), {});
    // All four letters start as blanks, so one stretch covers the whole part.
    ExpectClean("message box", "letters", b.PartC(), {{"letters", 0, 4}});
    ExpectClean("message box", "texts", b.PartD(), {{"texts", 0, 660}});
}

// Takes no filled flag: the second letter of the kind makes no difference and the block is always
// checked as clean. Parts B and C are empty, and the 500 bytes of text are found through the
// clipboard's own length word.
void ProbeClipboard(uint8_t* block) {
    const kiv::CompositeBlock b(block, kiv::kClipboardLengthWord);
    ExpectTable("clipboard", b, {8, 0, 0, 500});
    ExpectClean("clipboard", "text", b.PartD(), {{"text", 0, 500}});
}

// Part B has length 0, so there are no numbers to check in either state.
void ProbeFileDialog(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        ExpectFilled("file dialog", b.PartC(),
                     {{"title letter", kiv::kFileDialogTitleLetter, 1}, {"options", kiv::kFileDialogOptions, 1}});
        ExpectFilled("file dialog", b.PartD(), {{"file name", 0, 1}});
        return;
    }
    ExpectTable("file dialog", b, {8, 0, 2, 260});
    // The title letter starts as a blank but the options byte next to it must be zero.
    ExpectClean("file dialog", "letters", b.PartC(), {{"title letter", kiv::kFileDialogTitleLetter, 1}});
    ExpectClean("file dialog", "name", b.PartD(), {{"file name", 0, 260}});
}

void ProbeCustomControl(uint8_t* block, bool filled) {
    const kiv::CompositeBlock b(block, kiv::kPartDSizeWord);
    if (filled) {
        // The field id is the only item compared; the 200 bytes of data are looked at only in the
        // clean block.
        ExpectFilled("custom control", b.PartB(), {{"field id", kiv::kCustomControlFieldId, 2}});
        return;
    }
    ExpectTable("custom control", b, {8, 2, 0, 200});
    ExpectClean("custom control", "numbers", b.PartB(), {});
    ExpectClean("custom control", "data", b.PartD(), {});
}

// DRAW-PANEL's block has no result word: its items are at their own offsets.
void ProbeDrawPanel(uint8_t* block, bool filled) {
    // Without a length table the size is fixed here. Three contexts of 4 bytes and three words of
    // 2 make 18, so two of the 20 bytes belong to no item and are checked only when clean.
    const ByteView b(block, 20);
    if (filled) {
        ExpectFilled("draw panel", b,
                     {{"target", kiv::kDrawTargetContext, 4}, {"reference", kiv::kDrawReferenceContext, 4},
                      {"alternative", kiv::kDrawAlternativeContext, 4}, {"offset flag", kiv::kDrawOffsetFlag, 2},
                      {"row offset", kiv::kDrawRowOffset, 2}, {"column offset", kiv::kDrawColumnOffset, 2}});
        return;
    }
    ExpectClean("draw panel", "block", b, {});
}

// Exported under its plain C name so that a COBOL program can call it. Only the first two
// characters of kind are read, so it needs no ending zero byte. The block must be as long as its
// kind and its length table say, since the probes read that far.
extern "C" __attribute__((visibility("default"))) int kiv_block_layout_probe(const char* kind, uint8_t* block) {
    // Makes the answer count this call alone and not add up over calls.
    failures = 0;
    // Any second character other than '1' means a clean block.
    const bool filled = kind[1] == '1';
    switch (kind[0]) {
        case 'L': ProbeLibrary(block); break;
        case 'W': ProbeWindow(block, filled); break;
        case 'P': ProbePanel(block, filled); break;
        case 'F': ProbeField(block, filled); break;
        case 'S': ProbeStatic(block, filled); break;
        case 'G': ProbeGroup(block, filled); break;
        case 'T': ProbeFont(block, filled); break;
        case 'C': ProbeColour(block, filled); break;
        case 'M': ProbeMenu(block, filled); break;
        case 'I': ProbeMenuItem(block, filled); break;
        case 'R': ProbeRepeatGroup(block, filled); break;
        case 'B': ProbeRowBind(block, filled); break;
        case 'X': ProbeMessageBox(block, filled); break;
        case 'K': ProbeClipboard(block); break;
        case 'D': ProbeFileDialog(block, filled); break;
        case 'U': ProbeCustomControl(block, filled); break;
        case 'Z': ProbeDrawPanel(block, filled); break;
        // An unknown letter counts as one disagreement, so a mistyped kind cannot answer 0 and
        // pass as a match.
        default: Fail("probe", "block kind", kind[0], 'L');
    }
    return failures;
}
