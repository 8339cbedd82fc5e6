// Parsing XML with RapidXML without exceptions, the nesting limit (a scan of
// the text, in stretches on helper threads for a large one, begun while the
// text is still being read), loading XML files, and the shared text
// conventions.
// [SECTION] Text conventions     [SECTION] The nesting scan's steps
// [SECTION] Stretches and helpers [SECTION] The head scan
// [SECTION] Parsing and files
#include "files/XmlReading.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/File.h"
#include "base/Log.h"
#include "base/Mutex.h"
#include "base/Paths.h"
#include "base/Thread.h"
#include "base/platform/NativePath.h"
#include "files/ByteSource.h"

// [SECTION] Text conventions

int ParseDecimalInt(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text;
  while (*end) ++end;
  return ParseDecimalInt(text, end);
}

void ToForwardSlashes(char* text) {
  if (text == nullptr) return;
  for (; *text; ++text) {
    if (*text == '\\') *text = '/';
  }
}

namespace {


// The parser's character classes (space, element name, attribute name), as
// one table of flag bits.
constexpr uint8_t kSpace = 1;
constexpr uint8_t kNodeName = 2;
constexpr uint8_t kAttributeName = 4;

constexpr bool IsXmlSpaceChar(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

struct TCharClasses {
  uint8_t flags[256] = {};
  constexpr TCharClasses() {
    for (int i = 0; i < 256; ++i) {
      const char c = static_cast<char>(i);
      uint8_t f = 0;
      if (IsXmlSpaceChar(c)) f |= kSpace;
      if (c != 0 && !IsXmlSpaceChar(c) && c != '/' && c != '>' && c != '?') f |= kNodeName;
      if (c != 0 && !IsXmlSpaceChar(c) && c != '/' && c != '<' && c != '>' && c != '=' && c != '?' && c != '!') {
        f |= kAttributeName;
      }
      flags[i] = f;
    }
  }
};
constexpr TCharClasses kCharClasses;

bool Is(char c, uint8_t flag) { return (kCharClasses.flags[static_cast<unsigned char>(c)] & flag) != 0; }

// A byte that ends a name: a node name ends at a zero, blank, '/', '>' or
// '?', an attribute name also at '<', '=' or '!'. Zero, the blanks and the
// other control characters (all bytes up to ' ') count; the caller steps
// over the control characters that are not blanks one by one.
template <bool kAttribute>
bool IsNameStop(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u <= ' ' || c == '/') return true;
  if (kAttribute) return (u & 0xFC) == 0x3C || c == '!';  // '<', '=', '>' and '?' are 0x3C..0x3F
  return c == '>' || c == '?';
}

#if defined(__SSE2__)
// The first byte from p that ends a name, sixteen bytes compared at a time.
// No load reaches past `end`, the end of what the scan may read (a zero
// before it ends every name); the last bytes before it are taken one by one.
template <bool kAttribute>
const char* FirstNameStop(const char* p, const char* end) {
  auto stops = [](__m128i v) {
    __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('/')));
    if (kAttribute) {
      m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFC))),
                                         _mm_set1_epi8(0x3C)));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('!')));
    } else {
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
    }
    return static_cast<uint32_t>(_mm_movemask_epi8(m));
  };
  for (; end - p >= 16; p += 16) {
    const uint32_t mask = stops(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
  while (p < end && !IsNameStop<kAttribute>(*p)) ++p;
  assert(p < end && "a zero before the end stops every name");
  return p;
}

template <bool kAttribute>
const char* SkipName(const char* p, const char* end) {
  const uint8_t flag = kAttribute ? kAttributeName : kNodeName;
  for (;;) {
    p = FirstNameStop<kAttribute>(p, end);
    if (!Is(*p, flag)) return p;
    ++p;  // a control character that is not a blank
  }
}
#else
template <bool kAttribute>
const char* SkipName(const char* p, const char*) {
  const uint8_t flag = kAttribute ? kAttributeName : kNodeName;
  while (Is(*p, flag)) ++p;
  return p;
}
#endif

// The first c or zero from p: the runs between tags and in quoted values are
// a few bytes long.
const char* SkipTo(const char* p, char c) {
  while (*p != c && *p) ++p;
  return p;
}

// RapidXML descends once per nesting level, so a file of a few hundred
// thousand nested elements would exhaust the stack. The formats nest a
// handful of levels; this scan measures the depth without parsing, in one
// pass that ends at the first zero, as the parser does.

// [SECTION] The nesting scan's steps

enum class TScanStep { Other, Opens, Closes, End };

// One step of the scan from p, a '<' of the text: what the markup there does
// to the depth, and where the scan goes on (End: the scan stops there, as
// the text ends or its markup is not closed, which the parser reports).
// `end` is the end of what the scan may read; a zero lies before it.
const char* ScanStep(const char* p, const char* end, TScanStep& step) {
  step = TScanStep::Other;
  if (p[1] == '!' && std::strncmp(p, "<!--", 4) == 0) {
    const char* end = std::strstr(p + 4, "-->");
    if (!end) step = TScanStep::End;
    return end ? end + 3 : p;
  }
  if (p[1] == '!' && std::strncmp(p, "<![CDATA[", 9) == 0) {
    const char* end = std::strstr(p + 9, "]]>");
    if (!end) step = TScanStep::End;
    return end ? end + 3 : p;
  }
  if (p[1] == '!' || p[1] == '?' || p[1] == '/') {
    const char* end = std::strchr(p + 2, '>');
    step = !end ? TScanStep::End : p[1] == '/' ? TScanStep::Closes : TScanStep::Other;
    return end ? end + 1 : p;
  }
  // A start tag, taken apart as the parser does: the name (which may hold
  // quotes and '='), then name="value" pairs, where only the value's quotes
  // may hide '>' and "/>". Anything else the parser refuses at that point,
  // so the tag counts as a level and the scan goes on after it.
  ++p;
  p = SkipName<false>(p, end);
  for (;;) {
    while (Is(*p, kSpace)) ++p;
    if (!Is(*p, kAttributeName)) break;
    p = SkipName<true>(p, end);
    while (Is(*p, kSpace)) ++p;
    if (*p != '=') break;
    ++p;
    while (Is(*p, kSpace)) ++p;
    if (*p != '"' && *p != '\'') break;
    const char quote = *p++;
    p = SkipTo(p, quote);
    if (*p) ++p;
  }
  if (p[0] == '/' && p[1] == '>') return p + 2;
  step = TScanStep::Opens;
  return *p == '>' ? p + 1 : p;
}

// [SECTION] Stretches and helpers

// The scan of a stretch of the text, from a '<' at `from` to the first '<'
// at or after `to` (or to the scan's end), without a limit: its depth at
// every point, for every depth it may start at, follows from the counts
// below (the depth falls to zero at most, so a stretch that starts deeper
// ends deeper by the same, or at the depth it reaches from zero).
struct alignas(64) TStretch {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* stop = nullptr;  // the '<' where it stopped; null: the scan ended
  int64_t net = 0;             // opened minus closed levels, not held at zero
  int64_t lowest = 0;          // the lowest of net on the way (0 or below)
  int64_t highestNet = INT64_MIN;    // the highest net just after an opening
  int64_t highestFromZero = INT64_MIN;  // the same for the depth started at zero
  // Where the last step began and the counts before it: a scan that ended
  // at a zero put into a text still being read goes on from there.
  const char* lastStep = nullptr;
  int64_t before[4] = {0, 0, INT64_MIN, INT64_MIN};
  // The end of what the scan may read: the text's zero and the byte after
  // it, or for a part of a text still being read, the bytes that arrived.
  const char* end = nullptr;

  void Scan() { ScanFrom(from); }
  // After a scan that ended: the last step again, over the text as it is now.
  void Resume() {
    net = before[0];
    lowest = before[1];
    highestNet = before[2];
    highestFromZero = before[3];
    ScanFrom(lastStep);
  }

  // The counts are kept in locals while scanning: the text's bytes may alias
  // them, and stretches scanned on other threads lie next to this one.
  void ScanFrom(const char* p) {
    int64_t n = net;
    int64_t low = lowest;
    int64_t high = highestNet;
    int64_t highFromZero = highestFromZero;
    const char* last = p;
    int64_t n0 = n, low0 = low, high0 = high, highFromZero0 = highFromZero;
    stop = nullptr;
    for (;;) {
      if (p >= to) {
        stop = p;
        break;
      }
      last = p;
      n0 = n;
      low0 = low;
      high0 = high;
      highFromZero0 = highFromZero;
      TScanStep step;
      p = ScanStep(p, end, step);
      if (step == TScanStep::End) break;
      if (step == TScanStep::Opens) {
        ++n;
        high = std::max(high, n);
        highFromZero = std::max(highFromZero, n - low);
      } else if (step == TScanStep::Closes) {
        --n;
        low = std::min(low, n);
      }
      p = SkipTo(p, '<');
      if (!*p) break;
    }
    net = n;
    lowest = low;
    highestNet = high;
    highestFromZero = highFromZero;
    lastStep = last;
    before[0] = n0;
    before[1] = low0;
    before[2] = high0;
    before[3] = highFromZero0;
  }
  // Started at `depth`: whether some opening passes the limit, and the
  // depth at the stop.
  bool Exceeds(int64_t depth, int limit) const {
    return std::max(depth + highestNet, highestFromZero) > limit;
  }
  int64_t DepthAtStop(int64_t depth) const { return std::max(depth + net, net - lowest); }
};


// The plain scan from a '<' at p, started at depth.
bool NestingWithinFrom(const char* p, const char* end, int64_t depth, int limit) {
  for (;;) {
    TScanStep step;
    p = ScanStep(p, end, step);
    if (step == TScanStep::End) return true;
    if (step == TScanStep::Opens && ++depth > limit) return false;
    if (step == TScanStep::Closes && depth > 0) --depth;
    p = SkipTo(p, '<');
    if (!*p) return true;
  }
}

// A few threads kept for the whole run that help a caller with one job at a
// time (the nesting scan's stretches): the caller runs the job itself and
// wakes the helpers to run it beside it; the job hands out its own work, so
// a helper that wakes late finds little or nothing left. A helper that wakes
// after the caller closed the job leaves it alone. Jobs of a second caller
// while one runs go without helpers.
class TScanCrew {
 public:
  static constexpr int kHelpers = 5;

  TScanCrew() {
    for (THelper& helper : m_helpers) {
      helper.crew = this;
      if (helper.Run("XmlNestingScan")) ++m_running;
    }
  }
  ~TScanCrew() {
    m_stopping.store(true, std::memory_order_release);
    for (int i = 0; i < kHelpers; ++i) m_start.Post();
    for (THelper& helper : m_helpers) helper.Wait();
  }
  TScanCrew(const TScanCrew&) = delete;
  TScanCrew& operator=(const TScanCrew&) = delete;

  // Runs job on this thread and on up to `helpers` helpers; returns when
  // every run of it has returned.
  void Run(const std::function<void()>& job, int helpers) {
    if (helpers <= 0 || !Open(job)) {
      job();
      return;
    }
    Wake(helpers);
    Close();
  }

  // The same in three calls, so that the caller can do other work while the
  // helpers run the job: Open (false when another caller's job is open or
  // there are no helpers), Wake (as often as there is new work for the job
  // to hand out), Close (runs the job on this thread, then waits for every
  // helper's run of it).
  bool Open(const std::function<void()>& job) {
    if (m_running <= 0 || m_inUse.exchange(true, std::memory_order_acquire)) return false;
    m_job = &job;
    m_state.store(kOpen, std::memory_order_release);
    return true;
  }
  void Wake(int helpers) {
    helpers = std::min(helpers, m_running);
    for (int i = 0; i < helpers; ++i) m_start.Post();
  }
  void Close() {
    (*m_job)();
    const uint32_t entered = m_state.fetch_and(~kOpen, std::memory_order_acq_rel) & ~kOpen;
    for (uint32_t i = 0; i < entered; ++i) m_done.Wait();
    m_state.store(0, std::memory_order_relaxed);
    m_job = nullptr;
    m_inUse.store(false, std::memory_order_release);
  }

 private:
  static constexpr uint32_t kOpen = 0x80000000u;  // with the count of helpers that entered

  struct THelper : wxThread {
    TScanCrew* crew = nullptr;
    void* Entry() override {
      crew->Help();
      return nullptr;
    }
  };

  void Help() {
    for (;;) {
      m_start.Wait();
      if (m_stopping.load(std::memory_order_acquire)) return;
      uint32_t state = m_state.load(std::memory_order_acquire);
      while ((state & kOpen) != 0 &&
             !m_state.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      }
      if ((state & kOpen) == 0) continue;  // a wake-up of a job already closed
      (*m_job)();
      m_done.Post();
    }
  }

  THelper m_helpers[kHelpers];
  int m_running = 0;
  TSemaphore m_start;
  TSemaphore m_done;
  std::atomic<uint32_t> m_state{0};
  std::atomic<bool> m_inUse{false};
  std::atomic<bool> m_stopping{false};
  const std::function<void()>* m_job = nullptr;
};

TScanCrew& ScanCrew() {
  static TScanCrew crew;
  return crew;
}

// A large text is scanned in stretches, which the loading thread and the
// scan crew take one after another as each finishes one, so that the
// loading thread, which goes on only when all are scanned, waits at most for
// the last stretch a helper took. A stretch starts where the scan from an
// arbitrary point of the text first meets a '<' after a few steps: the scan
// from the start, once it passes the same '<', takes the same steps from
// there (a step depends on the text from its '<' only). Where the scan
// before a stretch does not meet its start, the rest is scanned plainly from
// where it stopped, so the outcome is always the plain scan's.
constexpr size_t kStretchBytes = size_t{1} << 19;
constexpr size_t kMinStretchedText = size_t{8} << 20;
constexpr int kMaxStretches = 64;
constexpr int kStepsToMeet = 16;

// A few steps from an arbitrary point to a '<' where the scans meet (or to
// a zero).
const char* StretchStart(const char* at, const char* end) {
  const char* q = SkipTo(at, '<');
  for (int n = 0; n < kStepsToMeet && *q; ++n) {
    TScanStep step;
    q = ScanStep(q, end, step);
    if (step == TScanStep::End) break;
    q = SkipTo(q, '<');
  }
  return q;
}

// The outcome of the stretches' scans, in order from the text's first '<'.
bool Combine(const TStretch* parts, int count, int limit) {
  int64_t depth = 0;
  for (int i = 0; i < count; ++i) {
    const TStretch& part = parts[i];
    if (part.Exceeds(depth, limit)) return false;
    if (!part.stop) return true;  // the scan ended in this stretch
    depth = part.DepthAtStop(depth);
    if (i + 1 < count && part.stop == parts[i + 1].from) continue;
    // The scans did not meet: the rest plainly, from where this one stopped.
    return NestingWithinFrom(part.stop, part.end, depth, limit);
  }
  return true;
}

// length: the bytes of the text before the zero at text[length] (the scan
// ends at an earlier zero all the same).
bool PlainNestingWithin(const char* text, size_t length, int limit) {
  const char* p = SkipTo(text, '<');
  return !*p || NestingWithinFrom(p, text + length + 1, 0, limit);
}

// The same, in stretches once the text is large.
bool NestingWithin(const char* text, size_t length, int limit) {
  const char* p = SkipTo(text, '<');
  if (!*p) return true;
  const char* end = text + length + 1;
  length -= static_cast<size_t>(p - text);
  if (length < kMinStretchedText) return NestingWithinFrom(p, end, 0, limit);
  // A multiple of four: the quarters of the text begin stretches.
  const int stretches = static_cast<int>(std::min<size_t>(kMaxStretches, length / kStretchBytes)) & ~3;
  TStretch parts[kMaxStretches];
  int count = 0;
  parts[count++].from = p;
  for (int i = 1; i < stretches; ++i) {
    const char* q = StretchStart(p + length / stretches * i, end);
    if (!*q || q <= parts[count - 1].from) break;
    parts[count++].from = q;
  }
  for (int i = 0; i < count; ++i) {
    parts[i].to = i + 1 < count ? parts[i + 1].from : end;
    parts[i].end = end;
  }
  std::atomic<int> nextPart{0};
  const std::function<void()> scanParts = [&parts, &nextPart, count] {
    for (int i = nextPart.fetch_add(1, std::memory_order_relaxed); i < count;
         i = nextPart.fetch_add(1, std::memory_order_relaxed)) {
      parts[i].Scan();
    }
  };
  // Every stretch has been scanned when Run returns.
  ScanCrew().Run(scanParts, count - 1);
  return Combine(parts, count, limit);
}


// [SECTION] The head scan

// The head scan: the stretches of each part of the text that has arrived are
// scanned by the helpers while the rest is read. A part ends a little before
// the last byte that arrived, where a zero is put in for the time being, so
// no scan goes beyond it (nor do its loads of sixteen bytes reach past the
// bytes that arrived, into bytes still being written); a stretch whose scan
// ran into such a zero
// takes its last step again once the bytes are back. The stretches after the
// last part and those taken again are scanned at the parse, when the whole
// text is there.
constexpr size_t kHeadGuard = 128;            // the zero this far before the last byte that arrived
constexpr size_t kMinHeadPart = size_t{2} << 20;  // the least that a part adds
constexpr int kMaxHeadStretches = 192;
constexpr int kMaxLastStretches = 32;

}  // namespace

