// The tree creator's visits of literals: integer literals are built here;
// floating-point, character, regular-expression and interpolated-string
// literals, map and array literals and capture lists give the empty result
// until the expression visits land.

#include <string>

#include "nemra/treecreator/LiteralText.h"
#include "nemra/treecreator/NemraTreeCreator.h"

// [SECTION] Numbers, characters and strings

// A trailing "l" or "L" makes the literal 64-bit; both widths wrap.
antlrcpp::Any NemraTreeCreator::visitT_int(NemraParser::T_intContext* context) {
  const std::string text = context->getText();
  const TokenRange range = TokenRangeOfContext(context);
  if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) {
    return NodeResult(std::make_unique<Int64Node>(IntLiteralValue64(text), range));
  }
  return NodeResult(std::make_unique<IntNode>(IntLiteralValue(text), range));
}

antlrcpp::Any NemraTreeCreator::visitT_double(NemraParser::T_doubleContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEOneChar(NemraParser::EOneCharContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitERegex(NemraParser::ERegexContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEInterpolatedString(NemraParser::EInterpolatedStringContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitTableconstructor(NemraParser::TableconstructorContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitArrayconstructor(NemraParser::ArrayconstructorContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitCapturelist(NemraParser::CapturelistContext*) { return antlrcpp::Any(); }
