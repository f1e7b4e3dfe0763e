// Windows-1252 text at the edges to Linux (titles, clipboard, text input).
#ifndef WIN32_WINTEXT_H
#define WIN32_WINTEXT_H

#include <string>
#include <string_view>

namespace dvwin {

std::string cp1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 form become '?'; with `refused` they
// are left out instead and counted there (typed text refuses them visibly).
std::string utf8ToCp1252(std::string_view text, int *refused = nullptr);
// The text as an X window's WM_NAME holds it: Latin-1 (type STRING), or
// compound text (type COMPOUND_TEXT, `compound` set) when a character has
// no Latin-1 form.
std::string utf8ToXText(std::string_view text, bool *compound);

} // namespace dvwin

#endif
