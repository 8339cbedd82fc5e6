// The developer window's list sources: object lists with search matches and
// state icons, the Lua error list and the sound manager's snapshot rows.
//
// [SECTION] Search matches and row pieces
// [SECTION] Error and object providers
// [SECTION] Sound rows
#include "devtools/window/DataProviders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "base/CallbackList.h"
#include "base/Geometry.h"
#include "base/Mutex.h"
#include "base/WString.h"
#include "data/schema/ConditionEvaluation.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaTables.h"
#include "devtools/profiler/LuaErrorList.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "render/TRenderer.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/TAudioStreamPlayer.h"
#include "sound/manager/TFFMPEGSoundItem.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "sound/sources/AudioDataSource.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/Skin.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/ListBox.h"

namespace F = SchemaId;
using soundengine::AudioBus;
using soundengine::AudioMixer;

namespace {

constexpr uint32_t kMarkedRowColour = 0x6666FF;
constexpr uint32_t kMatchColour = 0x001EE5;
// Used twice in DrawItem: as the alpha of the marker rectangle and as the share by which the
// match's text colour is blended.
constexpr float kMatchAlpha = 0.5f;
constexpr float kIconPadding = 24;
constexpr float kIconFromLeft = 20;
constexpr uint32_t kIconColour = 0xFFFFFF;

// Formats in UTF-16 first and converts the finished text to UTF-8. Names held as std::string are
// therefore turned into WString by the row builders before they are passed for a %s.
template <class... A>
std::string Utf8Format(const char16_t* format, const A&... args) {
  return WStringToUtf8(FormatWString(format, args...));
}

// The list's left padding makes room for the icons.
void MakeIconRoom(DataProvider& provider) {
  // The overlay draws call this again and again. The left padding is set to a fixed value and not
  // added to, so repeated calls leave it at 24, and a provider without a list is left alone.
  ListBox* list = provider.GetOwner();
  if (list == nullptr) return;
  TSkinEdges padding = list->GetPaddings();
  padding.left = kIconPadding;
  list->SetPaddings(padding);
}

// The face's left and top paddings, 0 without a face.
TPointF IconPlace(const TRectF& rect, CssSkinnedObject* face) {
  // The x is cut to a whole pixel while y keeps its fraction. With rect.x 100.5 and a left padding
  // of 4 the sum is 84.5, so the icon starts at 84.
  const TSkinEdges edges = face != nullptr ? face->GetPaddings() : TSkinEdges();
  return TPointF{float(int(rect.x - kIconFromLeft + edges.left)), rect.y + edges.top};
}

}  // namespace

void InvokeObjRefCallbacks(const std::vector<TObjRefListener>& listeners, TCorObjRef reference) {
  for (const TObjRefListener& listener : listeners) {
    // An empty std::function throws when it is called, so empty entries are passed over and the
    // listeners after them still run.
    if (listener) listener(reference);
  }
}

void DrawRowIcon(const std::string& picture, const TRectF& rect, CssSkinnedObject* face) {
  // Without a current skin there is no picture to draw. Callers rely on this test and don't check
  // g_skin themselves.
  if (g_skin == nullptr) return;
  g_skin->DrawImage("png/" + picture, IconPlace(rect, face), kIconColour);
}

// ---------------------------------------------------------------------------
// [SECTION] Search matches and row pieces
// ---------------------------------------------------------------------------

std::vector<TSearchMatch> FindSearchMatches(const std::string& name, const std::string& search) {
  std::vector<TSearchMatch> matches;
  // std::string::find reports an empty text at every position, which would give a list of
  // zero-length matches. An empty result lets DrawItem take its plain path instead.
  if (search.empty()) return matches;
  // Stepping by one byte and not by the length of the search text is what finds overlapping
  // matches: "ana" in "banana" gives {1, 4} and {3, 6}.
  for (size_t at = name.find(search); at != std::string::npos; at = name.find(search, at + 1)) {
    matches.push_back({at, at + search.size()});
  }
  return matches;
}

