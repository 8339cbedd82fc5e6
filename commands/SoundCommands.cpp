// The sound and volume commands: their syntaxes, checks and the calls they
// make of the sound manager.
#include "commands/SoundCommands.h"

#include <climits>
#include <cmath>
#include <iterator>

#include "base/Log.h"
#include "base/Paths.h"
#include "commands/framework/TArgSyntax.h"
#include "data/TCorObjRef.h"
#include "sound/manager/TSoundInterface.h"

// [SECTION] Gains and shared syntax
// [SECTION] startSound, stopSound, toggleSoundPause, getSoundId
// [SECTION] getSoundProperty, setSoundProperty
// [SECTION] getVolume, setVolume

// ---------------------------------------------------------------------------
// [SECTION] Gains and shared syntax

int32_t VolumeToGain(int32_t percent) {
  // log10 of 0 is minus infinity, which no int holds.
  if (percent <= 0) return INT32_MIN;
  // The division is done in double, since an integer division would turn 1 to 99 percent into 0.
  // The cast cuts towards zero: 70 gives -3.1 and so -3, 89 gives -1.01 and so -1, and 150 gives
  // 3.5 and so 3.
  return int32_t(20.0 * std::log10(double(percent) / 100.0));
}

namespace {

// These codes are also the indexes into kPropertyNames, so a new property needs the same position
// in both, plus a case in CmdGetSoundProperty::Execute. A name in the wrong slot would make a
// script read another property without any warning.
constexpr int32_t kPropertyVolume = 0;
constexpr int32_t kPropertyBalance = 1;
constexpr int32_t kPropertyOffset = 2;
constexpr int32_t kPropertyDuration = 3;
constexpr int32_t kPropertyLoop = 4;
constexpr int32_t kPropertyPlaying = 5;
constexpr int32_t kPropertyPaused = 6;

// By property code.
constexpr const char16_t* kPropertyNames[] = {u"volume", u"balance", u"offset", u"duration",
                                              u"loop",   u"playing", u"paused"};

// Bounds the type number in CheckVolumeType and sizes the array in CmdSetVolume::Execute. Raising
// it also means extending that array's initializer, because slots left out there would become 0
// instead of -1, and adding a case to the switch of getVolume.
constexpr int32_t kVolumeTypeCount = 5;

// The four flags of startSound and setSoundProperty, in this order.
void AddSoundFlags(TArgSyntax& syntax, const char16_t* volume, const char16_t* balance, const char16_t* loop,
                   const char16_t* offset) {
  // The Run methods of both commands look the flags up by the short keys "vol", "bal", "lop" and
  // "ofs", so a key changed here has to change there too. Otherwise FindFlagArgument is asked for
  // a key that was not registered.
  syntax.AddFlag(u"vol", u"volume", kArgInt, false);
  syntax.DocumentFlag(u"vol", volume, WString());
  syntax.AddFlag(u"bal", u"balance", kArgInt, false);
  syntax.DocumentFlag(u"bal", balance, WString());
  syntax.AddFlag(u"lop", u"loop", kArgBool, false);
  syntax.DocumentFlag(u"lop", loop, WString());
  syntax.AddFlag(u"ofs", u"offset", kArgInt, false);
  syntax.DocumentFlag(u"ofs", offset, WString());
}

// Sets the shared g_commandResult first and then pushes it, so the value on the Lua stack is the
// one just stored. An Execute calls this or PushBool once per path, which gives the script one
// result.
void PushInt(int32_t value) {
  g_commandResult.SetInt(value);
  g_commandResult.PushToLua();
}

void PushBool(bool value) {
  g_commandResult.SetBool(value);
  g_commandResult.PushToLua();
}

// The separators are changed in place on a local string, which leaves the parser's argument alone.
// startSound and getSoundId both go through here, so the same file is passed to the manager with
// the same separators when it is started and when it is looked up.
WString NormalizedPath(const TArgValue& value) {
  WString path = value.GetPath();
  NormalizePathSeparators(path);
  return path;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] startSound, stopSound, toggleSoundPause, getSoundId

void CmdStartSound::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Plays a sound file.");
  // The file is the sole positional argument, which is why Run reads index 0 and takes everything
  // else from the flags.
  syntax.AddArgument(kArgPath, true);
  syntax.DocumentArgument(u"sounditem", u"Relative filename of sound which should be started.");
  AddSoundFlags(syntax, u"Sound volume (0 ... mute, 100 ... full volume), default value is 100.",
                u"Sound balance (-100 ... left, 0 ... center, +100 right), default value is 0.",
                u"If true then loop sound, otherwise play it only once (default).",
                u"Set the sound to a specific offset (seek) in milliseconds. Default value is 0.");
  syntax.DocumentResult(u"soundID",
                        u"Unique id referencing the started sound or -1 if the sound could not be started.");
  syntax.AddExample(u"play audio file, store sound id (for later use) and update sound balance of currently started "
                    u"sound",
                    u"local soundId = startSound('corpath:sounds/example.ogg')\n"
                    u"setSoundProperty(soundId, {flags=1, balance=40})");
  syntax.AddExample(u"play audio file and set volume, balance and offset",
                    u"startSound('corpath:sounds/example.ogg', {flags=1, volume=70, balance=-10, offset=1000})");
}

