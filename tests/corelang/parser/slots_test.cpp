// The compiler object's virtual operations keep their slot order: yyparse
// 19, yylex 20, the actions from 21 in grammar order.
#include "corelang/compiler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The vtable slot of a virtual member function (Itanium C++ ABI: the
// pointer-to-member holds the byte offset in the table plus one).
template <class F>
std::ptrdiff_t slotOf(F f) {
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  std::memcpy(words, &f, sizeof words);
  EXPECT_EQ(words[0] % static_cast<std::ptrdiff_t>(sizeof(void *)), 1) << "not virtual";
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void *));
}

TEST(CompilerSlots, ParserLexerAndObjectOperations) {
  EXPECT_EQ(slotOf(&cQelObject::QueryInterface), 0);
  EXPECT_EQ(slotOf(&cQelObject::MLookup), 18);
  EXPECT_EQ(slotOf(&cQelCompiler::yyparse), 19);
  EXPECT_EQ(slotOf(&cQelCompiler::yylex), 20);
}

TEST(CompilerSlots, ActionsInGrammarOrder) {
  std::vector<std::ptrdiff_t> slots;
  std::vector<std::string> names;
#define QEL_SLOT(name)                                                                                       \
  slots.push_back(slotOf(&cQelCompiler::name));                                                              \
  names.push_back(#name);
  QEL_COMPILER_ACTIONS(QEL_SLOT)
#undef QEL_SLOT
  ASSERT_EQ(slots.size(), 266u);
  for (std::size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(21 + i)) << names[i];
  // The ends and a few points the grammar fixes.
  EXPECT_EQ(names.front(), "definitions_01");
  EXPECT_EQ(names[1], "definitions_02");
  EXPECT_EQ(slotOf(&cQelCompiler::datatype_01), 286);
  EXPECT_EQ(slotOf(&cQelCompiler::primary_expression_10), 285);
  EXPECT_EQ(slotOf(&cQelCompiler::struct_definition_01), 23);
  EXPECT_EQ(slotOf(&cQelCompiler::top_level_statement_01_2), 88);
  EXPECT_EQ(slotOf(&cQelCompiler::statement_body_14_1), 125);
  EXPECT_EQ(slotOf(&cQelCompiler::postfix_expression_10_1), 243);
}

TEST(CompilerObject, MadeWithItsTypeIdentifier) {
  cQelCompiler *saved = gQel_StandardCompiler;
  cQelCompiler *c = Qel_NewCompiler();
  EXPECT_EQ(c->typeID(), kQelCompilerID);
  EXPECT_EQ(gQel_StandardCompiler, c);
  gQel_StandardCompiler = saved;
}

} // namespace
