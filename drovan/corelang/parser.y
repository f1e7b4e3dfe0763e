/* The grammar of the language.  Bison turns it into the LALR(1) tables and
   the driver that cQelCompiler::yyparse runs; every action is a virtual
   operation of the compiler object, called with the left side's value and
   the address of the value of the first symbol of its alternative (mid-rule
   places count as symbols).  */

%code requires {
#include "corelang/tokens.h"
class cQelCompiler;
}

%code {
#include "corelang/compiler.h"
#include "corelang/lex.h"
#include "corelang/parser.h"

#include <cstdlib>
#include <cstring>

static int qelyylex(cQelCompiler *self);
static void qelyyerror(cQelCompiler *self, const char *message);

/* The stacks live on the ordinary heap (see parserstack); the first push
   moves them there from the one-entry arrays of the generated driver.  */
#define YYINITDEPTH 1
#define yyoverflow(message, ss, sssize, vs, vssize, stacksize) \
  Qel_ParserGrowStacks(message, ss, vs, stacksize)
}

%define api.prefix {qelyy}
%define api.token.prefix {QELTOK_}
%define api.value.type {yvalue}
%parse-param {cQelCompiler *self}
%lex-param {cQelCompiler *self}
%expect 11

%token EQUAL_EQUAL 257 NOT_EQUAL 258 LESS_EQUAL 259 GREATER_EQUAL 260
%token PLUS_EQUAL 261 MINUS_EQUAL 262 TIMES_EQUAL 263 DIVIDE_EQUAL 264 PERCENT_EQUAL 265
%token STAR_STAR 266 AND_AND 267 OR_OR 268 PLUS_PLUS 269 MINUS_MINUS 270 ARROW 271
%token LEFT_LEFT 272 RIGHT_RIGHT 273 COLON_COLON 274 AND_EQUAL 275 OR_EQUAL 276
%token EXOR_EQUAL 277 RIGHT_RIGHT_EQUAL 278 LEFT_LEFT_EQUAL 279 TRIPLE_DOT 280 LEFT_COLON 283
%token BREAK 287 CASE 288 CAT 289 CATCH 290 CLASS 292 CONTINUE 294 DEFAULT 295 DO 297
%token ELSE 299 ENUM 301 FINALLY 303 FOR 305 GOTO 308 IF 309 INLINE 310 INSPECT 311
%token NEW 315 PRIVATE 319 PROCEDURE 321 PROTECTED 322 PUBLIC 323 RETURN 326
%token STATICTYPE 331 STRUCT 333 SWITCH 334 THROW 337 TRY 338 TYPEID 339 WHILE 347
%token DATATYPE 348 L_CONSTANT 349 D_CONSTANT 350 C_CONSTANT 351 S_CONSTANT 352
%token NIL_CONSTANT 353 E_CONSTANT 354 IDENTIFIER 355

%start program

%%

program
  : %empty
  | definitions
  ;

definitions
  : definition { self->definitions_01($$, &$1); }
  | definitions definition { self->definitions_02($$, &$1); }
  ;

definition
  : struct_definition
  | enum_definition
  | function_definition
  | global_definition
  | top_level_statement
  ;

struct_definition
  : struct_or_class IDENTIFIER ';' { self->struct_definition_01($$, &$1); }
  | struct_or_class IDENTIFIER { self->struct_definition_02_1($$, &$1); } '{' struct_field_list '}' ';' { self->struct_definition_02_2($$, &$1); }
  | struct_or_class IDENTIFIER ':' datatype { self->struct_definition_03_1($$, &$1); } '{' optional_struct_field_list '}' ';' { self->struct_definition_03_2($$, &$1); }
  | struct_or_class datatype ';' { self->struct_definition_04($$, &$1); }
  | struct_or_class datatype { self->struct_definition_05_1($$, &$1); } '{' struct_field_list '}' ';' { self->struct_definition_05_2($$, &$1); }
  | struct_or_class datatype ':' datatype { self->struct_definition_06_1($$, &$1); } '{' optional_struct_field_list '}' ';' { self->struct_definition_06_2($$, &$1); }
  ;

