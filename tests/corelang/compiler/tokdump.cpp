/*
 * Runs the lexer over a source text and writes the tokens it returns into a string for tests to
 * compare. start resets the lexer and points it at the text, directly or through the console
 * globals. The dump functions then pull tokens until 0 and hand them to tokenText, under
 * Qel_Protect so that a raised error comes back as a value. Token values sit in the lexer's
 * globals, so a token has to be written out before the next one is read.
 */
#include "tokdump.h"

#include "corelang/cppdef.h"
#include "corelang/error.h"
#include "corelang/exception.h"
#include "corelang/lex.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string tokenText(int token) {
  std::string text = gQel_TokenText;
  switch (token) {
  case DATATYPE: return "DATATYPE(" + std::to_string(gQel_yylval.kind) + ")";
  case C_CONSTANT: {
    // Missing text counts as the byte 0 and prints as \x00.
    unsigned char c = static_cast<unsigned char>(gQel_yylval.text ? gQel_yylval.text[0] : 0);
    if (c >= 32 && c < 127)
      return std::string("C_CONSTANT(") + static_cast<char>(c) + ")";
    char buf[32];
    std::snprintf(buf, sizeof buf, "C_CONSTANT(\\x%02X)", c);
    return buf;
  }
  case L_CONSTANT:
  case D_CONSTANT:
  case S_CONSTANT:
  case E_CONSTANT:
  case IDENTIFIER:
    return std::string(Qel_LexTokenname(static_cast<int16_t>(token))) + "(" +
           (gQel_yylval.text ? gQel_yylval.text : "") + ")";
  case NIL_CONSTANT: return "NIL_CONSTANT";
  default:
    if (token > 0 && token < 256)
      return std::string(1, static_cast<char>(token));
    return Qel_LexTokenname(static_cast<int16_t>(token));
  }
}

// The lexer reads console text through raw pointers into this buffer, so it must outlive start.
std::vector<char> gConsole;

void start(const std::string &source, LexInput input) {
  ResetLexer();
  if (input == LexInput::String) {
    Qel_LexInit(3, nullptr, source.c_str());
    return;
  }
  gConsole.assign(source.begin(), source.end());
  gConsole.push_back('\0');
  gQel_ConsoleInput = gConsole.data();
  gQel_CurrentConsolePos = gConsole.data();
  Qel_LexInit(1, stdin, nullptr);
}

} // namespace

std::string DumpTokens(const std::string &source, LexInput input) {
  std::string out;
  cQelException *error = Qel_Protect([&] {
    start(source, input);
    for (;;) {
      int token = Qel_yylex();
      if (token == 0)
        break;
      if (!out.empty())
        out += ' ';
      out += tokenText(token);
    }
  });
  // An error replaces the tokens gathered before it.
  if (error) {
    out = std::string("error: ") + (error->GetText() ? error->GetText() : "");
  }
  gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
  ResetLexer();
  return out;
}

std::string DumpTokensReadingOn(const std::string &source, LexInput input) {
  std::string out;
  cQelException *outer = Qel_Protect([&] {
    start(source, input);
    // Every error consumes input; the bound only guards the test.
    for (int errors = 0; errors < 100;) {
      int token = 0;
      // An error comes held in place of its token; raising it takes it.
      const auto next = [&] {
        token = Qel_LexPassOverToken();
        if (Qel_LexIsHeldError(token))
          Qel_LexRaiseHeldError();
      };
      // The raise leaves token at the held error's code, so -1 marks it for the output below.
      if (Qel_Protect(next)) {
        ++errors;
        token = -1;
      } else if (token == 0) {
        break;
      }
      if (!out.empty())
        out += ' ';
      out += token < 0 ? "error" : tokenText(token);
    }
  });
  if (outer)
    out += std::string(" raised: ") + (outer->GetText() ? outer->GetText() : "");
  gQel_ConsoleInput = gQel_CurrentConsolePos = nullptr;
  ResetLexer();
  return out;
}

std::string LexError(const std::string &source, LexInput input) {
  std::string out = DumpTokens(source, input);
  // 7 is the length of "error: ", which is matched at position 0.
  return out.rfind("error: ", 0) == 0 ? out.substr(7) : "";
}
