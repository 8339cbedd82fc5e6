// The Nemra parser grammar over the lexer's tokens (NemraLexer.g4). The rules
// stand in their index order, and the order of alternatives decides which
// one wins when prediction finds several viable. The labels name the context
// fields the tree creator reads; a token label doubles as a flag.
//
// The ANTLR tool generates NemraParser.h/.cpp and NemraParserVisitor.h/.cpp
// from this file at build time. The hand-written superclass, NemraBaseParser,
// bounds how deep a hostile source may nest. The network's figures (states,
// sets, transitions, decisions) are checked by tests/nemra/parser: a change
// here that moves them must be deliberate.
parser grammar NemraParser;

options {
  tokenVocab = NemraLexer;
  superClass = NemraBaseParser;
}

@header {
#include "nemra/parser/NemraBaseParser.h"
}

// [SECTION] Compilation unit and the entry rules
compileUnit : ( enumDef | interfaceDef | classDef | extensionDef | structDef )* EOF ;

typeList : '.'? NAME ( '<' typelist '>' )? '(' ( type ( ',' type )* )? ')' EOF ;

types : typelist EOF ;

typeEof : type EOF ;

blockEof : block EOF ;

// [SECTION] Type declarations
enumDef : 'enum' name=NAME '{' values=enumlist '}' ;

enumlist : enumValue ( ',' enumValue )* ;

enumValue : name=NAME ( '=' t_int )? ;

structDef : 'struct' name=NAME ( '<' tplNames=namelist '>' )? '{' ( variable ';' )* '}' ;

classDef
  : isSealed='sealed'? 'class' name=NAME ( '<' tplNames=namelist '>' )? ( ':' bases=tplnamelist )?
    '{' ( variable ';' | classfield | function | constructor | tplfunction )* '}'
  ;

interfaceDef : 'interface' name=NAME ( '<' tplNames=namelist '>' )? '{' ( ifunction | iclassfield )* '}' ;

extensionDef : 'extension' name=NAME ( '<' tplNames=namelist '>' )? '{' ( tplfunction | function )* '}' ;

ifunction : ret=type name=NAME '(' paramlist ')' ';' ;

variable
  : isStatic='static'? isOutlet='outlet'? ( isUnowned='unowned' | isWeak='weak' )?
    ( type variableinner_type ( ',' variableinner_type )* | 'var' variableinner_var ( ',' variableinner_var )* )
  ;

variableinner_var : NAME '=' exp ;

variableinner_type : NAME ( '=' exp | '(' explist ')' )? ;

iclassfield : type NAME '{' 'get' ';' ( hasSet='set' ';' )? '}' ;

classfield
  : ( isVirtual='virtual' | isOverride='override' | isStatic='static' )? type NAME
    ( '=>' arrowExp=exp ';'
    | '{' 'get' ( '=>' getExp=exp ';' | '{' getBlock=block '}' | ';' )
          ( hasSet='set' ( '{' setBlock=block '}' | ';' ) )? '}' ( '=' init=exp ';' )?
    )
  ;

setvariable : NAME '=' exp ;

function
  : ( isVirtual='virtual' | isOverride='override' | isStatic='static' )? isRef='ref'? ret=type name=NAME
    '(' paramlist ')' '{' block '}'
  ;

tplfunction
  : isStatic='static'? ret=type name=NAME '<' tplNames=namelist '>' '(' paramlist ')' '{' block '}'
  ;

constructor
  : ( name=NAME '(' paramlist ')' ( ':' subconstructor ( ',' subconstructor )* )?
    | '~' dtorName=NAME
    | isStatic='static'
    ) '{' block '}'
  ;

subconstructor : name=NAME '(' args=explist ')' ;

// [SECTION] Types, parameters and names
paramlist : ( param ( ',' param )* )? ;

tplname : NAME ( '<' type ( ',' type )* '>' )? ;

tplnamelist : tplname ( ',' tplname )* ;

namelist : NAME ( ',' NAME )* ;

typelist : type ( ',' type )* ;

param : isRef='ref'? type NAME ;

arrs : '[]' ;

type : isRef='ref'? NAME ( '<' type ( ',' type )* '>' )? arrs* ;

// [SECTION] Statements
block : stat* ;

stat
  : isYield='yield'? 'return' exp? ';'                                              # Return
  | variable ';'                                                                   # Vardef
  | functioncallOrIndex ( post=operatorUnaryPostStat | assigntoken value=exp )? ';'  # Outerfunctioncall
  | isYield='yield'? 'break' ';'                                                    # Break
  | 'continue' ';'                                                                 # Continue
  | 'do' '{' block '}' 'while' exp ';'                                             # Dowhile
  | 'while' exp '{' block '}'                                                      # While
  | 'if' cond=exp '{' thenBlock=block '}' elseif* ( 'else' '{' elseBlock=block '}' )? # If
  | 'for' NAME 'in' exp '{' block '}'                                              # Foreach
  | 'for' '(' variable? ';' cond=exp? ';' ( assign | postOp | functioncallOrIndex )? ')' '{' block '}' # For
  | 'switch' value=exp '{' lastCase=t_case* default_case? '}'                      # Switch
  ;

assign : functioncallOrIndex assigntoken exp ;

postOp : target=functioncallOrIndex operatorUnaryPostStat ;

elseif : 'else' 'if' cond=exp '{' thenBlock=block '}' ;

t_case : 'case' t_case_values ':' stat+ ;

default_case : 'default' ':' stat+ ;

t_case_values : t_case_value ( ',' t_case_value )* ;

t_case_value
  : t_int
  | t_double
  | interpolated_regular_string
  | ONECHAR_STRING
  | enumName=NAME '.' memberName=NAME
  ;

