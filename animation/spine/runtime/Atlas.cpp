// The text atlas reader. A page starts with its picture's name after a
// blank line (or at the start); its properties follow, then its regions:
// a region's name on a line of its own, its properties on indented lines
// ("key: value, value"). Numbers are checked; a text that breaks the form
// leaves an empty atlas with the reason.
#include "animation/spine/runtime/Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace spine {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so lines ending in "\r\n" read like
// those ending in "\n". A line made only of these comes back empty, which Parse takes as a blank
// line.
std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

// The comma-separated values after "key:".
std::vector<std::string> Values(const std::string& text) {
  // There is at least one value, if only an empty one, so Parse can read values[0] without a
  // check. "2, 4" gives "2" and "4"; "2," gives "2" and an empty string.
  std::vector<std::string> values;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    values.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12px" leaves end on the 'p' and is
  // refused. On overflow it returns the limit of long, which the range test refuses too, so the
  // cast below fits a 32-bit int.
  if (*end != '\0' || parsed < -1000000000L || parsed > 1000000000L) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Too few values fail, extra ones are ignored. On failure out may already hold the numbers before
// the bad one.
bool ParseInts(const std::vector<std::string>& values, size_t count, int* out) {
  if (values.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!ParseInt(values[i], out[i])) return false;
  }
  return true;
}

AtlasFormat FormatOf(const std::string& name) {
  static const char* const kNames[] = {"Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888",
                                       "RGBA8888"};
  // The index is cast straight to the enum, so the names must keep the order of AtlasFormat:
  // "RGB565" is found at 3, the value of AtlasFormat::RGB565. An unknown name falls through to
  // RGBA8888.
  for (int i = 0; i < 7; ++i) {
    if (name == kNames[i]) return static_cast<AtlasFormat>(i);
  }
  return AtlasFormat::RGBA8888;
}

AtlasFilter FilterOf(const std::string& name) {
  static const char* const kNames[] = {"Nearest", "Linear", "MipMap", "MipMapNearestNearest", "MipMapLinearNearest",
                                       "MipMapNearestLinear", "MipMapLinearLinear"};
  // As with the formats, the names must keep the order of AtlasFilter; an unknown name gives
  // Nearest.
  for (int i = 0; i < 7; ++i) {
    if (name == kNames[i]) return static_cast<AtlasFilter>(i);
  }
  return AtlasFilter::Nearest;
}

// These keys count as page properties even without indentation. Any other unindented line below
// the page's name starts a region, so a key missing here would be read as a region name.
bool IsPageKey(const std::string& key) {
  return key == "size" || key == "format" || key == "filter" || key == "repeat" || key == "pma";
}

}  // namespace

Atlas::Atlas(const char* text, size_t length, const std::string& folder) : m_folder(folder) {
  // The text ends at its first zero byte (a container entry carries one).
  if (text == nullptr) length = 0;
  if (text != nullptr) length = static_cast<size_t>(std::find(text, text + length, '\0') - text);
  if (!Parse(text != nullptr ? text : "", length)) {
    // Regions hold raw pointers into the pages, so both lists are dropped together.
    m_regions.clear();
    m_pages.clear();
    // IsValid only tests whether m_error is empty, so a failure must leave some text there.
    if (m_error.empty()) m_error = "the atlas could not be read";
  }
}

AtlasRegion* Atlas::FindRegion(const std::string& name) const {
  for (const std::unique_ptr<AtlasRegion>& region : m_regions) {
    if (region->name == name) return region.get();
  }
  return nullptr;
}

