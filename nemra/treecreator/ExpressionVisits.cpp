// The tree creator's visits of expressions: operators lowered to method
// calls, type tests and conversions, references, keyword literals, function
// literals, object creation and verbatim interpolated strings. The
// alternatives that pass their one child on are built here; the others
// give the empty result until the expression visits land.

#include "nemra/treecreator/NemraTreeCreator.h"

// [SECTION] Operator expressions
antlrcpp::Any NemraTreeCreator::visitEMulDiv(NemraParser::EMulDivContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEAddSub(NemraParser::EAddSubContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEBitShift(NemraParser::EBitShiftContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEComp(NemraParser::ECompContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEBitAnd(NemraParser::EBitAndContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEBitXor(NemraParser::EBitXorContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEBitOr(NemraParser::EBitOrContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEAnd(NemraParser::EAndContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEOr(NemraParser::EOrContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEOptional(NemraParser::EOptionalContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitETernary(NemraParser::ETernaryContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitERange(NemraParser::ERangeContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEUnary(NemraParser::EUnaryContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEUnaryPost(NemraParser::EUnaryPostContext*) { return antlrcpp::Any(); }

// [SECTION] Type tests, references and keyword literals
// A call or index and an integer literal are their child's node.
antlrcpp::Any NemraTreeCreator::visitEFuncCall(NemraParser::EFuncCallContext* context) {
  return Visit(context->functioncallOrIndex());
}
antlrcpp::Any NemraTreeCreator::visitEInt(NemraParser::EIntContext* context) { return Visit(context->t_int()); }
antlrcpp::Any NemraTreeCreator::visitEIs(NemraParser::EIsContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEAs(NemraParser::EAsContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitERefFuncCall(NemraParser::ERefFuncCallContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitETrue(NemraParser::ETrueContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEFalse(NemraParser::EFalseContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitENull(NemraParser::ENullContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEDouble(NemraParser::EDoubleContext*) { return antlrcpp::Any(); }

// [SECTION] Function literals, object creation and verbatim strings
antlrcpp::Any NemraTreeCreator::visitEFuncDef(NemraParser::EFuncDefContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitENew(NemraParser::ENewContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEInterpolatedVString(NemraParser::EInterpolatedVStringContext*) { return antlrcpp::Any(); }
