// The action parts that play and control sounds, music and audio buses, set
// volumes, show and remove texts and speech, set the language and text
// settings, start and end dialogs and play movies. Sound goes only through
// the sound interface; texts, dialogs and movies through the game control.

#include <algorithm>


#include "lua/objects/ObjectText.h"
#include "runtime/ActionPartRun.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldScene.h"

namespace action_parts {
namespace {

// SetSoundProperties and FadeSoundPart use this to pick the loop flag: a file that is the current
// scene's background music is set to loop whatever it did before.
bool IsCurrentSceneMusic(const TPartRun& run, const WString& path) {
  return path == CurrentSceneRow(run).GetPath(F::SceneBackgroundMusic);
}

// ---- sounds and music ----------------------------------------------------------

void PlaySoundPart(TPartRun& run) {
  // A skipped cutscene starts no effect and waits for none.
  if (run.skip) return;
  TSoundInterface* sound = Sound();
  // AltInt2 1 holds the action at this part until the sound is over; with other values the sound
  // starts and the action goes on.
  const bool waitFlag = run.AltInt2() == 1;
  // While it waits, the part is run again. The started mark makes those runs ask about the sound
  // instead of playing it a second time, and they ask by file path, not by the id saved below.
  if (waitFlag && run.Started()) {
    if (sound && sound->IsSoundPlayingByFile(run.Path())) {
      run.Wait();
    } else {
      // The sound is over or there is no sound interface. Clearing the mark lets the part play the
      // sound afresh when the action comes to it again.
      run.SetStarted(false);
    }
    return;
  }
  if (!sound) return;
  const int id = sound->PlaySound(run.Path(), run.Link(), run.Int(), run.AltInt(), false, kSoundKindEffect, 0, 0);
  // An id of -1 means that nothing plays. The part is then neither marked nor waits, so a sound
  // that could not start does not hold up the action.
  if (id != -1 && waitFlag) {
    run.active.SetInt(F::ActionSavedValue, id, kSetIfChanged);
    run.SetStarted(true);
    run.Wait();
  }
}

void PlayLoopingSound(TPartRun& run) {
  if (run.skip) return;
  if (TSoundInterface* sound = Sound()) {
    sound->PlaySound(run.Path(), run.Link(), run.Int(), run.AltInt(), true, kSoundKindEffect, 0, 0);
  }
}

// Has no skip test, unlike the parts that start sounds, so a loop begun before the skip is still
// stopped by it.
void StopSound(TPartRun& run) {
  if (TSoundInterface* sound = Sound()) sound->StopSoundByFile(run.Path());
}

void WaitForSound(TPartRun& run) {
  if (run.skip) return;
  TSoundInterface* sound = Sound();
  // Keeps no started mark: each run asks anew by file, so the part can wait for a sound that
  // another part or action began, and passes at once when none plays.
  if (sound && sound->IsSoundPlayingByFile(run.Path())) run.Wait();
}

void SetSoundProperties(TPartRun& run) {
  TSoundInterface* sound = Sound();
  if (!sound) return;
  const WString path = run.Path();
  if (IsCurrentSceneMusic(run, path)) {
    sound->SetSoundPropertiesByFile(path, run.Int(), run.AltInt(), true, 0);
    return;
  }
  // The sound keeps looping as it did.
  const int id = sound->GetSoundIdByFile(path);
  // The properties are set together, loop flag included, so the present flag is read first and
  // handed back. Without a playing id it is false.
  const bool loop = id != -1 && sound->GetSoundLoop(id);
  sound->SetSoundPropertiesByFile(path, run.Int(), run.AltInt(), loop, 0);
}

void FadeSoundPart(TPartRun& run) {
  TSoundInterface* sound = Sound();
  if (!sound) return;
  const WString path = run.Path();
  const int id = sound->GetSoundIdByFile(path);
  if (id == -1) return;
  // Int is the volume to reach. The skip sets it directly and leaves AltInt, which only the fade
  // needs, unused; the balance is read back so that it stays as it is.
  if (!run.skip) {
    sound->FadeSound(id, run.AltInt(), run.Int(), true);
    return;
  }
  // The end state at once.
  sound->SetSoundPropertiesById(id, run.Int(), sound->GetSoundBalance(id), IsCurrentSceneMusic(run, path), 0);
}

void SetSceneMusic(TPartRun& run) {
  TCorObjRef scene = SceneOrCurrent(run, run.Link());
  // Written without telling the scene, which would play the music itself.
  scene.SetInt(F::SceneMusicVolume, run.Int(), kSetQuiet);
  scene.SetInt(F::SceneMusicBalance, run.AltInt(), kSetQuiet);
  const WString path = run.Path();
  if (run.skip) {
    // This comparison has to come before SetPath, or the paths would always be equal. An unchanged
    // path needs no note in the context.
    if (path == scene.GetPath(F::SceneBackgroundMusic)) return;
    if (run.context) {
      std::vector<TCorObjRef>& scenes = run.context->scenes;
      // Each scene is noted once, however many music parts the skip runs through for it. Nothing
      // is played here during the skip.
      if (std::none_of(scenes.begin(), scenes.end(), [&](const TCorObjRef& s) { return s.Equals(scene); })) {
        scenes.push_back(scene);
      }
    }
    scene.SetPath(F::SceneBackgroundMusic, path, kSetQuiet);
    return;
  }
  scene.SetPath(F::SceneBackgroundMusic, path, kSetQuiet);
  // For a scene that is not the current one the music is only stored in its row; the sound
  // interface is left alone.
  if (scene.IsEmpty() || !scene.Equals(CurrentSceneRow(run))) return;
  if (TSoundInterface* sound = Sound()) {
    sound->PlaySound(scene.GetPath(F::SceneBackgroundMusic), TCorObjRef(), scene.GetInt(F::SceneMusicVolume),
                     scene.GetInt(F::SceneMusicBalance), false, kSoundKindMusic, run.AltInt2(), 0);
  }
}

void AudioBus(TPartRun& run) {
  const TCorObjRef bus = run.Link();
  TSoundInterface* sound = Sound();
  if (bus.IsEmpty() || !sound) return;
  // Int 0 plays the bus and any other value stops it. Both also happen during a skip, so the buses
  // end up as the action leaves them.
  if (run.Int() == 0) {
    sound->PlayAudioBus(bus, run.AltInt2(), run.AltInt());
  } else {
    sound->StopAudioBus(bus, run.AltInt2(), run.AltInt());
  }
}

void SetVolume(TPartRun& run) {
  TSoundInterface* sound = Sound();
  if (!sound) return;
  // Int picks the volume, AltInt the operation (0 set, 1 raise, 2 lower) and AltInt2 the amount.
  // With music at 80, Int 1, AltInt 1 and AltInt2 30 give 110, which is clamped to 100.
  const int which = run.Int();
  // 64 bits, so that adding or subtracting a huge AltInt2 cannot overflow before the clamp.
  int64_t current = 0;
  switch (which) {
    case 0:
      current = sound->GetSoundVolume();
      break;
    case 1:
      current = sound->GetMusicVolume();
      break;
    case 2:
      current = sound->GetSpeechVolume();
      break;
    case 3:
      current = sound->GetMovieVolume();
      break;
    case 4:
      current = sound->GetGlobalVolume();
      break;
    default:
      return;
  }
  int64_t volume = current;
  switch (run.AltInt()) {
    case 0:
      volume = run.AltInt2();
      break;
    case 1:
      volume = current + run.AltInt2();
      break;
    case 2:
      volume = current - run.AltInt2();
      break;
    // An unknown operation keeps the current value, which is still clamped and set again.
    default:
      break;
  }
  const int value = static_cast<int>(std::clamp<int64_t>(volume, 0, 100));
  // SetVolumes takes music before sound, while Int numbers sound 0 and music 1, hence the crossed
  // first two tests. The four volumes not chosen are passed as -1.
  sound->SetVolumes(which == 1 ? value : -1, which == 0 ? value : -1, which == 2 ? value : -1,
                    which == 3 ? value : -1, which == 4 ? value : -1);
}

// ---- texts -------------------------------------------------------------------

// The waiting form of a spoken text: shown as the modal text, waited for,
// removed again when the cutscene skip finds it shown.
void ModalText(TPartRun& run, TGCharacter* character, int alignment, const TCorObjRef& reference,
               const TPoint& position) {
  TTextControl* texts = GetTextControl();
  const TCorObjRef text = run.Link();
  if (run.skip) {
    // Only a text this part has shown itself is removed; a part the skip reaches before it began
    // has nothing to clean up.
    if (run.Started()) {
      if (texts) texts->RemoveText(text);
      run.SetStarted(false);
    }
    return;
  }
  if (!run.Started()) {
    if (texts) texts->ShowCharacterText(text, character, alignment, reference, position);
    run.SetStarted(true);
  }
  // Tested in the same run that shows the text. Without a text control, or when the text did not
  // become active, the mark just set is cleared again and the action goes on.
  if (texts && texts->IsTextActive(text)) {
    run.Wait();
  } else {
    run.SetStarted(false);
  }
}

void CharacterSpeaks(TPartRun& run) {
  TWorldScene* world = GetWorldScene();
  TGCharacter* character = world ? world->FindCharacterOrCurrent(run.AltLink()) : nullptr;
  const int alignment = run.game.GetInt(F::GameTextAlignment);
  // Int 0 waits for the text through ModalText; otherwise the text is added and the action runs
  // on. Without a world the character is null.
  if (run.Int() == 0) {
    ModalText(run, character, alignment, TCorObjRef(), TPoint());
    return;
  }
  TTextControl* texts = GetTextControl();
  if (!run.skip && texts) texts->AddCharacterText(run.Link(), character, alignment, TCorObjRef(), TPoint());
}

void SpeakerTextAtPosition(TPartRun& run) {
  const int alignment = run.game.GetInt(F::GameSpeakerTextAlignment);
  const TPoint position(run.Int(), run.AltInt());
  // Works like CharacterSpeaks, but with a fixed position and the AltLink reference in place of a
  // character, and with the game's separate alignment for speaker texts.
  if (run.AltInt2() == 0) {
    ModalText(run, nullptr, alignment, run.AltLink(), position);
    return;
  }
  TTextControl* texts = GetTextControl();
  if (!run.skip && texts) texts->AddCharacterText(run.Link(), nullptr, alignment, run.AltLink(), position);
}

void DisplayObjectText(TPartRun& run) {
  TCorObjRef font;
  // A font named in the part wins; when it cannot be resolved or is empty, the game's object font
  // is taken.
  if (!ResolveObjectText(run.String(), font, false) || font.IsEmpty()) font = run.game.GetLink(F::GameObjectFont);
  int alignment = 0;
  // The part and the text control number alignments differently: 1 becomes 2 and 2 becomes 1. An
  // unknown number is logged and treated as 0.
  switch (run.AltInt2()) {
    case 0:
      alignment = 0;
      break;
    case 1:
      alignment = 2;
      break;
    case 2:
      alignment = 1;
      break;
    default:
      LOG_WARN(u"Invalid alignment for text in 'Display object text' action part of action '%s' (data id: %d).",
               run.data.GetName(3), run.data.GetKey().objectId);
      break;
  }
  if (font.IsEmpty()) {
    LOG_WARN(u"No object font set. The text in 'Display object text' action part of action '%s' (data id: %d) will "
             u"not be visible.",
             run.data.GetName(3), run.data.GetKey().objectId);
  }
  // Also done during a skip and without a font, so the text exists afterwards and RemoveObjectText
  // can find it by its link.
  if (TTextControl* texts = GetTextControl()) {
    texts->AddBackgroundText(run.Link(), run.AltLink(), alignment, font, TPoint(run.Int(), run.AltInt()), false);
  }
}

void RemoveObjectText(TPartRun& run) {
  if (TTextControl* texts = GetTextControl()) texts->DeleteObjectText(run.Link());
}

void WaitWhileSpeaking(TPartRun& run) {
  if (run.skip) return;
  TTextControl* texts = GetTextControl();
  if (texts && texts->IsCharacterSpeaking(CharacterOrCurrent(run, run.Link()))) run.Wait();
}

void SkipText(TPartRun&) {
  if (TTextControl* texts = GetTextControl()) texts->SkipCurrentText();
}

void SetTextOutput(TPartRun& run) {
  const int output = run.Int();
  // Values outside 0 to 2 are ignored and the old output stays.
  if (output >= 0 && output <= 2) run.game.SetInt(F::GameTextOutput, output, kSetIfChanged);
}

void SetLanguage(TPartRun& run) {
  const TCorObjRef language = run.Link();
  if (language.IsEmpty()) {
    run.game.ClearLink(F::GameStandardLanguage, true);
  } else {
    run.game.SetLink(F::GameStandardLanguage, language, true);
  }
}

void SetTextSpeed(TPartRun& run) {
  const TCorObjRef value = run.Link();
  // A linked value takes precedence over the number written in the part.
  run.game.SetInt(F::GameTextSpeed, value.IsEmpty() ? run.Int() : ValueOf(value), kSetIfChanged);
}

// ---- dialogs and movies --------------------------------------------------------

void StartDialog(TPartRun& run) {
  // A dialog ended earlier in this call is not started again in it.
  if (run.dialogEnded) return;
  if (TTextControl* texts = GetTextControl()) texts->StartDialog(run.Link());
}

void EndDialog(TPartRun& run) {
  if (TTextControl* texts = GetTextControl()) texts->EndDialog();
  // Set even without a text control; StartDialog reads it when a later part of the same call wants
  // to begin a dialog.
  run.dialogEnded = true;
}

// Parts after which the action goes on with a change of scene or character.
bool ChangesSceneOrCharacter(TActionCommand kind) {
  using C = TActionCommand;
  return kind == C::ChangeScene || kind == C::ChangeCharacter || kind == C::ShowScene || kind == C::ShowCharacter;
}

void PlayMovie(TPartRun& run) {
  if (run.skip) return;
  TFullScreenMovie* movie = GetFullScreenMovie();
  const bool playing = movie && movie->IsMoviePlaying();
  if (run.Started()) {
    if (playing) {
      run.Wait();
    } else {
      run.SetStarted(false);
    }
    return;
  }
  // Another movie is still running. The part waits without marking itself started, so a later run
  // can begin its own movie once the screen is free.
  if (playing) {
    run.Wait();
    return;
  }
  int soundMode = run.AltInt();
  // Mode 0 lets the next part decide: 3 when it changes or shows a scene or character, otherwise
  // 1. For the last part, say pos 4 of 5, there is no next one; the command is then -1, which
  // matches none of them, and the mode is 1.
  if (soundMode == 0) {
    const bool hasNext = run.pos + 1 < run.parts.size();
    const TActionCommand next =
        hasNext ? run.parts[run.pos + 1].GetIntAs<TActionCommand>(F::ActionPartCommand) : TActionCommand(-1);
    soundMode = ChangesSceneOrCharacter(next) ? 3 : 1;
  }
  if (movie) movie->PlayMovie(run.Path(), soundMode);
  // Marked even if no movie could be started: the next run then finds none playing, clears the
  // mark and lets the action continue.
  run.SetStarted(true);
  run.Wait();
}

}  // namespace

// Ties each command to its handler. Assignment replaces a handler set earlier for the same
// command, so the order of registration matters if two functions fill in the same one.
void AddSoundParts(THandlerTable& table) {
  table[TActionCommand::PlaySound] = PlaySoundPart;
  table[TActionCommand::PlayLoopedSound] = PlayLoopingSound;
  table[TActionCommand::StopSound] = StopSound;
  table[TActionCommand::WaitonSound] = WaitForSound;
  table[TActionCommand::ChangeSoundSettings] = SetSoundProperties;
  table[TActionCommand::FadeSound] = FadeSoundPart;
  table[TActionCommand::SetMusic] = SetSceneMusic;
  table[TActionCommand::FadeBus] = AudioBus;
  table[TActionCommand::SetVolume] = SetVolume;
  table[TActionCommand::ShowText] = CharacterSpeaks;
  table[TActionCommand::ShowTextXy] = SpeakerTextAtPosition;
  table[TActionCommand::ShowObjectText] = DisplayObjectText;
  table[TActionCommand::HideObjectText] = RemoveObjectText;
  table[TActionCommand::WaitonCharacterText] = WaitWhileSpeaking;
  table[TActionCommand::SkipCurrentText] = SkipText;
  table[TActionCommand::SetTextOutput] = SetTextOutput;
  table[TActionCommand::ChangeLanguage] = SetLanguage;
  table[TActionCommand::SetTextSpeed] = SetTextSpeed;
  table[TActionCommand::StartDialog] = StartDialog;
  table[TActionCommand::StopDialog] = EndDialog;
  table[TActionCommand::PlayVideo] = PlayMovie;
}

}  // namespace action_parts