struct_or_class
  : STRUCT { self->struct_or_class_01($$, &$1); }
  | CLASS { self->struct_or_class_02($$, &$1); }
  ;

optional_struct_field_list
  : %empty
  | struct_field_list
  ;

struct_field_list
  : struct_field
  | struct_field_list struct_field
  ;

field_ident_list
  : IDENTIFIER { self->field_ident_list_01($$, &$1); }
  | field_ident_list ',' IDENTIFIER { self->field_ident_list_02($$, &$1); }
  ;

struct_field
  : datatype array_bounds IDENTIFIER ';' { self->struct_field_01($$, &$1); }
  | datatype array_bounds IDENTIFIER ',' { self->struct_field_02($$, &$1); } field_ident_list ';'
  | PUBLIC ':' { self->struct_field_03($$, &$1); }
  | PRIVATE ':' { self->struct_field_04($$, &$1); }
  | PROTECTED ':' { self->struct_field_05($$, &$1); }
  | function_definition
  ;

enum_definition
  : ENUM IDENTIFIER ';' { self->enum_definition_01($$, &$1); }
  | ENUM datatype ';' { self->enum_definition_02($$, &$1); }
  | ENUM IDENTIFIER { self->enum_definition_03_1($$, &$1); } '{' enumerator_list '}' ';' { self->enum_definition_03_2($$, &$1); }
  | ENUM datatype { self->enum_definition_04_1($$, &$1); } '{' enumerator_list '}' ';' { self->enum_definition_04_2($$, &$1); }
  ;

enumerator_list
  : enumerator
  | enumerator_list ',' enumerator
  ;

enumerator
  : IDENTIFIER { self->enumerator_01($$, &$1); }
  | IDENTIFIER '=' L_CONSTANT { self->enumerator_02($$, &$1); }
  | E_CONSTANT { self->enumerator_03($$, &$1); }
  | E_CONSTANT '=' L_CONSTANT { self->enumerator_04($$, &$1); }
  ;

function_definition
  : datatype '(' { self->function_definition_01_1($$, &$1); } optional_parameter_list ')' ';' { self->function_definition_01_2($$, &$1); }
  | datatype COLON_COLON datatype '(' { self->function_definition_02_1($$, &$1); } optional_parameter_list ')' { self->function_definition_02_2($$, &$1); } chained_initializer { self->function_definition_02_3($$, &$1); } compound_statement { self->function_definition_02_4a($$, &$1); self->function_definition_02_4b($$, &$1); }
  | datatype array_bounds IDENTIFIER '(' { self->function_definition_03_1($$, &$1); } optional_parameter_list ')' { self->function_definition_03_2($$, &$1); } compound_statement { self->function_definition_03_3($$, &$1); }
  | datatype array_bounds datatype COLON_COLON IDENTIFIER '(' { self->function_definition_04_1($$, &$1); } optional_parameter_list ')' { self->function_definition_04_2($$, &$1); } compound_statement { self->function_definition_04_3($$, &$1); }
  | PROCEDURE datatype array_bounds IDENTIFIER '(' { self->function_definition_05_1($$, &$1); } optional_parameter_list ')' { self->function_definition_05_2($$, &$1); } compound_statement { self->function_definition_05_3($$, &$1); }
  | PROCEDURE datatype array_bounds datatype COLON_COLON IDENTIFIER '(' { self->function_definition_06_1($$, &$1); } optional_parameter_list ')' { self->function_definition_06_2($$, &$1); } compound_statement { self->function_definition_06_3($$, &$1); }
  | INLINE datatype array_bounds IDENTIFIER '(' { self->function_definition_07_1($$, &$1); } optional_parameter_list ')' { self->function_definition_07_2($$, &$1); } compound_statement { self->function_definition_07_3($$, &$1); }
  | INLINE datatype array_bounds datatype COLON_COLON IDENTIFIER '(' { self->function_definition_08_1($$, &$1); } optional_parameter_list ')' { self->function_definition_08_2($$, &$1); } compound_statement { self->function_definition_08_3($$, &$1); }
  ;

