// Every syntax-tree node class (INode.h and the headers of each family).
#pragma once

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/Definitions.h"
#include "nemra/ast/ExpressionNodes.h"
#include "nemra/ast/INode.h"
#include "nemra/ast/LiteralNodes.h"
#include "nemra/ast/StatementNodes.h"