bool ContainsNoCase(const std::string& name, const std::string& search) {
  if (search.empty()) return true;
  auto lower = [](std::string s) {
    // std::tolower is undefined for negative values other than EOF, and the bytes of a non-ASCII
    // UTF-8 character are negative where char is signed, hence the cast to unsigned char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(name).find(lower(search)) != std::string::npos;
}

// Expects non-empty matches in ascending order of start, as FindSearchMatches gives them. The
// pieces then cover the name from its first byte to its last without gaps; no matches give one
// plain piece, and an empty name gives none.
std::vector<TRowPiece> SplitByMatches(const std::string& name, const std::vector<TSearchMatch>& matches) {
  std::vector<TRowPiece> pieces;
  const uint64_t size = name.size();
  uint64_t done = 0;
  for (const TSearchMatch& m : matches) {
    // done is the end of what has been cut so far. For "banana" with {1, 4} and {3, 6}, the first
    // match yields plain 0-1 and marked 1-4; the second is moved up to start at 4 and yields
    // marked 4-6. Both bounds are also held to the name's size, so the ranges can be used as
    // pointers into it.
    const uint64_t start = std::min(std::max(m.start, done), size);
    const uint64_t end = std::min(m.end, size);
    if (start > done) pieces.push_back({done, start, false});
    if (end > start) {
      pieces.push_back({start, end, true});
      done = end;
    }
  }
  // The rest behind the last match, or the whole name when nothing matched.
  if (done < size) pieces.push_back({done, size, false});
  return pieces;
}

// The digits before the point, and the sign, come from valueInt alone; valueFloat supplies nothing
// but the decimals. The absolute value of the fraction keeps a negative float from producing
// negative digits.
std::string ValueRowNumber(int32_t valueInt, float valueFloat) {
  std::string text = std::to_string(valueInt);
  double whole = 0;
  const double fraction = std::fabs(std::modf(double(valueFloat), &whole));
  if (fraction > 0.01) {
    text += '.';
    // Each decimal is cut out by itself, without rounding. With valueInt 3 and valueFloat 3.25 the
    // fraction is 0.25: 2.5 becomes 2, and 25 modulo 10 becomes 5, so the text is "3.25".
    text += char('0' + int(fraction * 10) % 10);
    text += char('0' + int(fraction * 100) % 10);
  }
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] Error and object providers
// ---------------------------------------------------------------------------

uint64_t ExceptionsProvider::GetCount() { return LuaErrorList().size(); }

const char* ExceptionsProvider::GetItemText(uint64_t index) {
  const std::vector<TLuaError>& errors = LuaErrorList();
  // The index is checked against the list as it is now, so a row number from before the list
  // became shorter gives an empty text.
  return index < errors.size() ? errors[index].Message.c_str() : "";
}

void ExceptionsProvider::OnSelectionChanged(const std::vector<uint64_t>& selection) {
  // An emptied selection is not announced, so listeners keep whatever index they were told last.
  if (selection.empty()) return;
  InvokeIntCallbacks(IndexListeners, int(selection.front()));
}

const char* CorObjProvider::GetItemText(uint64_t index) {
  return index < Objects.size() ? Objects[index].GetNameBuffer().CStr() : "";
}

void CorObjProvider::DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* itemStyle, TListRowState) {
  MakeIconRoom(*this);
  // The default MarkedIndex of -1 matches no row, so no icon appears until a row is marked.
  if (index == MarkedIndex) DrawRowIcon("play.png", rect, itemStyle);
}

const char* SearchableCorObjProvider::GetItemText(uint64_t index) {
  // The name is copied into m_text so that the returned pointer outlives this call. The next call
  // overwrites it, so a caller that needs two texts at once must copy the first.
  m_text = index < Objects.size() ? std::string(Objects[index].GetNameBuffer().CStr()) : std::string();
  return m_text.c_str();
}

void SearchableCorObjProvider::SetFilter(const std::vector<TCorObjRef>& objects, TextBox* search) {
  // Without a search box the filter text is empty, which ContainsNoCase accepts for every name, so
  // the whole list is shown.
  SetFilterText(objects, search != nullptr ? search->GetText() : std::string());
}

