// The sound and volume commands: start, stop, pause and query single sounds
// by id or file, and read and set the five volumes. Sounds are played by the
// published sound manager (GetSoundInterface); without one the commands
// answer as for a sound that is not there.
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// A percent volume as the gain in dB: the integer part of 20 x log10(p /
// 100) (100 and 90 give 0, 50 gives -6, 1 gives -40, above 100 positive);
// 0 and below give INT32_MIN, which the manager limits to silence.
int32_t VolumeToGain(int32_t percent);

// startSound(sounditem, {flags=1, volume=, balance=, loop=, offset=}) ->
// the new sound's id or -1. A sound effect with no owner, no fade.
class CmdStartSound : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startSound";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_file;
  int32_t m_volume = 100;
  int32_t m_balance = 0;
  bool m_loop = false;
  int32_t m_offset = 0;
};

// stopSound(soundID) -> whether an active sound of that id was stopped.
class CmdStopSound : public TCommand {
 public:
  static constexpr char16_t kName[] = u"stopSound";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_soundId = -1;
};

// toggleSoundPause(soundID) -> pauses a playing sound, resumes a paused one.
class CmdToggleSoundPause : public TCommand {
 public:
  static constexpr char16_t kName[] = u"toggleSoundPause";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_soundId = -1;
};

// getSoundId(sounditem) -> the id of the file's sound while it plays, or -1.
class CmdGetSoundId : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getSoundId";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_file;
};

// getSoundProperty(soundID, property): "volume", "balance", "offset",
// "duration" (ints), "loop", "playing", "paused" (bools); the id -1 gives
// the int -1 for each. Another name fails the command.
class CmdGetSoundProperty : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getSoundProperty";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_soundId = -1;
  int32_t m_property = 0;
};

// setSoundProperty(soundID, {flags=1, volume=, balance=, loop=, offset=})
// -> whether the sound is active. A volume or balance left out goes back to
// 100 or 0; a loop left out and the play position stay.
class CmdSetSoundProperty : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setSoundProperty";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_soundId = -1;
  int32_t m_volume = 100;
  int32_t m_balance = 0;
  bool m_loop = false;
  int32_t m_offset = 0;
};

// getVolume(type) -> the volume 0..100 of music (0), sound effects (1),
// speech (2), movies (3) or everything (4).
class CmdGetVolume : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getVolume";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_type = 0;
};

// setVolume(type, volume 0..100); no result.
class CmdSetVolume : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setVolume";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_type = 0;
  int32_t m_volume = 0;
};
