// The XML project reader on hostile text. The first input byte picks the
// file kind and the passes (bit 3: the game registry with the whole schema);
// the rest is the XML text. With bit 4 set the rest is instead a recipe for
// a large text, which the nesting scan takes in stretches (below).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "XmlParseOutcome.h"
#include "data/ProjectXmlLoader.h"
#include "files/XmlReading.h"

// The nesting scan searches for the ends of comments and sections with
// strstr, which the address sanitizer follows by measuring the whole rest of
// the text at each call: a grown text of many comments would take hours.
extern "C" const char* __asan_default_options() { return "intercept_strstr=0"; }

namespace {

// Large texts: the recipe is
//   a size byte: the text is 8.5 MiB + size % 8 x 512 KiB long,
//   an arrivals byte: the head scan's parts (low 3 bits: how many; none:
//     no head scan) and where they end (the rest: a shift of each end),
//   then pieces, each a repeat count (two bytes, little-endian, plus one),
//   a length byte and that many bytes.
// The pieces in order, repeated, make the text after an opening "<q b>",
// which the parser refuses at once, so that only the scan reads it all; the
// text is cut at its size, anywhere. The stretched scan, the plain one and
// the head scan of the text while it arrives give one outcome.
constexpr size_t kGrownBase = size_t{17} << 19;
constexpr size_t kGrownStep = size_t{1} << 19;

std::string GrowText(const uint8_t* data, size_t size, size_t length) {
  std::string pieces;
  for (size_t at = 0; at + 3 <= size && pieces.size() < length;) {
    const size_t count = 1 + (data[at] | size_t{data[at + 1]} << 8);
    const size_t n = std::min<size_t>(data[at + 2], size - at - 3);
    const char* piece = reinterpret_cast<const char*>(data + at + 3);
    for (size_t i = 0; i < count && pieces.size() < length; ++i) pieces.append(piece, n);
    at += 3 + n;
  }
  if (pieces.empty()) pieces = "<f/>\n";
  std::string text = "<q b>";
  text.reserve(length + 1);
  text += pieces;
  // Doubling the repeated part keeps it a repetition of the pieces.
  while (text.size() < length) text.append(text, 5, std::min(text.size() - 5, length - text.size()));
  text.resize(length);
  return text;
}

TXmlParseOutcome ParseCopy(const std::string& text, TXmlNestingScan scan, int arrivals, int shift) {
  std::string copy = text;
  TXmlDocument document;
  TXmlParseOutcome outcome;
  TXmlHeadScan head;
  for (int i = 1; i <= arrivals; ++i) {
    const size_t end = copy.size() / static_cast<size_t>(arrivals + 1) * static_cast<size_t>(i) +
                       static_cast<size_t>(shift) * 4099;
    head.Arrived(copy.data(), std::min(end, copy.size()));
  }
  outcome.parsed = ParseXmlInPlace(document, copy.data(), copy.size(), &outcome.error, &outcome.offset,
                                   arrivals > 0 ? &head : nullptr, scan);
  return outcome;
}

void CheckGrownText(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const std::string text = GrowText(data + 2, size - 2, kGrownBase + kGrownStep * (data[0] % 8));
  const int arrivals = data[1] & 7;
  const int shift = data[1] >> 3;
  const TXmlParseOutcome plain = ParseCopy(text, TXmlNestingScan::Plain, 0, 0);
  const TXmlParseOutcome stretched = ParseCopy(text, TXmlNestingScan::Stretched, 0, 0);
  if (!(stretched == plain)) {
    std::fprintf(stderr, "stretched scan: %d '%s' %ld, plain scan: %d '%s' %ld\n", stretched.parsed,
                 stretched.error.c_str(), stretched.offset, plain.parsed, plain.error.c_str(), plain.offset);
    std::abort();
  }
  if (arrivals == 0) return;
  const TXmlParseOutcome headFirst = ParseCopy(text, TXmlNestingScan::Stretched, arrivals, shift);
  if (!(headFirst == plain)) {
    std::fprintf(stderr, "head scan: %d '%s' %ld, plain scan: %d '%s' %ld\n", headFirst.parsed,
                 headFirst.error.c_str(), headFirst.offset, plain.parsed, plain.error.c_str(), plain.offset);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  if (flags & 16) {
    CheckGrownText(data + 1, size - 1);
    return 0;
  }
  const bool savegame = flags & 1;
  const int root = savegame ? 33 : 100;
  constexpr TProjectTextForm kPlain = TProjectTextForm::Plain;
  std::unique_ptr<TCorvantine> owned = MakeFuzzRegistry(flags & 8);
  TCorvantine& registry = *owned;
  if (flags & 2) {
    LoadProjectXmlBytes(registry, data + 1, size - 1, kPlain, WString(), savegame, root, TLoadPass::First, nullptr);
    LoadProjectXmlBytes(registry, nullptr, 0, kPlain, WString(), savegame, root, TLoadPass::Rest, nullptr);
  } else {
    LoadProjectXmlBytes(registry, data + 1, size - 1, kPlain, WString(), savegame, root, TLoadPass::All, nullptr);
  }
  registry.SetupParents();
  registry.SortLinks();
  return 0;
}