// Objects and Matches are rebuilt side by side: entry i of Matches belongs to entry i of Objects.
// Code that changes one must change the other, because DrawItem reads both with the same row
// index.
void SearchableCorObjProvider::SetFilterText(const std::vector<TCorObjRef>& objects, const std::string& search) {
  if (ListBox* list = GetOwner()) list->InvalidateItem(-1);
  Objects.clear();
  Matches.clear();
  for (const TCorObjRef& object : objects) {
    const std::string name = object.GetNameBuffer().CStr();
    // The filter ignores ASCII case but the matches on the kept row are found byte for byte.
    // Searching "door" keeps "Door 1" with an empty match list, and the row is then drawn without
    // a highlight.
    if (!ContainsNoCase(name, search)) continue;
    Objects.push_back(object);
    Matches.push_back(FindSearchMatches(name, search));
  }
  // Comes after the refill, because GetCount reports the size of Objects and the selection has to
  // be fitted to the new rows, not the old ones.
  if (ListBox* list = GetOwner()) list->TrimSelection();
}

TCorObjRef SearchableCorObjProvider::GetSelectedObject() const {
  ListBox* list = GetOwner();
  if (list == nullptr) return TCorObjRef();
  const int32_t i = list->GetSelection();
  // A selection of -1, or one beyond the filtered rows, ends in an empty reference. The sign is
  // tested before the cast, as a negative number would turn into a huge size_t.
  return i >= 0 && size_t(i) < Objects.size() ? Objects[size_t(i)] : TCorObjRef();
}

void SearchableCorObjProvider::OnSelectionChanged(const std::vector<uint64_t>& selection) {
  // The argument decides just whether exactly one row is selected; the object itself is looked up
  // through the owner list's current selection. The list must therefore have stored its new
  // selection before it calls this.
  InvokeObjRefCallbacks(ObjectListeners, selection.size() == 1 ? GetSelectedObject() : TCorObjRef());
}

void SearchableCorObjProvider::DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle,
                                        TListRowState state, int textX, int textY, TextCacheSlot* cache) {
  // Takes over the whole drawing of a row: the skin behind it, then the name, either in one go or
  // piece by piece with a marker behind each match. textX and textY are where the name starts.
  if (itemStyle == nullptr || index < 0 || size_t(index) >= Objects.size()) return;
  itemStyle->DrawSkin(rect,
                      FlagIf(HasFlag(state, TListRowState::Hovered), TSkinState::Hovered) |
                          FlagIf(HasFlag(state, TListRowState::Selected), TSkinState::Pressed),
                      index);
  TFreetypeFont* font = itemStyle->GetFont();
  if (font == nullptr) return;
  // The font object belongs to the style and its colour outlives this call. The old colour is kept
  // here and put back on the last line, so an early return added in between must restore it too.
  const int kept = font->GetTextColour();
  const int normal = index == MarkedIndex ? int(kMarkedRowColour) : int(itemStyle->GetTextColor());
  font->SetTextColour(normal);
  const std::string name = Objects[size_t(index)].GetNameBuffer().CStr();
  // One branch of the conditional is a temporary, so the result is a copy of the row's matches in
  // either case. Binding it to a const reference keeps that copy alive until the method ends.
  const std::vector<TSearchMatch>& matches = size_t(index) < Matches.size() ? Matches[size_t(index)] : std::vector<TSearchMatch>();
  if (matches.empty()) {
    DrawFontText(*font, float(textX), float(textY), name.data(), name.data() + name.size(), 1.0f, nullptr, 0,
                 cache != nullptr ? cache->Cache() : nullptr, true, nullptr);
  } else {
    // Pieces are drawn without the row's cache: it holds one text.
    for (const TRowPiece& piece : SplitByMatches(name, matches)) {
      const char* begin = name.data() + piece.start;
      const char* end = name.data() + piece.end;
      // Measured from the start of the name for each piece and not summed up from piece to piece,
      // so a rounding difference in one width does not shift the pieces after it.
      const float x = float(textX) + float(font->GetRangeWidth(name.data(), begin));
      if (piece.match) {
        // The marker goes down before the text, which would otherwise be covered by it. Without a
        // renderer the marker is left out and the match is told apart by its text colour alone.
        if (g_renderer != nullptr) {
          g_renderer->FillRectF(x, rect.y, float(font->GetRangeWidth(begin, end)), rect.height, kMatchColour,
                                kMatchAlpha);
        }
        font->SetTextColour(int(BlendColor(kMatchColour, uint32_t(normal), kMatchAlpha)));
      }
      DrawFontText(*font, x, float(textY), begin, end, 1.0f, nullptr, 0, nullptr, true, nullptr);
      // Back to the row's own colour, so the blended one does not run on into the next plain
      // piece.
      font->SetTextColour(normal);
    }
  }
  font->SetTextColour(kept);
}

