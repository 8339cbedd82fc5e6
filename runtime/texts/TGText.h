// An on-screen text: the timed text (TSText) as a scene shows it, with its
// font, its lines and their widths, its speaker (whose talk animation and
// lip sync it drives) or its owner, its place beside the speaker inside the
// view, its drawing and the entity whose RText draws it. Scripts may change
// it through five Lua hooks (the text started and stopped, a new part's
// text, the position, the drawing) and two lists of Nemra handlers (a new
// part, the drawing). THText also notices when a script moves it.
//
// Every live text is in the running text list, in creation order. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TEventHandlerInterface.h"
#include "entity/TSparseSet.h"
#include "runtime/texts/TSText.h"

// How a text is shown: as a background text (the speaker keeps doing what
// it does), timed (its last part ends by itself), and at a position in
// screen coordinates.
enum class TTextFlags : uint8_t { None = 0, Background = 1, Timed = 2, ScreenSpace = 4 };
CORV_FLAGS(TTextFlags)

struct TMatrix3;
class TGCharacter;
class TGScene;

class TGText : public TSText {
 public:
  // An empty text: a savegame restore assigns its active copy, then
  // RestoreAfterLoad.
  TGText();
  // activeCopy: the ActiveTexts row (it takes the text's name); speaker
  // null for none. The text starts at once.
  TGText(const TCorObjRef& activeCopy, const TCorObjRef& text, TGCharacter* speaker, const TCorObjRef& owner,
         int alignment, const TCorObjRef& font, const TPoint& position, TTextFlags flags);
  // The restore form: the row and its text, not started (Background is not
  // read).
  TGText(const TCorObjRef& activeCopy, const TCorObjRef& text, TTextFlags flags);
  // Leaves the list, stops (hook, speaker released), gives up its entity and
  // removes its active copy from the registry.
  ~TGText() override;

  // Begins showing with the speaker's font and speech balance (or the given
  // font at the position); the speaker talks unless it is busy with a
  // background text.
  void Start(TGCharacter* speaker, const TCorObjRef& owner, int alignment, const TCorObjRef& font,
             const TPoint& position, bool background);
  // The next part, as the text-text handlers and hook may change it, laid
  // out.
  void ShowNextPart() override;
  // The stopped hook, the timed text's stop, the speaker stands again.
  void Stop() override;
  // Lines ("<br/>" breaks one, the font wraps long ones) and their widths.
  void LayoutLines();
  // Beside the speaker's animation inside the view (or the scene for a
  // background text), unless the position hook placed it.
  void UpdatePosition();
  // Nothing while paused, empty or while the speaker is on another scene;
  // the render handlers and hook may draw it instead.
  void Render(const TMatrix3& transform, float alpha);

  void SetEntity(uint32_t entity) { m_entity = entity; }
  uint32_t GetEntity() const { return m_entity; }
  // Forgets the entity when it is the stored one.
  void ForgetEntity(uint32_t entity) {
    if (m_entity == entity) m_entity = kNoEntity;
  }
  // Takes RText off the entity when it draws this text; the entity is
  // forgotten in any case.
  void DestroyEntity();
  TGCharacter* GetSpeaker() const { return m_speaker; }

  // TextTimeElapsed := the part's time (before a savegame is written).
  void SaveElapsedTime();
  // After a savegame: the part's time, the speaker and the lines again.
  void RestoreAfterLoad();

  const std::vector<WString>& GetLines() const { return m_lines; }
  const std::vector<int>& GetLineWidths() const { return m_lineWidths; }
  bool IsPlacedAtSpeaker() const { return m_placedAtSpeaker; }
  bool IsPositionFromData() const { return m_positionFromData; }

 protected:
  bool m_positionFromData = false;

 private:
  // The Stop steps, also run by the destructor.
  void StopText();
  void Enlist();

  std::vector<WString> m_lines;
  std::vector<int> m_lineWidths;
  bool m_placedAtSpeaker = false;
  bool m_screenSpace = false;
  TGCharacter* m_speaker = nullptr;
  uint32_t m_entity = kNoEntity;
};

// The text that notices a TextPosition written from outside (it is then no
// longer kept inside the screen).
class THText : public TGText, public TEventHandlerInterface {
 public:
  THText(const TCorObjRef& activeCopy, const TCorObjRef& text, TGCharacter* speaker, const TCorObjRef& owner,
         int alignment, const TCorObjRef& font, const TPoint& position, TTextFlags flags);
  THText(const TCorObjRef& activeCopy, const TCorObjRef& text, TTextFlags flags);
  ~THText() override;
  void OnFieldChanged(int fieldId, TCorvantineObject* previous) override;
};

// Every live text, in creation order.
const std::vector<TGText*>& GetRunningTexts();
// Entering a menu scene: no text is drawn or timed.
void PauseAllTexts();
// Leaving it: the paused texts go on, their speakers that are not busy talk.
void ResumeTalkingAll();
// The speakers on the scene (null: none) that are not busy talk again.
void ResumeTalkingOnScene(TGScene* scene);
