// The process's private temporary folder on POSIX: made once with mkdtemp
// (mode 0700) under the system's temporary folder, so other users can
// neither read our files nor plant links where we will write.
#pragma once

#include <string>

// The folder's native path ending in '/', or empty when it cannot be made.
// It is made on first use, and again after it was removed.
std::string PrivateTempFolder();
// Creates fileName inside the folder with O_CREAT | O_EXCL (mode 0600); when
// the name is taken, "-1", "-2" ... go before the extension. Returns the
// native path of the new empty file, or empty.
std::string CreateExclusiveTempFile(const std::string& fileName);
// Removes the folder when it is empty; also done at exit.
void RemovePrivateTempFolder();