global_ident_list
  : IDENTIFIER { self->global_ident_list_01($$, &$1); }
  | global_ident_list ',' { self->global_ident_list_02_1($$, &$1); } IDENTIFIER { self->global_ident_list_02_2($$, &$1); }
  ;

null_or_assignment
  : %empty { self->null_or_assignment_01($$, nullptr); }
  | '=' assignment_expression { self->null_or_assignment_02($$, &$1); }
  ;

global_definition
  : datatype array_bounds IDENTIFIER ';' { self->global_definition_01($$, &$1); YYACCEPT; }
  | datatype array_bounds IDENTIFIER '=' { self->global_definition_02_1($$, &$1); } assignment_expression ';' { self->global_definition_02_2($$, &$1); YYACCEPT; }
  | datatype array_bounds IDENTIFIER ',' { self->global_definition_03_1($$, &$1); } global_ident_list null_or_assignment ';' { self->global_definition_03_2($$, &$1); YYACCEPT; }
  ;

top_level_statement
  : { self->top_level_statement_01_1($$, nullptr); } statement { self->top_level_statement_01_2($$, &$1); YYACCEPT; }
  ;

optional_parameter_list
  : %empty
  | datatype { self->optional_parameter_list_01($$, &$1); }
  | TRIPLE_DOT { self->optional_parameter_list_02($$, &$1); }
  | parameter_list
  | parameter_list ',' TRIPLE_DOT { self->optional_parameter_list_03($$, &$1); }
  ;

parameter_list
  : parameter_item
  | parameter_list ',' parameter_item
  ;

parameter_item
  : datatype array_bounds IDENTIFIER { self->parameter_item_01($$, &$1); }
  | datatype array_bounds IDENTIFIER '=' primary_expression { self->parameter_item_02($$, &$1); }
  | IDENTIFIER { self->parameter_item_03($$, &$1); }
  | IDENTIFIER '=' primary_expression { self->parameter_item_04($$, &$1); }
  | datatype array_bounds IDENTIFIER '=' '-' primary_expression { self->parameter_item_05($$, &$1); }
  | IDENTIFIER '=' '-' primary_expression { self->parameter_item_06($$, &$1); }
  ;

chained_initializer
  : %empty { self->chained_initializer_01($$, nullptr); }
  | ':' datatype '(' { self->chained_initializer_02_1($$, &$1); } optional_argument_list ')' { self->chained_initializer_02_2($$, &$1); }
  ;

array_bounds
  : %empty { self->array_bounds_01($$, nullptr); }
  | '[' '*' ']' { self->array_bounds_02($$, &$1); }
  | '[' '*' ',' '*' ']' { self->array_bounds_03($$, &$1); }
  | '[' '*' ',' '*' ',' '*' ']' { self->array_bounds_04($$, &$1); }
  | '[' '*' ']' '[' '*' ']' { self->array_bounds_05($$, &$1); }
  | '[' '*' ']' '[' '*' ']' '[' '*' ']' { self->array_bounds_06($$, &$1); }
  ;

compound_statement
  : '{' { self->compound_statement_01_1($$, &$1); } statements '}' { self->compound_statement_01_2($$, &$1); }
  | ';'
  ;

statements
  : %empty
  | statements statement { self->statements_01($$, &$1); }
  ;

statement
  : { self->statement_01($$, nullptr); } statement_body
  ;

