// The running game of the tests below the game control (see the header).

#include "RunningGame.h"

#include "data/TCorObjRef.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"

// Gives tests one running game by passing their calls on to a single game control, made in the
// constructor and kept until the destructor. Nothing is cached or checked here, so a getter
// answers with what the control holds at the moment of the call, and a setter takes effect in it
// at once. The constructor and destructor stand in this file because the header only declares the
// control's class: making it, and deleting it through the unique_ptr, both need the full type from
// GameControl.h.
TRunningGame::TRunningGame() : m_control(std::make_unique<TGameControl>()) {}
TRunningGame::~TRunningGame() = default;

void TRunningGame::SetGameRegistry(TCorvantineGame* registry) { m_control->SetGameRegistry(registry); }
void TRunningGame::AddCharacter(TGCharacter* character) { m_control->AddCharacter(character); }
bool TRunningGame::BuildCharacters() { return m_control->BuildCharacters(); }
void TRunningGame::SetMoviesEnabled(bool enabled) { m_control->SetMoviesEnabled(enabled); }
void TRunningGame::SetGamePath(const WString& path) { m_control->SetGamePath(path); }
void TRunningGame::AdoptSoundManager(TSoundInterface* manager) { m_control->AdoptSoundManager(manager); }
void TRunningGame::FinishAllWalks() { m_control->FinishAllWalks(); }
void TRunningGame::Paint(bool present) { m_control->Paint(present); }
// Writes straight through the pointer the input router hands out, so the position changes without
// a mouse event being sent from here. A test that needs the effects of a real mouse move has to go
// through Input() itself.
void TRunningGame::SetCursorPosition(const TPoint& position) { *m_control->Input().GetCursorPosition() = position; }

TCorvantineGame* TRunningGame::GetGameRegistry() const { return m_control->GetGameRegistry(); }
TGScene* TRunningGame::GetCurrentScene() const { return m_control->GetCurrentScene(); }
TSceneControl* TRunningGame::GetSceneControl() { return m_control->GetSceneControl(); }
// Hands on the control's own list by reference, with no copy made here; a test that wants a
// snapshot to compare with later must copy it.
const std::vector<TGCharacter*>& TRunningGame::GetCharacters() const { return m_control->GetCharacters(); }
TGCharacter* TRunningGame::FindCharacter(const TCorObjRef& character) const {
  return m_control->FindCharacter(character);
}
TCommandState* TRunningGame::GetCommandState() { return m_control->GetCommandState(); }
TCursorControl* TRunningGame::GetCursorControl() const { return m_control->GetCursorControl(); }
TFontManager* TRunningGame::GetFontManager() const { return m_control->GetFontManager(); }
TGameController* TRunningGame::GetGameController() const { return m_control->GetGameController(); }
TGameClientSDK* TRunningGame::GetGameClientSDK() const { return m_control->GetGameClientSDK(); }
EComponent* TRunningGame::GetObjectUnderSetup() const { return m_control->GetObjectUnderSetup(); }
std::vector<TextScrollPane*>& TRunningGame::GetTextScrollPanes() { return m_control->GetTextScrollPanes(); }
TTextControl& TRunningGame::Texts() { return m_control->Texts(); }
TTweenScheduler& TRunningGame::Tweens() { return m_control->Tweens(); }
TInputRouter& TRunningGame::Input() { return m_control->Input(); }
TScriptHandlerLists& TRunningGame::HandlerLists() { return m_control->HandlerLists(); }
TSceneScroll& TRunningGame::Scroll() { return m_control->Scroll(); }
TFullScreenMovie& TRunningGame::FullScreenMovie() { return m_control->FullScreenMovie(); }
TSceneActionAreas& TRunningGame::ActionAreas() { return m_control->ActionAreas(); }