void SearchableCorObjProvider::DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* face,
                                               TListRowState) {
  if (index < 0 || size_t(index) >= Objects.size()) return;
  const TCorObjRef& object = Objects[size_t(index)];
  // The table the object comes from decides what is added to the row. Objects of other tables than
  // Conditions and Values get nothing.
  const int table = object.GetKey().tableIndex;
  if (table == SchemaTable::Conditions) {
    MakeIconRoom(*this);
    // A variable condition shows its stored value. Any other one is evaluated anew at each draw,
    // so the cost of EvaluateConditionQuiet is paid per visible row and frame.
    if (object.GetBool(F::ConditionIsVariable)) {
      DrawRowIcon(object.GetBool(F::ConditionValue) ? "condition-true.png" : "condition-false.png", rect, face);
    } else {
      DrawRowIcon(EvaluateConditionQuiet(object) ? "condition-true.png" : "condition-false.png", rect, face);
      // Drawn at the same place as the state icon and after it, so it lies on top and tells an
      // evaluated condition from a variable one.
      DrawRowIcon("condition-linked.png", rect, face);
    }
  } else if (table == SchemaTable::Values) {
    TFreetypeFont* font = face != nullptr ? face->GetFont() : nullptr;
    if (font == nullptr) return;
    const float y = rect.y + face->GetPaddings().top;
    const int right = int(rect.x + rect.width);
    const std::string text = ValueRowText(object);
    const bool isString = object.GetStr(F::ValueString).IsSet();
    // Texts end 10 pixels before the row's right edge, while numbers and "R" start at a fixed 50
    // pixels from it and so line up in a column. With the edge at 300, a text 60 wide starts at
    // 230 and a number at 250.
    const float x = isString ? float(right - font->GetTextWidth(text) - 10) : float(right - 50);
    DrawFontText(*font, x, y, text.data(), text.data() + text.size(), 1.0f, nullptr, 0, nullptr, true, nullptr);
  }
}

// The order of the tests is the order of precedence: a set text hides the random flag, and the
// random flag hides the number.
std::string ValueRowText(const TCorObjRef& value) {
  const TUtf8Buffer text = value.GetStr(F::ValueString);
  if (text.IsSet()) return text.CStr();
  if (value.GetBool(F::ValueRandom)) return "R";
  return ValueRowNumber(value.GetInt(F::ValueInt), value.GetFloat(F::ValueFloat));
}

// ---------------------------------------------------------------------------
// [SECTION] Sound rows
// ---------------------------------------------------------------------------

void FlattenBusTree(std::vector<AudioBus*>& buses, std::vector<int32_t>& depths, AudioBus* bus, int32_t depth) {
  if (bus == nullptr) return;
  buses.push_back(bus);
  depths.push_back(depth);
  const auto* random = dynamic_cast<const soundengine::RandomBus*>(bus);
  // A random bus is walked through its m_instances in place of m_children.
  const std::vector<std::unique_ptr<AudioBus>>& children = random != nullptr ? random->m_instances : bus->m_children;
  for (const std::unique_ptr<AudioBus>& child : children) FlattenBusTree(buses, depths, child.get(), depth + 1);
}

