// Double-byte ("kanji") text. All text is 8-bit; in double-byte mode a
// character may be a lead byte followed by a trail byte of the Japanese code
// page, and every search, comparison and measure goes through these
// functions so that none stops inside a character. The mode is off unless
// the locale is Japanese.
#ifndef DROVAN_CORELANG_DBCS_H
#define DROVAN_CORELANG_DBCS_H

#include <cstddef>
#include <cstdint>

extern std::int16_t gQel_KanjiMode;

// Decides the mode from gQel_Locale, once.
void Qel_KanjiKanjiMode();

std::size_t kstrlen(const char *text);
char *kstrchr(const char *text, int c);
char *kstrrchr(const char *text, int c);
char *kstrstr(const char *text, const char *search);
char *kstrpbrk(const char *text, const char *set);
char *kstrtok(char *text, const char *delimiters);
int kstrcmp(const char *a, const char *b);
int kstrcasecmp(const char *a, const char *b);
int kstrncasecmp(const char *a, const char *b, std::size_t bytes);
char *kstrupr(char *text);

int Qel_KanjiValidLeadByte(int byte);
int Qel_KanjiValidTrailByte(int byte);
int Qel_KanjiLeadByte(const char *text, std::int32_t position);
int Qel_KanjiTrailByte(const char *text, std::int32_t position);
int Qel_KanjiIsKanjiChar(std::uint16_t code);

std::int32_t Qel_KanjiCharLen(const char *text);
std::int32_t Qel_KanjiByteLen(const char *text, std::int32_t count);

const char *Qel_KanjiNextChar(const char *p, unsigned char *first, unsigned char *second,
                              std::uint16_t *code);
std::int32_t Qel_KanjiNextChar(const char *text, std::int32_t position, unsigned char *first,
                               unsigned char *second, std::uint16_t *code);
std::int32_t Qel_KanjiPrevChar(const char *text, std::int32_t position, unsigned char *first,
                               unsigned char *second, std::uint16_t *code);

std::int32_t Qel_KanjiKanjiChar(const char *text);
std::int32_t Qel_KanjiEncode(std::int32_t kind, const char *input, std::int32_t size, char *output);

// Input methods. Linux has no imm32: loading always fails, so every call
// answers 0 (null for a context), as when the library lacks an entry.
std::int32_t Qel_KanjiImmLoad();
void *Qel_KanjiImmGetContext(void *window);
std::int32_t Qel_KanjiImmGetOpenStatus(void *context);
std::int32_t Qel_KanjiImmReleaseContext(void *window, void *context);
std::int32_t Qel_KanjiImmGetCompositionFont(void *context, void *font);
std::int32_t Qel_KanjiImmSetCompositionFont(void *context, void *font);
std::int32_t Qel_KanjiImmSetCompositionWindow(void *context, void *form);
void Qel_KanjiImmUnload();

#endif
