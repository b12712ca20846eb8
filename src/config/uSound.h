#pragma once
// Sound events and system sounds. Units register named events, each with a
// default wave file ("Sounds\" + name + ".wav"); an event plays panned to a
// place on the screen. Each event's file and switch, and the master switch,
// are kept in the configuration's "Sounds" section. System sounds come from
// the user's sound scheme. Everything is played through the sound output,
// which tests replace to see what would be played.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/uWave.h"

// One sound event; its index in Sounds is its number.
struct TSound {
  std::unique_ptr<TWave> Wave;  // loaded when the settings are read or applied
  std::string WaveFileName;     // the stored name Wave was loaded from
  bool Enabled = true;
  std::string Name;             // also the configuration key
  std::string FileName;         // as stored; "" plays the system's default sound
  std::string DefaultFileName;  // "Sounds\" + Name + ".wav"; "" for "Warning"
};
// The Sounds window's copy of an event, given back by ApplyDialogSounds.
struct TDSound {
  std::unique_ptr<TWave> Wave;  // loaded when the user picked a file
  bool Enabled = true;
  bool FileExists = false;
  bool Playable = false;  // the file exists and its format plays
  int32_t Length = 0;     // milliseconds, 0 without a file
  std::string FileName;
};

extern std::vector<TSound> Sounds;
extern std::vector<TDSound> DialogSounds;
// "Enabled": no event plays while off. "Music": kept and written back.
extern bool SoundsEnabled;
extern bool MusicEnabled;
// The window changed an event: the next save writes every event's keys.
extern bool SoundSettingsChanged;

// The registry names of the scheme's sounds, PlayWindowsSound's indexes.
extern const std::array<const char*, 16> WindowsSoundNames;
constexpr int DefaultWindowsSound = 3;  // ".Default"

// Where sounds go. The program plays through the system; tests install
// their own to see the exact image or file handed over.
class TSoundOutput {
 public:
  virtual ~TSoundOutput() = default;
  // The image must live until the next Stop. False with the system's error.
  virtual bool PlayImage(const std::vector<uint8_t>& Image) = 0;
  virtual bool PlayFile(const std::string& FileName) = 0;
  virtual bool Stop() = 0;
  // The file of a scheme sound ("" when the scheme has none).
  virtual std::string SchemeFile(const std::string& EventName) = 0;
  virtual uint32_t LastError() = 0;
};
// Null gives the system's output back. Returns the previous one.
TSoundOutput* SetSoundOutput(TSoundOutput* Output);
// Files are stored relative to the program's folder: the program installs
// how a stored name becomes a full one and back; without them names stay
// as they are.
using TFileNameMap = std::function<std::string(std::string_view Name)>;
void SetSoundFileNames(TFileNameMap Expand, TFileNameMap Shorten);
std::string ExpandSoundFile(std::string_view Name);
std::string ShortSoundFile(std::string_view Name);

// Appends one event per name, in order; all off with InitiallyDisabled.
// With the configuration there, its settings are read now, so that the
// switches hold before the first sound.
void AddSounds(const std::vector<std::string>& Names, bool InitiallyDisabled);
// Plays event Index placed at X within 0 .. Width. It runs while a button
// draws itself: it shows no message where its wave was loaded before (the
// settings read at start and Apply load them). A wave that cannot be played
// sounds as the system's default sound.
void PlaySoundEvent(int Index, int X, int Width);
// Loads the wave of a stored file name; an empty wave when the file does not
// exist. A wave whose format cannot be played is reported once per file in
// the run.
std::unique_ptr<TWave> LoadSoundWave(const std::string& FileName);
// The scheme's sound of that index (WindowsSoundNames), or its default.
void PlayWindowsSound(int Index);
// The index in WindowsSoundNames of a scheme name, -1 when it is none.
int WindowsSoundIndex(std::string_view Name);
void PlaySoundFile(const std::string& FileName);
void StopSound();
// Stops the sound, writes the settings, frees every event.
void FreeSounds();

// The window's copies: taken from the events, refreshed after an edit,
// given back.
void ReloadDialogSounds();
void RefreshDialogSound(TDSound& Sound);
void ApplyDialogSounds();
// Reads or writes the "Sounds" section; registered with the configuration
// on the first use of the events.
void RWSounds(bool Save);
void RegisterSoundsOptions();
// Called after the settings were read (the Sounds window reloads its copies).
extern std::function<void()> OnSoundsRead;