statement_body
  : expression ';' { self->statement_body_01($$, &$1); }
  | BREAK ';' { self->statement_body_02($$, &$1); }
  | CONTINUE ';' { self->statement_body_03($$, &$1); }
  | RETURN ';' { self->statement_body_04($$, &$1); }
  | RETURN { self->statement_body_05_1($$, &$1); } expression ';' { self->statement_body_05_2($$, &$1); }
  | INSPECT '(' primary_expression ')' ';' { self->statement_body_06($$, &$1); }
  | INSPECT '(' expression ')' ';' { self->statement_body_07($$, &$1); }
  | CASE primary_expression ':' { self->statement_body_08($$, &$1); }
  | CASE datatype array_bounds ':' { self->statement_body_09($$, &$1); }
  | DEFAULT ':' { self->statement_body_10($$, &$1); }
  | compound_statement
  | GOTO IDENTIFIER ';' { self->statement_body_11($$, &$1); }
  | IDENTIFIER ':' { self->statement_body_12($$, &$1); } statement
  | if_prefix statement { self->statement_body_13($$, &$1); }
  | if_prefix statement ELSE { self->statement_body_14_1($$, &$1); } statement { self->statement_body_14_2($$, &$1); }
  | while_prefix '(' expression ')' { self->statement_body_15_1($$, &$1); } statement { self->statement_body_15_2($$, &$1); }
  | DO { self->statement_body_16_1($$, &$1); } statement { self->statement_body_16_2($$, &$1); } WHILE '(' expression ')' ';' { self->statement_body_16_3($$, &$1); }
  | for_statement
  | switch_statement
  | try_statement
  | THROW ';' { self->statement_body_17($$, &$1); }
  | THROW expression ';' { self->statement_body_18($$, &$1); }
  ;

for_statement
  : FOR '(' for_init_expression ';' { self->for_statement_01_1($$, &$1); } for_test_expression ';' { self->for_statement_01_2a($$, &$1); self->for_statement_01_2b($$, &$1); self->for_statement_01_2c($$, &$1); } for_inc_expression ')' { self->for_statement_01_3a($$, &$1); self->for_statement_01_3b($$, &$1); } statement { self->for_statement_01_4($$, &$1); }
  ;

switch_statement
  : SWITCH '(' expression ')' { self->switch_statement_01_1($$, &$1); } statement { self->switch_statement_01_2($$, &$1); }
  ;

try_statement
  : TRY '{' { self->try_statement_01_1($$, &$1); } statements '}' { self->try_statement_01_2($$, &$1); } catch_block statements '}' { self->try_statement_01_3($$, &$1); }
  ;

catch_block
  : CATCH IDENTIFIER '{' { self->catch_block_01($$, &$1); }
  | FINALLY IDENTIFIER '{' { self->catch_block_02($$, &$1); }
  | FINALLY '{' { self->catch_block_03($$, &$1); }
  ;

if_prefix
  : IF '(' expression ')' { self->if_prefix_01($$, &$1); }
  ;

while_prefix
  : WHILE { self->while_prefix_01($$, &$1); }
  ;

optional_argument_list
  : %empty { self->optional_argument_list_01($$, nullptr); }
  | { self->optional_argument_list_02($$, nullptr); } argument_list
  ;

argument_list
  : assignment_expression { self->argument_list_01($$, &$1); }
  | argument_list ',' assignment_expression { self->argument_list_02($$, &$1); }
  ;

array_initializer_list
  : assignment_expression { self->array_initializer_list_01($$, &$1); }
  | array_initializer_list ',' assignment_expression { self->array_initializer_list_02($$, &$1); }
  | array_initializer_list ','
  ;

for_init_expression
  : %empty { self->for_init_expression_01($$, nullptr); }
  | expression { self->for_init_expression_02($$, &$1); }
  ;

for_test_expression
  : %empty { self->for_test_expression_01($$, nullptr); }
  | expression { self->for_test_expression_02($$, &$1); }
  ;

for_inc_expression
  : %empty { self->for_inc_expression_01($$, nullptr); }
  | expression { self->for_inc_expression_02($$, &$1); }
  ;

expression
  : assignment_expression { self->expression_01($$, &$1); }
  | expression ',' { self->expression_02_1($$, &$1); } assignment_expression { self->expression_02_2($$, &$1); }
  ;

