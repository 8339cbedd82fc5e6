// One language version of a text: the element of a text list.
#pragma once

#include "files/TUtf8Buffer.h"

struct TTextEntry {
  TUtf8Buffer text;
  TUtf8Buffer soundFile;
  int languageId = 0;
};

static_assert(sizeof(TTextEntry) == 40);