struct TXmlHeadScan::TState {
  char* text = nullptr;
  size_t covered = 0;  // the length of the text at the last part
  std::vector<TStretch> parts = std::vector<TStretch>(kMaxHeadStretches + kMaxLastStretches);
  int begun = 0;  // stretches whose start is known; all but the last have their end
  std::atomic<int> published{0};
  std::atomic<int> next{0};
  std::atomic<bool> stopping{false};
  std::vector<std::pair<size_t, char>> zeros;  // where a zero was put in, and the byte there
  std::function<void()> job;
  bool open = false;
  bool failed = false;

  TState() {
    job = [this] {
      for (;;) {
        if (stopping.load(std::memory_order_relaxed)) return;
        int i = next.load(std::memory_order_relaxed);
        if (i >= published.load(std::memory_order_acquire)) return;
        if (next.compare_exchange_weak(i, i + 1, std::memory_order_relaxed)) parts[static_cast<size_t>(i)].Scan();
      }
    };
  }

  // Waits for the scans begun and puts the text's bytes back.
  void Finish() {
    if (open) ScanCrew().Close();
    open = false;
    for (auto it = zeros.rbegin(); it != zeros.rend(); ++it) text[it->first] = it->second;
    zeros.clear();
  }
};

TXmlHeadScan::TXmlHeadScan() = default;

