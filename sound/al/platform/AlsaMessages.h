// ALSA's own messages, which libasound writes to standard error by itself
// (a machine without a sound card gets a screenful of "ALSA lib ..." lines
// at every device open), go to the log at trace level instead. SDL reaches
// libasound at run time; this reaches the same library the same way, and
// does nothing where it is not installed.
#pragma once

// Installs the handler once per process; later calls do nothing. Call it
// before SDL's audio starts.
void RouteAlsaMessagesToLog();