assignment_expression
  : append_expression { self->assignment_expression_01($$, &$1); }
  | postfix_expression '=' assignment_expression { self->assignment_expression_02($$, &$1); }
  | arith_assign_expression PLUS_EQUAL assignment_expression { self->assignment_expression_03($$, &$1); }
  | arith_assign_expression MINUS_EQUAL assignment_expression { self->assignment_expression_04($$, &$1); }
  | arith_assign_expression TIMES_EQUAL assignment_expression { self->assignment_expression_05($$, &$1); }
  | arith_assign_expression DIVIDE_EQUAL assignment_expression { self->assignment_expression_06($$, &$1); }
  | arith_assign_expression PERCENT_EQUAL assignment_expression { self->assignment_expression_07($$, &$1); }
  | arith_assign_expression OR_EQUAL assignment_expression { self->assignment_expression_08($$, &$1); }
  | arith_assign_expression AND_EQUAL assignment_expression { self->assignment_expression_09($$, &$1); }
  | arith_assign_expression EXOR_EQUAL assignment_expression { self->assignment_expression_10($$, &$1); }
  | arith_assign_expression LEFT_LEFT_EQUAL assignment_expression { self->assignment_expression_11($$, &$1); }
  | arith_assign_expression RIGHT_RIGHT_EQUAL assignment_expression { self->assignment_expression_12($$, &$1); }
  ;

arith_assign_expression
  : postfix_expression { self->arith_assign_expression_01($$, &$1); }
  ;

append_expression
  : conditional_expression { self->append_expression_01($$, &$1); }
  | append_expression LEFT_COLON conditional_expression { self->append_expression_02($$, &$1); }
  ;

conditional_expression
  : logical_or_expression { self->conditional_expression_01($$, &$1); }
  | logical_or_expression '?' { self->conditional_expression_02_1($$, &$1); } expression ':' { self->conditional_expression_02_2($$, &$1); } conditional_expression { self->conditional_expression_02_3($$, &$1); }
  ;

logical_or_expression
  : logical_and_expression { self->logical_or_expression_01($$, &$1); }
  | logical_or_expression OR_OR { self->logical_or_expression_02_1a($$, &$1); self->logical_or_expression_02_1b($$, &$1); } logical_and_expression { self->logical_or_expression_02_2($$, &$1); }
  ;

logical_and_expression
  : bitwise_or_expression { self->logical_and_expression_01($$, &$1); }
  | logical_and_expression AND_AND { self->logical_and_expression_02_1a($$, &$1); self->logical_and_expression_02_1b($$, &$1); } bitwise_or_expression { self->logical_and_expression_02_2($$, &$1); }
  ;

bitwise_or_expression
  : bitwise_xor_expression { self->bitwise_or_expression_01($$, &$1); }
  | bitwise_or_expression '|' bitwise_xor_expression { self->bitwise_or_expression_02($$, &$1); }
  ;

bitwise_xor_expression
  : bitwise_and_expression { self->bitwise_xor_expression_01($$, &$1); }
  | bitwise_xor_expression '^' bitwise_and_expression { self->bitwise_xor_expression_02($$, &$1); }
  ;

bitwise_and_expression
  : equality_expression { self->bitwise_and_expression_01($$, &$1); }
  | bitwise_and_expression '&' equality_expression { self->bitwise_and_expression_02($$, &$1); }
  ;

equality_expression
  : relational_expression { self->equality_expression_01($$, &$1); }
  | equality_expression EQUAL_EQUAL relational_expression { self->equality_expression_02($$, &$1); }
  | equality_expression NOT_EQUAL relational_expression { self->equality_expression_03($$, &$1); }
  ;

relational_expression
  : cat_expression { self->relational_expression_01($$, &$1); }
  | relational_expression '>' cat_expression { self->relational_expression_02($$, &$1); }
  | relational_expression '<' cat_expression { self->relational_expression_03($$, &$1); }
  | relational_expression GREATER_EQUAL cat_expression { self->relational_expression_04($$, &$1); }
  | relational_expression LESS_EQUAL cat_expression { self->relational_expression_05($$, &$1); }
  ;

