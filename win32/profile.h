// Profile files: the platform's private profile functions over INI text files.
// Owns nothing but the reading of one file per call; calls only the C library.
//
// How a file is read (the platform's documented behaviour, fixed here where it
// leaves room):
//   1. Lines end at LF; a CR before it is dropped. Blanks and tabs at both ends
//      of a line are ignored.
//   2. "[name]" starts a section; the name is the text up to ']', trimmed.
//   3. A line whose first character is ';' is a comment.
//   4. "key=value": the key is the text before the first '=', the value the text
//      after it, both trimmed of blanks and tabs. A value enclosed in a matching
//      pair of single or double quotes loses the quotes. Nothing else of the
//      value is interpreted: a ';' inside it is part of it.
//   5. Section and key names compare without regard to ASCII case; the first
//      section and the first key of a name win. Lines without '=' are no keys.
//   6. A file name without '/' or '\' is looked for in the Windows directory:
//      the directory named by the environment variable WINDIR, else /etc.
//      A file that cannot be read holds no sections.
#pragma once

#include <cstdint>

extern "C" {

// Copies the value of key in section into out (at most size - 1 characters and a
// zero) and answers the number of characters copied. A missing key gives
// def (nullptr: ""), without its trailing blanks. A null key lists the section's
// key names, a null section the section names: each name zero-ended, one more
// zero at the end; when they do not fit the answer is size - 2.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* def,
                                  char* out, uint32_t size, const char* fileName);

// The value of key as a decimal integer (leading sign allowed, reading stops at
// the first non-digit; no number gives 0). A missing key or an empty value
// gives def. Negative values come back as their unsigned 32-bit form.
uint32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t def,
                               const char* fileName);

}  // extern "C"