TXmlHeadScan::~TXmlHeadScan() { Stop(); }

void TXmlHeadScan::Arrived(char* text, size_t length) {
  if (m_state && (m_state->failed || m_state->text != text)) {
    Stop();
    return;
  }
  if (length < kMinHeadPart + (m_state ? m_state->covered : 0)) return;
  if (!m_state) {
    m_state = std::make_unique<TState>();
    m_state->text = text;
  }
  TState& state = *m_state;
  const size_t zeroAt = length - kHeadGuard;
  state.zeros.emplace_back(zeroAt, text[zeroAt]);
  text[zeroAt] = 0;
  const char* previousZero = state.covered > 0 ? text + state.covered - kHeadGuard : nullptr;
  state.covered = length;
  if (state.begun == 0) {
    const char* first = SkipTo(text, '<');
    if (!*first) {
      Stop();
      return;
    }
    state.parts[0].from = first;
    state.begun = 1;
  }
  std::vector<TStretch>& parts = state.parts;
  for (;;) {
    if (state.begun >= kMaxHeadStretches) break;
    const char* at = parts[static_cast<size_t>(state.begun - 1)].from + kStretchBytes;
    // A stretch begins after the zero of the last part, which stays until the parse.
    if (previousZero && at <= previousZero) at = previousZero + 1;
    if (at >= text + zeroAt) break;
    const char* q = StretchStart(at, text + length);
    if (!*q || q <= parts[static_cast<size_t>(state.begun - 1)].from) break;
    parts[static_cast<size_t>(state.begun++)].from = q;
  }
  const int published = state.published.load(std::memory_order_relaxed);
  const int ready = state.begun - 1;
  if (ready <= published) return;
  for (int i = published; i < ready; ++i) {
    parts[static_cast<size_t>(i)].to = parts[static_cast<size_t>(i) + 1].from;
    parts[static_cast<size_t>(i)].end = text + length;
  }
  state.published.store(ready, std::memory_order_release);
  if (!state.open) state.open = ScanCrew().Open(state.job);
  if (!state.open) {
    Stop();  // no helpers: the whole text is scanned at the parse
    return;
  }
  ScanCrew().Wake(ready - published);
}