bool Atlas::Parse(const char* text, size_t length) {
  AtlasPage* page = nullptr;
  AtlasRegion* region = nullptr;
  // These two flags tell a size that was given from the default of 0; they are reset for each new
  // region.
  bool regionSized = false;
  bool regionOriginal = false;
  // Texture coordinates of the region before it, once its lines are read.
  auto finishRegion = [&]() -> bool {
    if (region == nullptr) return true;
    if (region->width < 0 || region->height < 0) {
      m_error = "atlas region " + region->name + " has a negative size";
      return false;
    }
    if (!regionSized) {
      m_error = "atlas region " + region->name + " has no size";
      return false;
    }
    // Without "orig" or "offsets" the picture counts as untrimmed, so its original size is its
    // stored size.
    if (!regionOriginal) {
      region->originalWidth = region->width;
      region->originalHeight = region->height;
    }
    // The page size is a divisor below. A size of 0 gets past the "size" line, so it is caught
    // here once a region needs it.
    if (page->width <= 0 || page->height <= 0) {
      m_error = "atlas page " + page->name + " has no size";
      return false;
    }
    const float pageWidth = static_cast<float>(page->width);
    const float pageHeight = static_cast<float>(page->height);
    const bool turned = region->degrees == 90;
    region->u = static_cast<float>(region->x) / pageWidth;
    region->v = static_cast<float>(region->y) / pageHeight;
    // A turned region swaps its extents on the page. With x 10, width 30, height 50 and a page 100
    // wide, u is 0.1 and u2 is (10 + 50) / 100 = 0.6. This waits until the region's lines are all
    // read, so "rotate" may come before or after the size.
    region->u2 = static_cast<float>(region->x + (turned ? region->height : region->width)) / pageWidth;
    region->v2 = static_cast<float>(region->y + (turned ? region->width : region->height)) / pageHeight;
    // Cleared so that a second call, at a blank line or at the end of the text, does nothing.
    region = nullptr;
    return true;
  };

  size_t at = 0;
  // at may equal length: text ending in a newline gives one last empty line, which finishes the
  // open region and leaves the loop. Empty text takes the same way and yields a valid atlas
  // without pages.
  while (at <= length) {
    size_t end = at;
    while (end < length && text[end] != '\n') ++end;
    const std::string raw(text + at, end - at);
    at = end + 1;
    const std::string line = Trim(raw);
    if (line.empty()) {
      if (!finishRegion()) return false;
      // The next line that is not blank will name a new page; further blank lines change nothing.
      page = nullptr;
      if (end >= length) break;
      continue;
    }
    // raw has at least one character here, since its trimmed form is not empty.
    const bool indented = raw[0] == ' ' || raw[0] == '\t';
    const size_t colon = line.find(':');
    if (page == nullptr) {
      m_pages.push_back(std::make_unique<AtlasPage>());
      page = m_pages.back().get();
      page->name = line;
      continue;
    }
    const std::string key = colon == std::string::npos ? std::string() : Trim(line.substr(0, colon));
    // Before the first region, an indented "key: value" line belongs to the page whatever its key.
    // Once a region is open, only indented lines with a colon are properties, so an unindented
    // "size: 2, 2" would then start a region of that name.
    const bool pageProperty = region == nullptr && colon != std::string::npos && (indented || IsPageKey(key));
    const bool regionProperty = region != nullptr && colon != std::string::npos && indented;
    if (!pageProperty && !regionProperty) {
      if (!finishRegion()) return false;
      m_regions.push_back(std::make_unique<AtlasRegion>());
      region = m_regions.back().get();
      region->page = page;
      region->name = line;
      regionSized = false;
      regionOriginal = false;
      continue;
    }
    const std::vector<std::string> values = Values(line.substr(colon + 1));
    int numbers[4] = {0, 0, 0, 0};
    bool ok = true;
    if (pageProperty) {
      if (key == "size") {
        ok = ParseInts(values, 2, numbers) && numbers[0] >= 0 && numbers[1] >= 0;
        page->width = numbers[0];
        page->height = numbers[1];
      } else if (key == "format") {
        page->format = FormatOf(values[0]);
      } else if (key == "filter") {
        page->minFilter = FilterOf(values[0]);
        // A single filter name serves for both minifying and magnifying.
        page->magFilter = FilterOf(values.size() > 1 ? values[1] : values[0]);
      } else if (key == "repeat") {
        const std::string& repeat = values[0];
        // The letters are searched for one by one: "xy" repeats both ways, "x" only across, and
        // "none" has neither letter, so both sides clamp.
        page->uWrap = repeat.find('x') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
        page->vWrap = repeat.find('y') != std::string::npos ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
      }
    } else if (key == "rotate") {
      if (values[0] == "true") {
        region->degrees = 90;
      } else if (values[0] == "false") {
        region->degrees = 0;
      } else {
        // Angles other than 0 and 90 are refused, because the texture coordinates are worked out
        // for these two alone.
        ok = ParseInt(values[0], region->degrees) && (region->degrees == 0 || region->degrees == 90);
      }
    } else if (key == "xy") {
      ok = ParseInts(values, 2, numbers);
      region->x = numbers[0];
      region->y = numbers[1];
    } else if (key == "size") {
      ok = ParseInts(values, 2, numbers);
      region->width = numbers[0];
      region->height = numbers[1];
      regionSized = true;
    } else if (key == "bounds") {
      ok = ParseInts(values, 4, numbers);
      region->x = numbers[0];
      region->y = numbers[1];
      region->width = numbers[2];
      region->height = numbers[3];
      regionSized = true;
    } else if (key == "orig") {
      ok = ParseInts(values, 2, numbers);
      region->originalWidth = numbers[0];
      region->originalHeight = numbers[1];
      regionOriginal = true;
    } else if (key == "offset") {
      ok = ParseInts(values, 2, numbers);
      region->offsetX = static_cast<float>(numbers[0]);
      region->offsetY = static_cast<float>(numbers[1]);
    } else if (key == "offsets") {
      ok = ParseInts(values, 4, numbers);
      region->offsetX = static_cast<float>(numbers[0]);
      region->offsetY = static_cast<float>(numbers[1]);
      region->originalWidth = numbers[2];
      region->originalHeight = numbers[3];
      regionOriginal = true;
    } else if (key == "split" || key == "pad") {
      ok = ParseInts(values, 4, numbers);
      (key == "split" ? region->splits : region->pads).assign(numbers, numbers + 4);
    } else if (key == "index") {
      ok = ParseInt(values[0], region->index);
    }
    // Unknown keys leave ok true and are passed over. Fields may already have been set from a bad
    // line, but the constructor drops everything when Parse fails.
    if (!ok) {
      m_error = "bad atlas line: " + line;
      return false;
    }
  }
  // Finishes a last region that no blank line followed.
  return finishRegion();
}

}  // namespace spine