cat_expression
  : shift_expression { self->cat_expression_01($$, &$1); }
  | cat_expression CAT shift_expression { self->cat_expression_02($$, &$1); }
  | cat_expression '!' shift_expression { self->cat_expression_03($$, &$1); }
  ;

shift_expression
  : additive_expression { self->shift_expression_01($$, &$1); }
  | shift_expression LEFT_LEFT additive_expression { self->shift_expression_02($$, &$1); }
  | shift_expression RIGHT_RIGHT additive_expression { self->shift_expression_03($$, &$1); }
  ;

additive_expression
  : multiplicative_expression { self->additive_expression_01($$, &$1); }
  | additive_expression '+' multiplicative_expression { self->additive_expression_02($$, &$1); }
  | additive_expression '-' multiplicative_expression { self->additive_expression_03($$, &$1); }
  ;

multiplicative_expression
  : power_expression { self->multiplicative_expression_01($$, &$1); }
  | multiplicative_expression '*' power_expression { self->multiplicative_expression_02($$, &$1); }
  | multiplicative_expression '/' power_expression { self->multiplicative_expression_03($$, &$1); }
  | multiplicative_expression '%' power_expression { self->multiplicative_expression_04($$, &$1); }
  ;

power_expression
  : cast_expression { self->power_expression_01($$, &$1); }
  | cast_expression STAR_STAR power_expression { self->power_expression_02($$, &$1); }
  ;

cast_expression
  : unary_expression { self->cast_expression_01($$, &$1); }
  | '(' datatype array_bounds ')' cast_expression { self->cast_expression_02($$, &$1); }
  ;

unary_expression
  : postfix_expression { self->unary_expression_01($$, &$1); }
  | '+' cast_expression { self->unary_expression_02($$, &$1); }
  | '-' cast_expression { self->unary_expression_03($$, &$1); }
  | '!' cast_expression { self->unary_expression_04($$, &$1); }
  | '~' cast_expression { self->unary_expression_05($$, &$1); }
  | PLUS_PLUS postfix_expression { self->unary_expression_06($$, &$1); }
  | MINUS_MINUS postfix_expression { self->unary_expression_07($$, &$1); }
  | allocation_expression { self->unary_expression_08($$, &$1); }
  ;

postfix_expression
  : primary_expression { self->postfix_expression_01($$, &$1); }
  | postfix_expression ARROW IDENTIFIER { self->postfix_expression_02($$, &$1); }
  | postfix_expression '[' assignment_expression ']' { self->postfix_expression_03($$, &$1); }
  | postfix_expression '[' assignment_expression ',' assignment_expression ']' { self->postfix_expression_04($$, &$1); }
  | postfix_expression '[' assignment_expression ',' assignment_expression ',' assignment_expression ']' { self->postfix_expression_05($$, &$1); }
  | postfix_expression '[' assignment_expression ']' '[' assignment_expression ']' { self->postfix_expression_06($$, &$1); }
  | postfix_expression '[' assignment_expression ']' '[' assignment_expression ']' '[' assignment_expression ']' { self->postfix_expression_07($$, &$1); }
  | postfix_expression ARROW IDENTIFIER '(' { self->postfix_expression_08_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_08_2($$, &$1); }
  | postfix_expression ARROW datatype COLON_COLON IDENTIFIER '(' { self->postfix_expression_09_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_09_2($$, &$1); }
  | IDENTIFIER '(' { self->postfix_expression_10_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_10_2($$, &$1); }
  | COLON_COLON IDENTIFIER '(' { self->postfix_expression_11_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_11_2($$, &$1); }
  | datatype COLON_COLON IDENTIFIER '(' { self->postfix_expression_12_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_12_2($$, &$1); }
  | postfix_expression '(' { self->postfix_expression_13_1($$, &$1); } optional_argument_list ')' { self->postfix_expression_13_2($$, &$1); }
  | postfix_expression PLUS_PLUS { self->postfix_expression_14($$, &$1); }
  | postfix_expression MINUS_MINUS { self->postfix_expression_15($$, &$1); }
  | TYPEID '(' expression ')' { self->postfix_expression_16($$, &$1); }
  | TYPEID '(' datatype array_bounds ')' { self->postfix_expression_17($$, &$1); }
  | STATICTYPE '(' expression ')' { self->postfix_expression_18($$, &$1); }
  ;