void TXmlHeadScan::Stop() {
  if (!m_state) return;
  m_state->stopping.store(true, std::memory_order_relaxed);
  m_state->Finish();
  m_state->failed = true;
}

namespace {

// The nesting of a text whose head scan ran while it was read: the head's
// scans finished, the rest in stretches and the head's stretches that ended
// (at a zero put in, or at the text's end) again, on the helpers.
bool NestingWithinAfterHead(TXmlHeadScan::TState& state, size_t length, int limit) {
  state.Finish();
  std::vector<TStretch>& parts = state.parts;
  const int head = state.begun - 1;
  int count = state.begun;
  const char* from = parts[static_cast<size_t>(head)].from;
  const char* end = state.text + length;
  if (from < end) {
    const size_t rest = static_cast<size_t>(end - from);
    const int stretches = static_cast<int>(std::clamp<size_t>(rest / kStretchBytes, 1, kMaxLastStretches));
    for (int i = 1; i < stretches; ++i) {
      const char* q = StretchStart(from + rest / static_cast<size_t>(stretches) * static_cast<size_t>(i), end + 1);
      if (!*q || q <= parts[static_cast<size_t>(count - 1)].from) break;
      parts[static_cast<size_t>(count++)].from = q;
    }
  }
  for (int i = head; i < count; ++i) {
    parts[static_cast<size_t>(i)].to = i + 1 < count ? parts[static_cast<size_t>(i) + 1].from : end + 1;
  }
  // The whole text is there now: every stretch, those of the head taken
  // again included, may read to its zero.
  for (int i = 0; i < count; ++i) parts[static_cast<size_t>(i)].end = end + 1;
  std::vector<int> work;
  for (int i = 0; i < head; ++i) {
    if (!parts[static_cast<size_t>(i)].stop) work.push_back(-1 - i);  // taken again
  }
  for (int i = head; i < count; ++i) work.push_back(i);
  std::atomic<size_t> nextWork{0};
  const std::function<void()> scanWork = [&parts, &work, &nextWork] {
    for (size_t w = nextWork.fetch_add(1, std::memory_order_relaxed); w < work.size();
         w = nextWork.fetch_add(1, std::memory_order_relaxed)) {
      const int item = work[w];
      if (item < 0) {
        parts[static_cast<size_t>(-1 - item)].Resume();
      } else {
        parts[static_cast<size_t>(item)].Scan();
      }
    }
  };
  ScanCrew().Run(scanWork, static_cast<int>(work.size()) - 1);
  return Combine(parts.data(), count, limit);
}

}  // namespace