// Puts the defaults in place before reading the flags, so a flag left out means its default and
// not a value from an earlier run of the same object. Volume and balance are not range-checked
// here: a volume of 150 goes on as a gain of 3 dB, and a negative one is treated like 0.
bool CmdStartSound::Run() {
  m_volume = 100;
  m_balance = 0;
  m_loop = false;
  m_offset = 0;
  const TArgValue* file = m_parser.GetArgument(0);
  // Without a file there is nothing to play, so the command fails here and no id is pushed. This
  // differs from a sound that cannot be started, where the script gets -1.
  if (file == nullptr) {
    LOG_WARN(u"startSound without sounditem");
    return false;
  }
  m_file = NormalizedPath(*file);
  if (const TArgValue* flag = m_parser.FindFlagArgument("vol")) m_volume = flag->GetInt();
  if (const TArgValue* flag = m_parser.FindFlagArgument("bal")) m_balance = flag->GetInt();
  if (const TArgValue* flag = m_parser.FindFlagArgument("lop")) m_loop = flag->GetBool();
  if (const TArgValue* flag = m_parser.FindFlagArgument("ofs")) m_offset = flag->GetInt();
  return Execute();
}

bool CmdStartSound::Execute() {
  // The id stays -1 when there is no sound manager, and the command still succeeds, so a script
  // tells a failed start by the id.
  int32_t id = -1;
  if (TSoundInterface* sound = GetSoundInterface()) {
    // The percent volume becomes a gain at this call, while balance and offset are handed over in
    // the script's own units. With volume=70 and balance=-10 the manager gets -3 and -10.
    id = sound->PlaySound(m_file, TCorObjRef(), VolumeToGain(m_volume), m_balance, m_loop, kSoundKindEffect, 0,
                          m_offset);
  }
  PushInt(id);
  return true;
}

void CmdStopSound::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Stops the given sound.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"soundID", u"ID of the sound which should be stopped");
  syntax.DocumentResult(u"status", u"True if sound was stopped successfully, false otherwise.");
  syntax.AddExample(WString(), u"local soundId = getSoundId('corpath:sounds/example.ogg')\nstopSound(soundId)");
}

bool CmdStopSound::Run() {
  m_soundId = m_parser.GetArgumentOrNone(0).GetInt();
  return Execute();
}

bool CmdStopSound::Execute() {
  TSoundInterface* sound = GetSoundInterface();
  // The tests run from left to right, so the manager is not called for the id -1 or through a null
  // pointer. Since startSound answers -1 on failure, a script can pass that id straight on and
  // gets false. The return value below means that the command ran, not that a sound stopped.
  PushBool(m_soundId != -1 && sound != nullptr && sound->StopSound(m_soundId));
  return true;
}

