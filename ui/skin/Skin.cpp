// The one skin pointer and the UI scale read through it.
#include "ui/skin/Skin.h"

Skin* g_skin = nullptr;

float GetUiScale() { return g_skin != nullptr ? g_skin->GetScale() : 1.0f; }