assigntoken : '%=' | '<<=' | '>>=' | '&=' | '|=' | '^=' | '+=' | '-=' | '/=' | '*=' | '=' ;

explist : exp ( ',' exp )* ;

// [SECTION] Expressions
// Alternative k of 25 binds at level 26 - k: the prefix operators at 16 (an
// operand of one is a primary or another prefix form), the binary levels
// left-associative, the ternary's middle operand at 0 and its last at 3.
exp
  : 'null'                                                   # ENull
  | 'false'                                                  # EFalse
  | 'true'                                                   # ETrue
  | t_int                                                    # EInt
  | t_double                                                 # EDouble
  | functiondef                                              # EFuncDef
  | 'new' newType=type? ( '(' explist? ')' )?
    ( '{' ( setvariable ( ',' setvariable )* | ( variable ';' | function )+ ) '}' )? # ENew
  | functioncallOrIndex                                      # EFuncCall
  | 'ref' functioncallOrIndex                                # ERefFuncCall
  | operatorUnary operand=exp                                # EUnary
  | left=exp operatorUnaryPost                               # EUnaryPost
  | left=exp 'is' target=type binding=NAME?                  # EIs
  | left=exp 'as' target=type binding=NAME?                  # EAs
  | left=exp op=operatorMulDivMod right=exp                  # EMulDiv
  | left=exp op=operatorAddSub right=exp                     # EAddSub
  | left=exp op=operatorShift right=exp                      # EBitShift
  | left=exp operatorComparison right=exp                    # EComp
  | left=exp '&' right=exp                                   # EBitAnd
  | left=exp '^' right=exp                                   # EBitXor
  | left=exp '|' right=exp                                   # EBitOr
  | left=exp '&&' right=exp                                  # EAnd
  | left=exp '||' right=exp                                  # EOr
  | left=exp '??' right=exp                                  # EOptional
  | left=exp '?' whenTrue=exp ':' whenFalse=exp              # ETernary
  | left=exp op=operatorRange right=exp                      # ERange
  ;

// Primary forms and the chain of suffixes after them, which grows to the
// right: each suffix takes the chain so far as its first child.
functioncallOrIndex
  : functioncallOrIndex '?.' name=NAME                       # EOptChain
  | functioncallOrIndex '(' explist? ')'                     # Fcall
  | functioncallOrIndex '.' name=NAME ( '<' typelist '>' )?  # IndexNameOrVar
  | functioncallOrIndex '[' exp ']'                          # IndexExp
  | name=NAME                                                # Fvar
  | 'default'                                                # Fdefault
  | '(' exp ')'                                              # Fexp
  | tableconstructor                                         # ETable
  | arrayconstructor                                         # EArray
  | REGEX                                                    # ERegex
  | interpolated_regular_string                              # EInterpolatedString
  | interpolated_verbatim_string                             # EInterpolatedVString
  | ONECHAR_STRING                                           # EOneChar
  ;

// [SECTION] Function literals and constructors
functiondef
  : ( '[' capturelist ']' )? NAME '=>' '{' block '}'
  | ( '[' capturelist ']' )? NAME '=>' exp
  | ( '[' capturelist ']' )? '(' paramlist ')' '=>' exp
  | ( '[' capturelist ']' )? ( '(' paramlist ')' )? '{' block '}'
  ;

capturelist : capture ( ',' capture )* ;

capture : ( unowned='unowned' | weak='weak' )? NAME '!'? ;

tableconstructor : '[' fieldlist ']' | '[' ':' ']' ;

arrayconstructor : '[' entrylist ']' | '[]' ;

entrylist : entry ( ',' entry )* ','? ;

entry : exp ;

fieldlist : field ( ',' field )* ','? ;

field : key=exp ':' value=exp ;

// [SECTION] Operators
// An "=" inside an expression compares; assignment is a statement.
operatorComparison : '!=' | '==' | '<=' | '>=' | '<' | '>' | '=' ;

operatorAddSub : '-' | '+' ;

operatorMulDivMod : '%' | '/' | '*' ;

// A right shift is two ">" tokens: the lexer has none of its own.
operatorShift : '<<' | '>' '>' ;

operatorUnary : '~' | '-' | '!' | '#' | '...' | '..<' | '..>' ;

operatorUnaryPostStat : '--' | '++' ;

operatorUnaryPost : '...' | '..<' | '..>' ;

operatorRange : '...' | '..<' | '..>' ;

// [SECTION] Strings and numbers
// The "${" and "}" around an embedded expression are hidden tokens, so an
// embedded part reaches the parser as its bare expressions.
interpolated_regular_string
  : ( INTERPOLATED_REGULAR_WSTRING_START | INTERPOLATED_REGULAR_STRING_START ) interpolated_regular_string_part*
    DOUBLE_QUOTE_INSIDE
  ;

interpolated_verbatim_string
  : ( INTERPOLATED_VERBATIM_WSTRING_START | INTERPOLATED_VERBATIM_STRING_START ) interpolated_verbatim_string_part*
    DOUBLE_QUOTE_INSIDE
  ;

interpolated_regular_string_part
  : interpolated_string_expression
  | SIMPLE_NAME
  | '$$'
  | REGULAR_CHAR_INSIDE
  | REGULAR_STRING_INSIDE
  ;

interpolated_verbatim_string_part
  : interpolated_string_expression
  | SIMPLE_NAME
  | '$$'
  | VERBATIM_DOUBLE_QUOTE_INSIDE
  | VERBATIM_INSIDE_STRING
  ;

interpolated_string_expression : exp ( ',' exp )* ( '|' FORMAT_STRING+ )? ;

t_int : INT | HEX ;

t_double : FLOAT | HEX_FLOAT ;