void CmdToggleSoundPause::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Pause/resume the given sound.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"soundID", u"ID of sound which should be paused/resumed.");
  syntax.DocumentResult(u"status", u"True if sound was successfully paused/resumed, false otherwise.");
  syntax.AddExample(WString(),
                    u"local soundId = getSoundId('corpath:sounds/example.ogg')\ntoggleSoundPause(soundId)");
}

bool CmdToggleSoundPause::Run() {
  m_soundId = -1;
  m_soundId = m_parser.GetArgumentOrNone(0).GetInt();
  return Execute();
}

bool CmdToggleSoundPause::Execute() {
  TSoundInterface* sound = GetSoundInterface();
  // Guarded like stopSound. The status tells whether the toggle worked but not which way it went;
  // a script can ask getSoundProperty for "paused" to find out.
  PushBool(m_soundId != -1 && sound != nullptr && sound->ToggleSoundPause(m_soundId));
  return true;
}

void CmdGetSoundId::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Gets the sound ID of the given sound if it is currently active.");
  syntax.AddArgument(kArgPath, true);
  syntax.DocumentArgument(u"sounditem", u"Relative filename of sound.");
  syntax.DocumentResult(u"soundID", u"Unique id referencing the requested sound or -1 if the sound is not active.");
  syntax.AddExample(WString(), u"local soundId = getSoundId('corpath:sounds/example.ogg')");
}

bool CmdGetSoundId::Run() {
  const TArgValue* file = m_parser.GetArgument(0);
  if (file == nullptr) {
    LOG_WARN(u"getSoundId without sounditem");
    return false;
  }
  m_file = NormalizedPath(*file);
  return Execute();
}

bool CmdGetSoundId::Execute() {
  TSoundInterface* sound = GetSoundInterface();
  // No manager and no active sound look the same to the script: both give -1, which the other
  // sound commands accept as "no sound".
  PushInt(sound != nullptr ? sound->GetSoundIdByFile(m_file) : -1);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] getSoundProperty, setSoundProperty

void CmdGetSoundProperty::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Return the requested sound property");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"soundID", u"ID of sound to get property from.");
  syntax.AddArgument(kArgString, true);
  // This text lists the supported names by hand, so it has to be kept in step with kPropertyNames.
  syntax.DocumentArgument(
      u"property",
      u"Property to retrieve.Currently supported properties:\n"
      u"volume (int): current volume of the sound (0 ... mute, 100 ... full volume), -1 if the volume could not be "
      u"retrieved.\n"
      u"balance (int): current balance of the sound (-100 ... left, 0 ... center, +100 right), 0 if the balance "
      u"could not be retrieved.\n"
      u"offset (int): current position from the beginning of the sound in milliseconds, -1 if the offset could not "
      u"be retrieved.\n"
      u"duration (int): total length of the sound in milliseconds, -1 if the duration could not be retrieved.\n"
      u"loop (bool): true if the sound is looped, false if it is played only once or the state could not be "
      u"retrieved.\n"
      u"playing (bool): true if the sound is currently playing, false otherwise.\n"
      u"paused (bool): true if the sound is currently paused, false otherwise.");
  syntax.DocumentResult(u"property", u"requested property value.");
  syntax.AddExample(u"store the current playtime of a sound",
                    u"local soundId = getSoundId('corpath:sounds/example.ogg')\n"
                    u"local playTime = getSoundProperty(soundId, 'offset')");
}

bool CmdGetSoundProperty::Run() {
  m_soundId = -1;
  m_soundId = m_parser.GetArgumentOrNone(0).GetInt();
  const WString& name = m_parser.GetArgumentOrNone(1).GetString();
  // The index of the matching name becomes the property code: "offset" matches at 2, which is
  // kPropertyOffset. The name is resolved before Execute looks at the id, so an unknown name fails
  // the command even when the id is -1.
  for (int32_t code = 0; code < int32_t(std::size(kPropertyNames)); ++code) {
    if (name == kPropertyNames[code]) {
      m_property = code;
      return Execute();
    }
  }
  LOG_WARN(u"Unsupported property '%s'.", name);
  return false;
}

