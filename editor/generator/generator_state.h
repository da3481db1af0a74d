// What the template passes and the value markers share during one generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/generator/code_generator.h"
#include "runtime/blocks.h"

namespace kiv::gen {

inline constexpr int kLineLimit = 99;          // a longer template line continues as a line of its own
inline constexpr size_t kOutputCapacity = 29182;
inline constexpr int kMaxLoopFields = 500;
inline constexpr int kMaxGridPositions = 99;   // plus the closing entry
inline constexpr int kMaxGridCells = 500;
inline constexpr int kTargetNameLimit = 79;

// Lines of the current input, read as the template's line reader does.
struct LineInput {
    int fd = -1;
    char buffer[4096];
    size_t at = 0, filled = 0;
    bool ended = false;
    // The next line (up to and including its line end, at most kLineLimit
    // characters) into line; its length, 0 at the end of the input.
    int ReadLine(char* line);
};

// The output line: every append is bounded by the buffer.
struct OutputLine {
    char* text = nullptr;
    size_t length = 0;
    void Append(char c) {
        if (length < kOutputCapacity - 1) text[length++] = c;
    }
    void Append(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) Append(s[i]);
    }
    void Append(const std::string& s) { Append(s.data(), s.size()); }
    std::string From(size_t at) const { return at < length ? std::string(text + at, length - at) : std::string(); }
    void Cut(size_t at) {
        if (at < length) length = at;
    }
};

// The line being scanned: markers read from it and consume characters.
struct ScanLine {
    const char* text = nullptr;
    int length = 0;
};

enum LoopBits : int { kFieldLoopBit = 1, kStaticLoopBit = 2, kGroupLoopBit = 4 };

struct GridCell {
    int row, rowSpan, column, columnSpan;
};

struct LayoutGrid {
    std::vector<int> rows, columns;  // sorted, distinct, then the closing entry
    int rowCount = 0, columnCount = 0;
    std::vector<GridCell> cells;
    int bandHeight = 0, columnSpan = 0, rowSpan = 0, firstColumn = 0, gapColumns = 0;
};

struct GeneratorState {
    uint8_t* panelBlock = nullptr;
    uint8_t* workBlock = nullptr;
    uint8_t* menuBlock = nullptr;
    bool menuPresent = false;
    GeneratorEditorHooks hooks;
    bool progressShown = false;  // the generator opened "$genpanl"
    std::string libraryPath;
    OutputLine out;
    LineInput* input = nullptr;
    int targetSlot = -1;
    std::string pending;  // target bytes not yet written
    int16_t lineCount = 0;
    char decimal = '.';
    int loopBits = 0;
    bool staticCurrent = false;
    bool groupSelected = false;
    bool repeatGroupSelected = false;
    bool dropEqualKeys = false;
    bool breakFlag = false;
    bool aborted = false;  // a bound was reached: every pass ends
    int nesting = 0;
    long long written = 0;
    long long linesRead = 0;
    bool layoutBuilt = false;
    LayoutGrid grid;
    int gapCounter = 0;
    ScanLine line;
};

GeneratorState& State();

// Persistent between generations.
char* TextVariable(int marker);  // 80 bytes, or null for a number that is none
bool EscapesOn();
void SetEscapesOff();

// Template passes (template_passes.cpp).
int ProcessTemplatePass(int mode);
bool WriteGeneratedLine();
bool WriteRaw(const char* text, size_t n);  // counted against the output bound
void StopGeneration(const char* message);

// Markers (value_markers.cpp). The marker number at position p of the line
// (the digits among the three characters after '$' that the line holds).
int MarkerNumberAt(int p);
int MarkerEnd(int p);  // the position after the marker
// Expands the marker at *p into the output line; advances *p. Characters
// produced, 0 for none, -1 for a failure.
int ExpandMarker(int* p, int writeFlag);
int ExpandValueMarker(int number, int* p, int writeFlag);
bool IsOperandMarker(int number);

// Panel facts the loops and markers share.
ByteView PanelBlockPart(int part);  // 1 numeric, 2 characters, 3 variable
ByteView PanelBlockTable();
int16_t PanelBlockWord(int word);
void SelectRepeatGroupOf(int id);  // clears the selection for 0 or an absent id
void PlaceLayoutCell(int row, int column, int widthTenths, int heightPixels, int nextRow, int nextColumn);
void BuildLayoutGrid();
int ItemHeightPixels();  // of the current loop item, for the layout grid
int32_t DigitsValue(const std::string& text);  // the digits' value, 32-bit, saturated
std::string SignedDecimal(int64_t value);

}  // namespace kiv::gen