void FlattenMixerTree(std::vector<AudioMixer*>& mixers, std::vector<int32_t>& depths, AudioMixer* mixer,
                      int32_t depth) {
  if (mixer == nullptr) return;
  mixers.push_back(mixer);
  depths.push_back(depth);
  for (AudioMixer* child : mixer->m_children) FlattenMixerTree(mixers, depths, child, depth + 1);
}

std::string SoundRowText(const TSoundRowValues& v) {
  WString text = FormatWString(u"%s %.2f %.2f %.1f %.1f %s %s ", Utf8StdStringToWString(v.file), v.volume,
                               v.output, v.positionS, v.lengthS, v.loop ? u" loop" : u"", v.through ? u"through" : u"");
  if (v.fading) {
    text += FormatWString(u"%f %d/%d %f", v.fadeTarget, v.fadeElapsedMs, v.fadeDurationMs, v.fadeFactor);
  }
  return WStringToUtf8(text);
}

namespace {

// Depth 2 gives six blanks. A negative depth counts as 0, since the cast to size_t would otherwise
// ask for an enormous string.
std::string Indent(int32_t depth) { return std::string(size_t(std::max(depth, 0)) * 3, ' '); }

// The data source of the first sound bus of a tree, depth first.
soundengine::AudioDataSource* FirstDataSource(AudioBus* bus) {
  if (bus == nullptr) return nullptr;
  if (auto* source = dynamic_cast<soundengine::AudioSourceBus*>(bus)) {
    // A source bus without data does not end the search; its children are looked at next.
    if (source->DataSource() != nullptr) return source->DataSource();
  }
  for (const std::unique_ptr<AudioBus>& child : bus->m_children) {
    if (soundengine::AudioDataSource* found = FirstDataSource(child.get())) return found;
  }
  return nullptr;
}

}  // namespace

// Source buses with data get two more columns, the position and duration converted from
// milliseconds to seconds. A bus without data ends after the filter values, so the rows differ in
// their number of columns.
std::string BusRowText(const AudioBus& bus, int32_t depth) {
  const WString indent = Utf8StdStringToWString(Indent(depth));
  const WString name = Utf8StdStringToWString(bus.m_name);
  const auto* source = dynamic_cast<const soundengine::AudioSourceBus*>(&bus);
  if (source != nullptr && source->DataSource() != nullptr) {
    soundengine::AudioDataSource* data = source->DataSource();
    return Utf8Format(u"%s%s %.2f %.2f %.2f %.2f %.1f %.1f", indent, name, bus.m_gain, bus.m_pitchRatio,
                      bus.m_effectiveHighPass, bus.m_effectiveLowPass, double(data->GetPosition()) / 1000.0,
                      double(data->GetDuration()) / 1000.0);
  }
  return Utf8Format(u"%s%s %.2f %.2f %.2f %.2f", indent, name, bus.m_gain, bus.m_pitchRatio, bus.m_effectiveHighPass,
                    bus.m_effectiveLowPass);
}

std::string MixerRowText(const AudioMixer& mixer, int32_t depth) {
  return Utf8Format(u"%sMixer: %s %.2f %.2f %.2f %.2f", Utf8StdStringToWString(Indent(depth)),
                    Utf8StdStringToWString(mixer.m_name), mixer.m_effectiveGain, mixer.m_effectivePitch,
                    mixer.m_effectiveHighPass, mixer.m_effectiveLowPass);
}

const char* SoundDataProvider::GetItemText(uint64_t index) {
  // The pointer leads into m_rows and is valid until the next Refill, which clears the rows.
  return index < m_rows.size() ? m_rows[index].c_str() : "";
}

void SoundDataProvider::DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* face, TListRowState) {
  MakeIconRoom(*this);
  // m_icons has one entry for each entry of m_rows, None included, so a row's index serves for
  // both. That is why Refill pushes to the two vectors in pairs.
  if (index < 0 || size_t(index) >= m_icons.size()) return;
  switch (m_icons[size_t(index)]) {
    case TRowIcon::Play: DrawRowIcon("play.png", rect, face); break;
    case TRowIcon::Pause: DrawRowIcon("pause.png", rect, face); break;
    case TRowIcon::Stop: DrawRowIcon("stop.png", rect, face); break;
    case TRowIcon::None: break;
  }
}