bool CmdGetSoundProperty::Execute() {
  // This exit comes before the property is looked at, so its answer is an int even for "loop",
  // "playing" and "paused", and -1 for "balance" too. A missing manager is handled below and
  // answers by property instead.
  if (m_soundId == -1) {
    PushInt(-1);
    return true;
  }
  // Without a sound manager: the answers for a sound that is not there.
  TSoundInterface* sound = GetSoundInterface();
  // The push helper fixes the type the script sees: ints for the first four codes, bools for the
  // last three. A new case has to push exactly one value as well. Run stores codes from 0 to 6, so
  // the default is not reached through it.
  switch (m_property) {
    case kPropertyVolume: PushInt(sound != nullptr ? sound->GetSoundVolumeById(m_soundId) : -1); break;
    // The fallback is 0, the centre, because -1 is a valid balance just left of it.
    case kPropertyBalance: PushInt(sound != nullptr ? sound->GetSoundBalance(m_soundId) : 0); break;
    case kPropertyOffset: PushInt(sound != nullptr ? sound->GetSoundOffset(m_soundId) : -1); break;
    case kPropertyDuration: PushInt(sound != nullptr ? sound->GetSoundDuration(m_soundId) : -1); break;
    case kPropertyLoop: PushBool(sound != nullptr && sound->GetSoundLoop(m_soundId)); break;
    case kPropertyPlaying: PushBool(sound != nullptr && sound->IsSoundPlaying(m_soundId)); break;
    case kPropertyPaused: PushBool(sound != nullptr && sound->IsSoundPaused(m_soundId)); break;
    default: break;
  }
  return true;
}

void CmdSetSoundProperty::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Sets properties of the given sound.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"soundID", u"ID specifying sound where properties will be set.");
  syntax.DocumentResult(u"status", u"True if properties were set successfully, false if setting properties failed.");
  AddSoundFlags(syntax, u"Set sound volume (0 ... mute, 100 ... full volume).",
                u"Set sound balance (-100 ... left, 0 ... center, +100 right).",
                u"If true then loop sound, otherwise play it only once.",
                u"Set the sound to a specific offset (seek) in milliseconds.");
  syntax.AddExample(WString(), u"local soundId = getSoundId('corpath:sounds/example.ogg')\n"
                               u"setSoundProperty(soundId, {flags=1, volume=80, balance=20})");
}

// The manager takes volume, balance, loop and offset in one call, so a value must be found for
// each even if the script names just one. With {balance=40} the call carries gain 0, balance 40,
// the sound's present loop state and offset 0. An offset of 0 given by the script therefore looks
// the same as one left out.
bool CmdSetSoundProperty::Run() {
  m_soundId = -1;
  m_volume = 100;
  m_balance = 0;
  m_loop = false;
  m_offset = 0;
  // The id has to be read before the loop flag, because a missing flag is filled in by asking the
  // manager about this very sound.
  m_soundId = m_parser.GetArgumentOrNone(0).GetInt();
  if (const TArgValue* flag = m_parser.FindFlagArgument("vol")) m_volume = flag->GetInt();
  if (const TArgValue* flag = m_parser.FindFlagArgument("bal")) m_balance = flag->GetInt();
  if (const TArgValue* flag = m_parser.FindFlagArgument("lop")) {
    m_loop = flag->GetBool();
  } else if (m_soundId != -1) {
    // The loop state is kept, unlike the volume and the balance.
    TSoundInterface* sound = GetSoundInterface();
    // Reads the present state so that the later call writes it back unchanged. With no manager it
    // becomes false, which has no effect, as Execute then makes no call.
    m_loop = sound != nullptr && sound->GetSoundLoop(m_soundId);
  }
  if (const TArgValue* flag = m_parser.FindFlagArgument("ofs")) m_offset = flag->GetInt();
  return Execute();
}

bool CmdSetSoundProperty::Execute() {
  TSoundInterface* sound = GetSoundInterface();
  // The result is false for the id -1, for a missing manager, or when the manager reports failure;
  // the script cannot tell these apart.
  PushBool(m_soundId != -1 && sound != nullptr &&
           sound->SetSoundPropertiesById(m_soundId, VolumeToGain(m_volume), m_balance, m_loop, m_offset));
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] getVolume, setVolume

