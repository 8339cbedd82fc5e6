// The Lua 5.4 parser of the script editor's language service, on the
// tokens of LuaLexer.g4. It recognises syntax and builds the parse tree;
// nothing beyond the syntax is checked. An assignment and a call statement
// are one alternative that starts with a variable (EAssignOrCall); the five
// bitwise operators share the lowest precedence, below "or"; ".." and "^"
// group to the right. LuaBaseParser (hand-written) bounds how deep a text
// may nest.
//
// The ANTLR tool generates LuaParser.h/.cpp and LuaParserVisitor.h/.cpp from
// this file at build time; the network's figures (3,901 words, 440 states,
// 40 decisions) are checked by tests/editorlang.
parser grammar LuaParser;

options {
  tokenVocab = LuaLexer;
  superClass = LuaBaseParser;
}

@parser::header {
#include "editorlang/lua/LuaBaseParser.h"
}

chunk : block EOF ;

block : stat* retstat? ;

stat
    : TSEMI                                                         # EColon
    | var_ ( ( TCOMMA var_ )* TEQ explist | nameAndArgs+ )          # EAssignOrCall
    | T7 exp T8 nameAndArgs+                                        # EFunccall
    | label                                                         # ELabel
    | TBREAK                                                        # EBreak
    | TGOTO NAME                                                    # EGoto
    | TDO block TEND                                                # EDo
    | TWHILE exp TDO block TEND                                     # EWhile
    | TREPEAT block TUNTIL exp                                      # ERepeat
    | TIF exp TTHEN block ( TELSEIF exp TTHEN block )* ( TELSE block )? TEND  # EIf
    | TFOR NAME TEQ exp TCOMMA exp ( TCOMMA exp )? TDO block TEND   # EFor
    | TFOR namelist TIN explist TDO block TEND                      # EForIn
    | TFUNCTION funcname funcbody                                   # EDefFunc
    | TLOCAL TFUNCTION NAME funcbody                                # EDefLocalFunc
    | TLOCAL attnamelist ( TEQ explist )?                           # EDefLocalVar
    ;

attnamelist : NAME attrib ( TCOMMA NAME attrib )* ;

attrib : ( T17 NAME T18 )? ;

retstat : TRETURN explist? TSEMI? ;

label : T2 NAME T2 ;

funcname : NAME ( T6 NAME )* ( T3 NAME )? ;

varlist : var_ ( TCOMMA var_ )* ;

namelist : NAME ( TCOMMA NAME )* ;

explist : exp ( TCOMMA exp )* ;

exp
    : TNIL
    | TFALSE
    | TTRUE
    | number
    | string
    | T4
    | functiondef
    | prefixexp
    | tableconstructor
    | <assoc=right> exp operatorPower exp
    | operatorUnary exp
    | exp operatorMulDivMod exp
    | exp operatorAddSub exp
    | <assoc=right> exp operatorStrcat exp
    | exp operatorComparison exp
    | exp operatorAnd exp
    | exp operatorOr exp
    | exp operatorBitwise exp
    ;

prefixexp : varOrExp nameAndArgs* ;

functioncall : varOrExp nameAndArgs+ ;

varOrExp : var_ | T7 exp T8 ;

var_ : ( NAME | T7 exp T8 varSuffix ) varSuffix* ;

varSuffix : nameAndArgs* ( T9 exp T10 | T6 NAME ) ;

nameAndArgs : ( T3 NAME )? args ;

args : T7 explist? T8 | tableconstructor | string ;

functiondef : TFUNCTION funcbody ;

funcbody : T7 parlist? T8 block TEND ;

parlist : namelist ( TCOMMA T4 )? | T4 ;

tableconstructor : T11 fieldlist? T12 ;

fieldlist : field ( fieldsep field )* fieldsep? ;

field : T9 exp T10 TEQ exp | NAME TEQ exp | exp ;

fieldsep : TCOMMA | TSEMI ;

operatorOr : TOR ;

operatorAnd : TAND ;

operatorComparison : T17 | T18 | T13 | T14 | T15 | T16 ;

operatorStrcat : T5 ;

operatorAddSub : T19 | T20 ;

operatorMulDivMod : T21 | T22 | T23 | T24 ;

operatorBitwise : T25 | T26 | T31 | T28 | T29 ;

operatorUnary : TNOT | T30 | T20 | T31 ;

operatorPower : T32 ;

number : INT | HEX | FLOAT | HEX_FLOAT ;

string : NORMALSTRING | CHARSTRING | LONGSTRING ;