// [SECTION] Parsing and files

bool ParseXmlInPlace(TXmlDocument& document, char* buffer, std::string* errorText, long* errorOffset) {
  if (buffer == nullptr) return false;
  return ParseXmlInPlace(document, buffer, std::strlen(buffer), errorText, errorOffset);
}

bool ParseXmlInPlace(TXmlDocument& document, char* buffer, size_t length, std::string* errorText, long* errorOffset,
                     TXmlHeadScan* head, TXmlNestingScan scan) {
  if (buffer == nullptr) {
    if (head) head->Stop();
    return false;
  }
  TXmlHeadScan::TState* state = head ? head->m_state.get() : nullptr;
  if (state && (state->failed || state->text != buffer || scan == TXmlNestingScan::Plain)) state = nullptr;
  if (head && !state) head->Stop();
  // A length that does not end at a zero is not the text's: measure it (with
  // the head's zeros taken out again).
  if (state && buffer[length] != 0) {
    head->Stop();
    state = nullptr;
  }
  if (buffer[length] != 0) length = std::strlen(buffer);
  const bool within = state                              ? NestingWithinAfterHead(*state, length, kMaxXmlNesting)
                      : scan == TXmlNestingScan::Plain ? PlainNestingWithin(buffer, length, kMaxXmlNesting)
                                                       : NestingWithin(buffer, length, kMaxXmlNesting);
  if (head) head->m_state.reset();
  if (!within) {
    if (errorText) *errorText = "elements nested too deeply";
    if (errorOffset) *errorOffset = -1;
    document.clear();
    return false;
  }
  try {
    document.parse<0>(buffer);
  } catch (const rapidxml::parse_error& e) {
    if (errorText) *errorText = e.what();
    if (errorOffset) *errorOffset = e.where<char>() ? static_cast<long>(e.where<char>() - buffer) : -1;
    document.clear();
    return false;
  } catch (const std::exception& e) {
    if (errorText) *errorText = e.what();
    if (errorOffset) *errorOffset = -1;
    document.clear();
    return false;
  }
  return true;
}