namespace {

// Shared by the help texts of getVolume and setVolume. Its numbers must agree with the switch in
// CmdGetVolume::Execute and with the argument order of SetVolumes.
constexpr const char16_t* kVolumeTypeText =
    u"eMusicVolume (0), eSoundVolume (1), eSpeechVolume (2), eMovieVolume (3) or eGlobalVolume (4).";

// Both volume commands call this in Run before Execute. setVolume depends on it for memory safety,
// since the type is used there as an array index: 0 to 4 pass, while -1 or 5 would write outside
// the array.
bool CheckVolumeType(int32_t type) {
  if (type >= 0 && type < kVolumeTypeCount) return true;
  LOG_WARN(u"Invalid sound type %d.", type);
  return false;
}

}  // namespace

void CmdGetVolume::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(u"Returns the general volume for background music, sound or speech output.");
  syntax.AddArgument(kArgInt, true);
  // The first part is made a WString because two plain string pointers cannot be joined with +.
  syntax.DocumentArgument(u"type", WString(u"The type of volume to return: ") + kVolumeTypeText);
  syntax.DocumentResult(u"volume", u"The queried volume.");
  syntax.AddExample(WString(), u"if getVolume(eMusicVolume) > 50 then\n  -- do something\nend");
  syntax.AddExample(WString(), u"if getVolume(eSpeechVolume) < 80 then\n  -- do something\nend");
  syntax.AddExample(WString(), u"if getVolume(eGlobalVolume) == 50 then\n  -- do something\nend");
}

bool CmdGetVolume::Run() {
  m_type = m_parser.GetArgumentOrNone(0).GetInt();
  if (!CheckVolumeType(m_type)) return false;
  return Execute();
}

bool CmdGetVolume::Execute() {
  // Without a manager the script reads 0, not the -1 that the commands for single sounds use for
  // "not there".
  int32_t volume = 0;
  if (const TSoundInterface* sound = GetSoundInterface()) {
    switch (m_type) {
      case 0: volume = sound->GetMusicVolume(); break;
      case 1: volume = sound->GetSoundVolume(); break;
      case 2: volume = sound->GetSpeechVolume(); break;
      case 3: volume = sound->GetMovieVolume(); break;
      // Stands for type 4, as Run has already turned away everything outside 0 to 4.
      default: volume = sound->GetGlobalVolume(); break;
    }
  }
  PushInt(volume);
  return true;
}

void CmdSetVolume::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(u"Sets the general volume for background music, sound or speech output.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"type", WString(u"The type of volume to set: ") + kVolumeTypeText);
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"volume", u"New value for volume. Must be between 0 and 100.");
  syntax.AddExample(u"set speech volume to 50%", u"setVolume(eSpeechVolume, 50)");
}

bool CmdSetVolume::Run() {
  m_type = m_parser.GetArgumentOrNone(0).GetInt();
  if (!CheckVolumeType(m_type)) return false;
  m_volume = m_parser.GetArgumentOrNone(1).GetInt();
  // Both ends are allowed, so 0 and 100 pass. A value outside is refused with a warning instead of
  // being clamped, and the volumes stay as they were. The percentage is passed on as it is,
  // without VolumeToGain.
  if (m_volume < 0 || m_volume > 100) {
    LOG_WARN(u"Invalid volume %d. Volume must be between 0 and 100.", m_volume);
    return false;
  }
  return Execute();
}

bool CmdSetVolume::Execute() {
  if (TSoundInterface* sound = GetSoundInterface()) {
    // SetVolumes takes all five volumes at once, so the slots not being set carry -1, which cannot
    // be mistaken for a volume because Run admits just 0 to 100. setVolume(2, 50) passes -1, -1,
    // 50, -1, -1.
    int32_t volumes[kVolumeTypeCount] = {-1, -1, -1, -1, -1};
    volumes[m_type] = m_volume;
    sound->SetVolumes(volumes[0], volumes[1], volumes[2], volumes[3], volumes[4]);
  }
  // Nothing is pushed, and the command also succeeds when there is no manager to take the volume.
  return true;
}
