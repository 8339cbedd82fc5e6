// The short label that names a dialog part in messages: its position in each
// enclosing dialog ("2.1.") and its text, shortened to 80 characters.
#pragma once

#include "base/WString.h"
#include "data/TCorObjRef.h"

inline constexpr size_t kDialogPartLabelTextLength = 80;

WString DialogPartLabel(const TCorObjRef& dialogPart);
