// The names of the scripts' text start and stop handlers.

#include "scene/TGText.h"

WString g_textStartedHandler;
WString g_textStoppedHandler;
