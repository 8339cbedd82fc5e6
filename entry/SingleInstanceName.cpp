// Composes the single-instance name from the user and the executable path.
#include "entry/SingleInstanceName.h"

#include <unistd.h>


WString MakeSingleInstanceName(const WString& userName, const WString& executablePath) {
  // Collapse runs of separators ("//" or "\\") to one, as the normaliser does.
  WString collapsed;
  for (size_t i = 0; i < executablePath.size(); ++i) {
    char16_t c = executablePath[i];
    bool separator = c == u'/' || c == u'\\';
    if (separator && i > 0 && (executablePath[i - 1] == u'/' || executablePath[i - 1] == u'\\')) continue;
    collapsed.push_back(separator || c == u':' ? u'-' : c);
  }
  // The name becomes a file name of the lock folder: no separator may stay.
  WString user = userName;
  for (char16_t& c : user) {
    if (c == u'/' || c == u'\\') c = u'-';
  }
  return FormatWString(u"Corvantine Player-%s-%s", user, collapsed);
}

WString GetExecutablePathOr(const char* argv0) {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) {
    buffer[length] = 0;
    return MakeWideString(buffer);
  }
  return MakeWideString(argv0 ? argv0 : "");
}
