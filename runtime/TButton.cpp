// The interface button before buttons exist.

#include "runtime/TButton.h"

void TButton::ShowActiveSprite(bool) {}
