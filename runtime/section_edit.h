// Editing one element of a section of the current panel (statics, groups and
// the other element sections) in a single growth of the panel object, so that
// a refused growth leaves the panel exactly as it was. Owns no state; calls
// the field definition's section resize (which keeps the frame and selects
// the panel again) and the panel objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/blocks.h"
#include "runtime/bytes.h"

namespace kiv {

// The current panel's section n (1-8), or empty.
ByteView CurrentSection(int n);

// Puts `element` in place of the `oldLength` bytes at `offset` of section n
// (oldLength 0: inserts there). false, and nothing changed, when the object
// cannot take the difference.
bool ReplaceSectionElement(int section, size_t offset, size_t oldLength, const std::vector<uint8_t>& element);
// Cuts the element at `offset` (its total length) out of section n.
bool CutSectionElement(int section, size_t offset);

// An element built from part sizes: total length, table words, parts B-D
// zero-filled. Sizes are as stored (D already even).
std::vector<uint8_t> NewElement(const std::vector<int16_t>& table);

// The offset of the first element of a section lying after (row, column),
// read from part B words 1 and 2; the section's size when none does.
size_t OrderedPlace(ByteView section, int row, int column);

// A section of element records read from a library: every element walkable
// to the section's end, its table at least `minTable` bytes, its parts B and
// C inside it.
bool ElementSectionIsSound(ByteView section, size_t minTable);

// Stores `element` (part B words 1 and 2 its row and column) in its ordered
// place: in place of the element found at `oldOffset`, moved when its
// position changed, or inserted when `found` is false. *at: where it now
// starts. false, and nothing changed, when the panel object cannot take it.
bool PutOrderedElement(int section, bool found, size_t oldOffset, const std::vector<uint8_t>& element, size_t* at);

// One step of an enumeration (NEXT-STATIC-ITEM, NEXT-GROUP) kept as a section
// offset: the element at the first record boundary at or after *position,
// which moves behind it; empty at the end. The boundary is found again, so a
// section changed between calls is never read from the middle of a record.
ElementRecord NextSectionElement(ByteView section, size_t* position);

inline size_t EvenSize(size_t n) { return (n + 1) & ~size_t{1}; }

}  // namespace kiv
