// Level 2 of the MIR layer's generator (placeholder while the passes land).
#include "nemra/mir/MirIr.h"

namespace mir {

void OptimizeFunction(TFuncIr&) {}

}  // namespace mir
