// The list sources of the developer window's pages: the Lua error list, a
// plain list of game objects with one marked row, the searchable object
// lists (matches highlighted, state icons for conditions and values) and
// the sound manager's items, bus graphs and mixers. Row texts are built
// here as std::string, so no field width bounds them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "ui/widgets/DataProvider.h"

class TextBox;
class TSoundFFMPEG;
namespace soundengine {
class AudioBus;
class AudioMixer;
}  // namespace soundengine

using TObjRefListener = std::function<void(TCorObjRef)>;
// Calls each listener, in order, with a copy of the reference.
void InvokeObjRefCallbacks(const std::vector<TObjRefListener>& listeners, TCorObjRef reference);

// Where a row's search text occurs in its UTF-8 name: bytes [start, end).
struct TSearchMatch {
  uint64_t start = 0;
  uint64_t end = 0;
};
// Every occurrence of the search text in the name, compared byte for byte,
// left to right, each search starting one byte after the previous start
// (so occurrences may overlap). None for an empty search text.
std::vector<TSearchMatch> FindSearchMatches(const std::string& name, const std::string& search);
// Whether the name contains the search text, ignoring ASCII case; an empty
// search text is in every name.
bool ContainsNoCase(const std::string& name, const std::string& search);

// One piece of a highlighted row: a byte range and whether it is a match.
struct TRowPiece {
  uint64_t start = 0;
  uint64_t end = 0;
  bool match = false;
};
// The name cut into plain and highlighted pieces; an overlapping match is
// drawn from the previous match's end, so no piece runs backwards.
std::vector<TRowPiece> SplitByMatches(const std::string& name, const std::vector<TSearchMatch>& matches);

// The number a Values row shows at its right end: the integer value and,
// when the float's fraction is above 0.01, two truncated decimals.
std::string ValueRowNumber(int32_t valueInt, float valueFloat);
// What a Values row shows: its text, "R" for a random value, or the number.
std::string ValueRowText(const TCorObjRef& value);

// A picture of the skin's "png/" folder at the left of a row (24 pixels of
// padding made room for it).
void DrawRowIcon(const std::string& picture, const TRectF& rect, CssSkinnedObject* face);

// The Lua error list's messages.
class ExceptionsProvider : public DataProvider {
 public:
  ExceptionsProvider() { SetEditable(false); }
  uint64_t GetCount() override;
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  // The first selected index, when there is one.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;

  std::vector<std::function<void(int)>> IndexListeners;
};

// Game objects by name, with "play.png" before the marked row.
class CorObjProvider : public DataProvider {
 public:
  CorObjProvider() { SetEditable(false); }
  uint64_t GetCount() override { return Objects.size(); }
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  void DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* itemStyle, TListRowState state) override;
  void OnSelectionChanged(const std::vector<uint64_t>&) override {}

  int32_t MarkedIndex = -1;
  std::vector<TCorObjRef> Objects;
};

// The objects of a list that contain a search text, the matches
// highlighted; conditions get their state icon, values their number.
class SearchableCorObjProvider : public DataProvider {
 public:
  SearchableCorObjProvider() { SetEditable(false); }
  uint64_t GetCount() override { return Objects.size(); }
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  void DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* itemStyle, TListRowState state) override;
  // Exactly one selected row announces its object, anything else an empty
  // reference.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;
  void DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state, int textX,
                int textY, TextCacheSlot* cache) override;
  bool HasCustomDraw() override { return true; }

  // Rebuilds Objects and Matches from the list and the box's text (all of
  // them without a box).
  void SetFilter(const std::vector<TCorObjRef>& objects, TextBox* search);
  void SetFilterText(const std::vector<TCorObjRef>& objects, const std::string& search);
  // The single selected row's object, or an empty reference.
  TCorObjRef GetSelectedObject() const;

  std::vector<TObjRefListener> ObjectListeners;
  int32_t MarkedIndex = -1;
  std::vector<TCorObjRef> Objects;
  std::vector<std::vector<TSearchMatch>> Matches;

 private:
  std::string m_text;  // the last GetItemText
};

// --- sound rows ---

// Bus and mixer trees flattened depth first, with a depth per node.
void FlattenBusTree(std::vector<soundengine::AudioBus*>& buses, std::vector<int32_t>& depths,
                    soundengine::AudioBus* bus, int32_t depth);
void FlattenMixerTree(std::vector<soundengine::AudioMixer*>& mixers, std::vector<int32_t>& depths,
                      soundengine::AudioMixer* mixer, int32_t depth);

// What a sound row says.
struct TSoundRowValues {
  std::string file;
  float volume = 0;      // 0 .. 100
  float output = 0;      // volume x mixer gain x fade factor
  float positionS = 0;   // of the first source bus's data, 0 without one
  float lengthS = 0;
  bool loop = false;
  bool through = false;  // the player read its data to the end
  bool fading = false;
  float fadeTarget = 0;
  int32_t fadeElapsedMs = 0;
  int32_t fadeDurationMs = 0;
  float fadeFactor = 1;
};
std::string SoundRowText(const TSoundRowValues& v);
// Three blanks a level before a bus's or mixer's values.
std::string BusRowText(const soundengine::AudioBus& bus, int32_t depth);
std::string MixerRowText(const soundengine::AudioMixer& mixer, int32_t depth);

// The sound manager's items, then the active players' buses, then the
// mixers. Refill takes a snapshot of texts and icons under the manager's
// lock and the players' list lock; between refills nothing of the sound
// system is touched, so a player the audio thread frees meanwhile is never
// read.
class SoundDataProvider : public DataProvider {
 public:
  enum class TRowIcon : int32_t { None, Play, Pause, Stop };

  SoundDataProvider() { SetEditable(false); }
  uint64_t GetCount() override { return m_rows.size(); }
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  void DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* itemStyle, TListRowState state) override;
  void OnSelectionChanged(const std::vector<uint64_t>&) override {}

  // Null empties the list.
  void Refill(TSoundFFMPEG* sound);
  const std::vector<std::string>& Rows() const { return m_rows; }
  const std::vector<TRowIcon>& Icons() const { return m_icons; }

 private:
  std::vector<std::string> m_rows;
  std::vector<TRowIcon> m_icons;
};