void SoundDataProvider::Refill(TSoundFFMPEG* sound) {
  // Cleared before the test for null, which is how a null sound empties the list.
  m_rows.clear();
  m_icons.clear();
  if (ListBox* list = GetOwner()) list->InvalidateItem(-1);
  if (sound == nullptr) return;
  // The manager's lock, then the players' list lock: the order of the
  // audio thread, which frees finished players under both.
  TMutexLocker managerLock(sound->ManagerMutex());
  for (const std::unique_ptr<TSoundItem>& entry : sound->Items()) {
    TSoundRowValues v;
    v.file = WStringToUtf8(entry->m_fileName);
    // The general values are taken first; for an FFMPEG item the volume is then replaced by the
    // item's own percentage.
    v.volume = float(entry->GetVolume());
    v.loop = entry->GetLoop();
    v.fading = entry->m_fading;
    v.fadeTarget = entry->m_fadeTarget;
    v.fadeElapsedMs = entry->m_fadeElapsedMs;
    v.fadeDurationMs = entry->m_fadeDurationMs;
    TRowIcon icon = TRowIcon::Stop;
    if (auto* item = dynamic_cast<TFFMPEGSoundItem*>(entry.get())) {
      v.fadeFactor = item->m_fadeFactor;
      // An item without an output mixer counts as gain 1. Volume 80 through a mixer at 0.5 with a
      // fade factor of 0.25 gives an output of 10.
      const float mixerGain = item->m_output != nullptr ? item->m_output->m_effectiveGain : 1.0f;
      v.volume = item->m_volumePercent;
      v.output = item->m_volumePercent * mixerGain * item->m_fadeFactor;
      if (soundengine::TAudioStreamPlayer* player = item->m_player.get()) {
        if (soundengine::AudioDataSource* data = FirstDataSource(player->Root())) {
          v.positionS = float(data->GetPosition()) / 1000.0f;
          v.lengthS = float(data->GetDuration()) / 1000.0f;
        }
        v.through = player->m_ended;
        // Any state other than playing or paused keeps the Stop icon set above, and so does an
        // item that has no player.
        if (player->m_state == soundengine::TPlayerState::kPlaying) icon = TRowIcon::Play;
        if (player->m_state == soundengine::TPlayerState::kPaused) icon = TRowIcon::Pause;
      }
    } else {
      v.output = v.volume;
      if (entry->IsPlaying()) icon = TRowIcon::Play;
    }
    m_rows.push_back(SoundRowText(v));
    m_icons.push_back(icon);
  }
  // Collected as bare pointers first and turned into texts in the same block. The rows must be
  // finished before playersLock is released, because the audio thread may free the players
  // afterwards.
  std::vector<AudioBus*> buses;
  std::vector<int32_t> busDepths;
  {
    soundengine::TBusPlayerList& players = soundengine::ActiveBusPlayers();
    TMutexLocker playersLock(players.mutex);
    for (soundengine::TAudioStreamPlayer* player : players.players) {
      if (player != nullptr) FlattenBusTree(buses, busDepths, player->Root(), 0);
    }
    for (size_t i = 0; i < buses.size(); ++i) {
      m_rows.push_back(BusRowText(*buses[i], busDepths[i]));
      m_icons.push_back(TRowIcon::None);
    }
  }
  std::vector<AudioMixer*> mixers;
  std::vector<int32_t> mixerDepths;
  for (const std::unique_ptr<AudioMixer>& mixer : sound->Mixers()) {
    // Child mixers are skipped here because FlattenMixerTree reaches them from their parent;
    // otherwise they would be listed twice. The manager's lock is still held at this point and
    // covers the mixers as well.
    if (mixer == nullptr || mixer->m_parent != nullptr) continue;
    FlattenMixerTree(mixers, mixerDepths, mixer.get(), 0);
  }
  for (size_t i = 0; i < mixers.size(); ++i) {
    m_rows.push_back(MixerRowText(*mixers[i], mixerDepths[i]));
    m_icons.push_back(TRowIcon::None);
  }
}
