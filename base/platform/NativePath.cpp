// Engine paths to POSIX paths and back, resolving letter case one path
// component at a time with a cache of folder listings.
#include "base/platform/NativePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Mutex.h"

namespace {

// Encodes/decodes UTF-8 locally: the folding must work on raw file names,
// which need not be valid UTF-8 (invalid bytes are kept as they are).
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += (char)cp;
  } else if (cp < 0x800) {
    out += (char)(0xC0 | (cp >> 6));
    out += (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += (char)(0xE0 | (cp >> 12));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  } else {
    out += (char)(0xF0 | (cp >> 18));
    out += (char)(0x80 | ((cp >> 12) & 0x3F));
    out += (char)(0x80 | ((cp >> 6) & 0x3F));
    out += (char)(0x80 | (cp & 0x3F));
  }
}

uint32_t FoldCodePoint(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;  // Latin-1
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A pairs: even upper/odd lower, except the run
    // 0x139..0x148 and 0x179..0x17E where upper case is odd.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Cached resolutions: (folder, folded name) -> the name found on disk.
struct TCaseCache {
  TMutex mutex;
  std::unordered_map<std::string, std::string> names;
};

// Never destroyed: paths may still be resolved while other statics are torn down.
TCaseCache& Cache() {
  static TCaseCache* cache = new TCaseCache;
  return *cache;
}

constexpr size_t kCacheLimit = 8192;

std::string CacheKey(const std::string& folder, const std::string& folded) {
  std::string key = folder;
  key += '\0';
  key += folded;
  return key;
}

// The entry of folder whose name folds to the same text as name; among
// several, the smallest in byte order, so the answer does not depend on the
// order in which the system lists the folder.
bool FindEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
  const std::string folded = FoldNameCase(name);
  const std::string key = CacheKey(folder, folded);
  TCaseCache& cache = Cache();
  std::string cached;
  {
    TMutexLocker lock(cache.mutex);
    auto it = cache.names.find(key);
    if (it != cache.names.end()) cached = it->second;
  }
  if (!cached.empty()) {
    if (Exists(JoinNative(folder, cached))) {
      found = cached;
      return true;
    }
  }
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool have = false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    if (FoldNameCase(std::string(entryName)) != folded) continue;
    if (!have || entryName < found) {
      found.assign(entryName);
      have = true;
    }
  }
  ::closedir(dir);
  if (have) {
    TMutexLocker lock(cache.mutex);
    if (cache.names.size() >= kCacheLimit) cache.names.clear();
    cache.names[key] = found;
  }
  return have;
}

}  // namespace

std::string FoldNameCase(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name.data());
  const unsigned char* end = p + name.size();
  while (p < end) {
    unsigned char lead = *p;
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || end - p <= extra) {
      out += (char)*p++;
      continue;
    }
    uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (!valid) {
      out += (char)*p++;
      continue;
    }
    AppendUtf8(out, FoldCodePoint(cp));
    p += extra + 1;
  }
  return out;
}

std::string ToNativePathText(const std::string& utf8Path) {
  std::string out = utf8Path;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ToNativePathText(const WString& path) {
  return ToNativePathText(WStringToUtf8(path));
}

std::string ToNativePath(const std::string& utf8Path) {
  std::string path = ToNativePathText(utf8Path);
  if (path.empty() || Exists(path)) return path;

  // Walk the components; the first one that exists in no case ends the
  // resolution and the rest is kept as written.
  const bool absolute = path[0] == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.emplace_back(path, start, slash - start);
    start = slash + 1;
  }
  std::string current = absolute ? "/" : "";
  bool resolving = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {
      if (i + 1 == parts.size() && !current.empty() && current.back() != '/') current += '/';
      continue;
    }
    std::string name = part;
    if (resolving && part != "." && part != "..") {
      if (!Exists(JoinNative(current, part))) {
        std::string found;
        if (FindEntryIgnoringCase(current, part, found)) {
          name = found;
        } else {
          resolving = false;
        }
      }
    }
    if (!current.empty() && current.back() != '/') current += '/';
    current += name;
  }
  return current;
}

std::string ToNativePath(const WString& path) {
  return ToNativePath(WStringToUtf8(path));
}

WString FromNativePath(const std::string& nativePath) {
  WString out = Utf8StdStringToWString(nativePath);
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

void ClearNativePathCache() {
  TCaseCache& cache = Cache();
  TMutexLocker lock(cache.mutex);
  cache.names.clear();
}
