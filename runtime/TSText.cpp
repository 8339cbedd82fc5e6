// Timed texts before their timing exists: nothing advances.

#include "runtime/TSText.h"

TSText::~TSText() = default;

void TSText::Update(int) {}
