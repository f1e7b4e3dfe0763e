// Token numbers shared by the lexer and the parser.  A single character
// stands for itself; 0 is end of input.
#ifndef DROVAN_CORELANG_TOKENS_H
#define DROVAN_CORELANG_TOKENS_H

#include <cstdint>

class cQelSym;

inline constexpr int16_t EQUAL_EQUAL = 257;
inline constexpr int16_t NOT_EQUAL = 258;
inline constexpr int16_t LESS_EQUAL = 259;
inline constexpr int16_t GREATER_EQUAL = 260;
inline constexpr int16_t PLUS_EQUAL = 261;
inline constexpr int16_t MINUS_EQUAL = 262;
inline constexpr int16_t TIMES_EQUAL = 263;
inline constexpr int16_t DIVIDE_EQUAL = 264;
inline constexpr int16_t PERCENT_EQUAL = 265;
inline constexpr int16_t STAR_STAR = 266;
inline constexpr int16_t AND_AND = 267;
inline constexpr int16_t OR_OR = 268;
inline constexpr int16_t PLUS_PLUS = 269;
inline constexpr int16_t MINUS_MINUS = 270;
inline constexpr int16_t ARROW = 271;
inline constexpr int16_t LEFT_LEFT = 272;
inline constexpr int16_t RIGHT_RIGHT = 273;
inline constexpr int16_t COLON_COLON = 274;
inline constexpr int16_t AND_EQUAL = 275;
inline constexpr int16_t OR_EQUAL = 276;
inline constexpr int16_t EXOR_EQUAL = 277;
inline constexpr int16_t RIGHT_RIGHT_EQUAL = 278;
inline constexpr int16_t LEFT_LEFT_EQUAL = 279;
inline constexpr int16_t TRIPLE_DOT = 280;
inline constexpr int16_t LEFT_COLON = 283;
// Keywords.
inline constexpr int16_t ANY = 284;
inline constexpr int16_t ASM = 285;
inline constexpr int16_t AUTO = 286;
inline constexpr int16_t BREAK = 287;
inline constexpr int16_t CASE = 288;
inline constexpr int16_t CAT = 289;
inline constexpr int16_t CATCH = 290;
inline constexpr int16_t CHAR = 291;
inline constexpr int16_t CLASS = 292;
inline constexpr int16_t CONST = 293;
inline constexpr int16_t CONTINUE = 294;
inline constexpr int16_t DEFAULT = 295;
inline constexpr int16_t DELETE = 296;
inline constexpr int16_t DO = 297;
inline constexpr int16_t DOUBLE = 298;
inline constexpr int16_t ELSE = 299;
inline constexpr int16_t ENUM = 301;
inline constexpr int16_t EXTERN = 302;
inline constexpr int16_t FINALLY = 303;
inline constexpr int16_t FLOAT = 304;
inline constexpr int16_t FOR = 305;
inline constexpr int16_t FRIEND = 306;
inline constexpr int16_t GLOBAL = 307;
inline constexpr int16_t GOTO = 308;
inline constexpr int16_t IF = 309;
inline constexpr int16_t INLINE = 310;
inline constexpr int16_t INSPECT = 311;
inline constexpr int16_t INT = 312;
inline constexpr int16_t LONG = 313;
inline constexpr int16_t NEW = 315;
inline constexpr int16_t OPERATOR = 317;
inline constexpr int16_t PRIVATE = 319;
inline constexpr int16_t PROC = 320;
inline constexpr int16_t PROCEDURE = 321;
inline constexpr int16_t PROTECTED = 322;
inline constexpr int16_t PUBLIC = 323;
inline constexpr int16_t REGISTER = 324;
inline constexpr int16_t RETRY = 325;
inline constexpr int16_t RETURN = 326;
inline constexpr int16_t SHORT = 327;
inline constexpr int16_t SIGNED = 328;
inline constexpr int16_t SIZEOF = 329;
inline constexpr int16_t STATIC = 330;
inline constexpr int16_t STATICTYPE = 331;
inline constexpr int16_t STRING = 332;
inline constexpr int16_t STRUCT = 333;
inline constexpr int16_t SWITCH = 334;
inline constexpr int16_t TEMPLATE = 335;
inline constexpr int16_t THROW = 337;
inline constexpr int16_t TRY = 338;
inline constexpr int16_t TYPEID = 339;
inline constexpr int16_t TYPEDEF = 340;
inline constexpr int16_t TYPENAME = 341;
inline constexpr int16_t UNION = 342;
inline constexpr int16_t UNSIGNED = 343;
inline constexpr int16_t VIRTUAL = 344;
inline constexpr int16_t VOID = 345;
inline constexpr int16_t VOLATILE = 346;
inline constexpr int16_t WHILE = 347;
// Names and constants.
inline constexpr int16_t DATATYPE = 348;
inline constexpr int16_t L_CONSTANT = 349;
inline constexpr int16_t D_CONSTANT = 350;
inline constexpr int16_t C_CONSTANT = 351;
inline constexpr int16_t S_CONSTANT = 352;
inline constexpr int16_t NIL_CONSTANT = 353;
inline constexpr int16_t E_CONSTANT = 354;
inline constexpr int16_t IDENTIFIER = 355;
inline constexpr int16_t CLASSNAME = 356; // declared for the parser, never produced
inline constexpr int16_t HANDLEMSG = 357; // declared for the parser, never produced
// Internal: a folded integer constant inside the look-ahead buffer.
inline constexpr int16_t FOLDED_CONSTANT = 401;
// Internal: a compile error that the lexer or the preprocessor raised while
// reading for the parser, held at the place of the token that raised it,
// so that the error belongs to the unit whose text holds it. No rule takes
// either token: the parser raises the held error when it reaches one. A
// directive's error stands for a line that holds no token.
inline constexpr int16_t HELD_ERROR = 399;
inline constexpr int16_t HELD_DIRECTIVE_ERROR = 398;

// The semantic value of a grammar symbol, as the lexer fills it for a token.
struct yvalue {
  int16_t kind;  // 3 name, 4 constant, 5 computed; or a plain 16-bit number
  int16_t state; // 1 nothing on the stack, 2 lvalue, 3 value
  uint16_t type; // type code
  cQelSym *sym;
  char *text; // collected string
};
typedef yvalue YYSTYPE;

#endif