std::unique_ptr<TXmlDocument> LoadXMLDocument(const WString& path) {
  // Through wxFile, so that a file the editor serves reads too.
  const WString shown = ShownPath(path);
  wxFile file;
  if (!file.Open(path, wxFile::read)) {
    // A folder does not open as a file.
    if (DirectoryExists(path)) LOG_ERR(u"Could not read XML file '%s'", shown);
    return nullptr;
  }
  const int64_t size = file.Length();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxXmlTextBytes) {
    LOG_ERR(u"Could not read XML file '%s'", shown);
    return nullptr;
  }
  auto document = std::make_unique<TXmlDocument>();
  char* buffer = nullptr;
  try {
    buffer = document->allocate_string(nullptr, static_cast<size_t>(size) + 1);
  } catch (const std::exception&) {
    buffer = nullptr;
  }
  if (buffer == nullptr) {
    LOG_ERR(u"Could not read XML file '%s'", shown);
    return nullptr;
  }
  const int64_t read = ReadFully([&file](void* out, int64_t count) -> int64_t { return file.Read(out, count); },
                                 reinterpret_cast<uint8_t*>(buffer), size);
  file.Close();
  buffer[read] = 0;
  std::string error;
  long offset = -1;
  if (!ParseXmlInPlace(*document, buffer, static_cast<size_t>(read), &error, &offset)) {
    LOG_ERR(u"Could not parse XML file '%s': %s at offset %lld", shown, MakeWideString(error.c_str()),
            static_cast<long long>(offset));
    return nullptr;
  }
  return document;
}