allocation_expression
  : NEW datatype array_bounds { self->allocation_expression_01($$, &$1); }
  | NEW datatype array_bounds '=' '{' { self->allocation_expression_02_1($$, &$1); } array_initializer_list '}' { self->allocation_expression_02_2($$, &$1); }
  | NEW datatype '[' assignment_expression ']' { self->allocation_expression_07($$, &$1); }
  | NEW datatype '[' assignment_expression ']' '=' '{' { self->allocation_expression_08_1($$, &$1); } array_initializer_list '}' { self->allocation_expression_08_2($$, &$1); }
  | NEW datatype '[' assignment_expression ',' assignment_expression ']' { self->allocation_expression_09($$, &$1); }
  | NEW datatype '[' assignment_expression ',' assignment_expression ']' '=' '{' { self->allocation_expression_10($$, &$1); }
  | NEW datatype '[' assignment_expression ',' assignment_expression ',' assignment_expression ']' { self->allocation_expression_11($$, &$1); }
  | NEW datatype '[' assignment_expression ',' assignment_expression ',' assignment_expression ']' '=' '{' { self->allocation_expression_12($$, &$1); }
  | NEW datatype '[' assignment_expression ']' '[' assignment_expression ']' { self->allocation_expression_13($$, &$1); }
  | NEW datatype '[' assignment_expression ']' '[' assignment_expression ']' '[' assignment_expression ']' { self->allocation_expression_14($$, &$1); }
  | NEW datatype '[' assignment_expression ']' '[' assignment_expression ']' '=' '{' { self->allocation_expression_15($$, &$1); }
  | NEW datatype '[' assignment_expression ']' '[' assignment_expression ']' '[' assignment_expression ']' '=' '{' { self->allocation_expression_16($$, &$1); }
  | NEW datatype '(' { self->allocation_expression_17_1($$, &$1); } optional_argument_list ')' { self->allocation_expression_17_2($$, &$1); }
  ;

ident_list
  : IDENTIFIER { self->ident_list_01($$, &$1); }
  | ident_list ',' { self->ident_list_02_1($$, &$1); } IDENTIFIER { self->ident_list_02_2($$, &$1); }
  ;

primary_expression
  : IDENTIFIER { self->primary_expression_01($$, &$1); }
  | datatype array_bounds { self->primary_expression_02_1($$, &$1); } ident_list { self->primary_expression_02_2($$, &$1); }
  | COLON_COLON IDENTIFIER { self->primary_expression_03($$, &$1); }
  | C_CONSTANT { self->primary_expression_04($$, &$1); }
  | L_CONSTANT { self->primary_expression_05($$, &$1); }
  | D_CONSTANT { self->primary_expression_06($$, &$1); }
  | S_CONSTANT { self->primary_expression_07($$, &$1); }
  | NIL_CONSTANT { self->primary_expression_08($$, &$1); }
  | E_CONSTANT { self->primary_expression_09($$, &$1); }
  | '(' expression ')' { self->primary_expression_10($$, &$1); }
  ;

datatype
  : DATATYPE { self->datatype_01($$, &$1); }
  ;

%%

static int qelyylex(cQelCompiler *self) {
  int token = Qel_ParserNextToken(self);
  qelyylval = gQel_yylval;
  return token;
}

static void qelyyerror(cQelCompiler *, const char *message) { Qel_SyntaxError(message); }

int Qel_ParserRun(cQelCompiler *self) { return qelyyparse(self); }

int Qel_ParserLookahead() { return qelyychar; }

YYSTYPE Qel_ParserLookaheadValue() { return qelyylval; }

void Qel_ParserClearLookahead() { qelyychar = QELTOK_QELYYEMPTY; }
