/*
 * Keeps the program's event sounds, plays them and stores their settings. AddSounds fills Sounds
 * and the parallel DialogSounds, and RWSounds, called back by MainIni, reads the file names and
 * switches and loads the waves. PlaySoundEvent turns a loaded wave into a panned stereo copy and
 * hands it to the current Output, falling back to a Windows sound where it has none to play. Edits
 * are made on DialogSounds and reach Sounds only through ApplyDialogSounds.
 */
#include "config/uSound.h"

#include <algorithm>
#include <set>

#include "config/uDIniFile.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "platform/uPlatformFile.h"
#include "platform/uSoundOutput.h"

std::vector<TSound> Sounds;
std::vector<TDSound> DialogSounds;
bool SoundsEnabled = true;
bool MusicEnabled = true;
bool SoundSettingsChanged = false;
std::function<void()> OnSoundsRead;

const std::array<const char*, 16> WindowsSoundNames = {"SystemAsterisk",    "Close",       "SystemHand", ".Default",
                                                       "SystemExclamation", "SystemExit",  "Maximize",   "MenuCommand",
                                                       "MenuPopup",         "Minimize",    "Open",       "AppGPFault",
                                                       "SystemQuestion",    "RestoreDown", "RestoreUp",  "SystemStart"};

namespace {

constexpr const char* Section = "Sounds";

class TSystemSoundOutput : public TSoundOutput {
 public:
  // Only the address of the image is handed over, so the caller has to keep the vector alive while
  // it sounds.
  bool PlayImage(const std::vector<uint8_t>& Image) override { return SystemPlayWaveImage(Image.data()); }
  bool PlayFile(const std::string& FileName) override { return SystemPlayWaveFile(FileName); }
  bool Stop() override { return SystemStopSound(); }
  std::string SchemeFile(const std::string& EventName) override { return SystemSchemeSoundFile(EventName); }
  uint32_t LastError() override { return SystemSoundError(); }
};

TSystemSoundOutput SystemOutput;
// Never null: SetSoundOutput puts SystemOutput back when it is given null.
TSoundOutput* Output = &SystemOutput;
TFileNameMap Expander, Shortener;
// The one stereo copy that plays or played last: it must outlive the sound.
std::unique_ptr<TWave> Playing;
// The callback object of the "Sounds" section.
struct TSoundsOptions {
  void RWOptions(bool Save) { RWSounds(Save); }
} SoundsOptions;
bool Registered = false;

// Equal on each call, because object and method are the identity; this is how FreeSounds can
// unregister what RegisterSoundsOptions registered.
TRWOptions SoundsCallback() { return TRWOptions(&SoundsOptions, &TSoundsOptions::RWOptions); }
// The full names of the files reported as not playable in this run.
std::set<std::string> ReportedFiles;

// The event's wave, loaded again only when its file name changed.
void LoadEventWave(TSound& Sound) {
  if (Sound.FileName.empty()) {
    Sound.Wave.reset();
  } else if (!Sound.Wave || Sound.WaveFileName != Sound.FileName) {
    Sound.Wave = LoadSoundWave(Sound.FileName);
  }
  // Set even when loading failed. LoadSoundWave still returns a wave then, so a missing file is
  // not tried again here until its name changes.
  Sound.WaveFileName = Sound.FileName;
}

void Report(bool Done) {
  if (!Done) ErrorCodeMsg(Output->LastError());
}

}  // namespace

// The system output is returned as null, so passing the result back later restores whatever was
// there before. The caller keeps ownership of NewOutput and must leave it alive while it is set.
TSoundOutput* SetSoundOutput(TSoundOutput* NewOutput) {
  TSoundOutput* old = Output == &SystemOutput ? nullptr : Output;
  Output = NewOutput ? NewOutput : &SystemOutput;
  return old;
}

void SetSoundFileNames(TFileNameMap Expand, TFileNameMap Shorten) {
  Expander = std::move(Expand);
  Shortener = std::move(Shorten);
}

std::string ExpandSoundFile(std::string_view Name) { return Expander ? Expander(Name) : std::string(Name); }
std::string ShortSoundFile(std::string_view Name) { return Shortener ? Shortener(Name) : std::string(Name); }

void AddSounds(const std::vector<std::string>& Names, bool InitiallyDisabled) {
  for (const std::string& name : Names) {
    TSound sound;
    sound.Name = name;
    // "Click" gets "Sounds\Click.wav". The empty name of "Warning" makes PlaySoundEvent use the
    // default Windows sound.
    sound.DefaultFileName = name == "Warning" ? "" : "Sounds\\" + name + ".wav";
    sound.FileName = sound.DefaultFileName;
    sound.Enabled = !InitiallyDisabled;
    Sounds.push_back(std::move(sound));
    DialogSounds.emplace_back();
  }
  // Registration happens once, so sounds added later need a read of their own. That read also
  // refills DialogSounds and drops edits not yet applied.
  if (Registered)
    RWSounds(false);
  else
    RegisterSoundsOptions();
}

// The result is never null; whether it can sound is told by Playable.
std::unique_ptr<TWave> LoadSoundWave(const std::string& FileName) {
  auto wave = std::make_unique<TWave>();
  const std::string file = ExpandSoundFile(FileName);
  // A missing file plays nothing (the Sounds window strikes it out); one that
  // did not open was reported by the opening, one that holds no format at
  // all by the reader.
  if (!FileExists(file) || !wave->LoadFromFile(file) || wave->Playable() || wave->Format.FormatTag == 0) return wave;
  // insert tells whether the name is new, so each file is reported once until FreeSounds empties
  // the set.
  if (ReportedFiles.insert(file).second)
    ErrorMsg(
        "The sound %1 cannot be played: wave format %2 with %3 bits per sample. The system's default sound "
        "plays instead.",
        {file, std::to_string(wave->Format.FormatTag), std::to_string(wave->Format.BitsPerSample)});
  return wave;
}

void RegisterSoundsOptions() {
  // Without MainIni nothing is marked, and the next AddSounds or PlaySoundEvent tries again.
  if (Registered || !MainIni) return;
  Registered = true;
  MainIni->RegisterRW(SoundsCallback());
}

void PlaySoundEvent(int Index, int X, int Width) {
  // The stored switches first: "Enabled" off plays nothing, the first
  // sound of a run included.
  RegisterSoundsOptions();
  if (!SoundsEnabled || Index < 0 || Index >= static_cast<int>(Sounds.size())) return;
  TSound& sound = Sounds[static_cast<size_t>(Index)];
  if (!sound.Enabled) return;
  if (sound.FileName.empty()) {
    PlayWindowsSound(DefaultWindowsSound);
    return;
  }
  // The wave can still be missing here, since RWSounds loads only enabled sounds and none while
  // SoundsEnabled is off.
  if (!sound.Wave || sound.WaveFileName != sound.FileName) LoadEventWave(sound);
  if (!sound.Wave->Playable()) {
    // A format of its own sounds as the default sound; a missing file or
    // one that is no wave plays nothing (both were reported when read).
    if (sound.Wave->Format.FormatTag != 0) PlayWindowsSound(DefaultWindowsSound);
    return;
  }
  const TPanVolumes pan = PanVolumes(X, Width);
  // Has to come before the assignment below, which frees the copy that may still be playing.
  StopSound();
  Playing = sound.Wave->ConvertChannels(2, pan.Left, pan.Right);
  Report(Output->PlayImage(Playing->Image));
}

int WindowsSoundIndex(std::string_view Name) {
  for (size_t i = 0; i < WindowsSoundNames.size(); ++i)
    if (Name == WindowsSoundNames[i]) return static_cast<int>(i);
  return -1;
}

void PlayWindowsSound(int Index) {
  if (Index < 0 || Index >= static_cast<int>(WindowsSoundNames.size())) return;
  const std::string name = WindowsSoundNames[static_cast<size_t>(Index)];
  MainLogAdd("Play windows sound " + name + ".", mlDebug);
  // This way does not look at SoundsEnabled; PlaySoundEvent has tested it before coming here. An
  // empty scheme file ends in PlaySoundFile without a sound.
  PlaySoundFile(Output->SchemeFile(name));
}

void PlaySoundFile(const std::string& FileName) {
  MainLogAdd("Play sound " + FileName + ".", mlDebug);
  if (FileName.empty()) return;
  Report(Output->PlayFile(ExpandSoundFile(FileName)));
}

void StopSound() { Report(Output->Stop()); }

void FreeSounds() {
  // Stops the output before Playing is released further down, for the image must outlive the
  // sound.
  StopSound();
  if (Registered && MainIni) MainIni->UnregisterRW(SoundsCallback());
  Registered = false;
  Sounds.clear();
  DialogSounds.clear();
  Playing.reset();
  ReportedFiles.clear();
}

void RefreshDialogSound(TDSound& Sound) {
  const std::string file = ExpandSoundFile(Sound.FileName);
  Sound.FileExists = !Sound.FileName.empty() && FileExists(file);
  // Only the header is read, as length and format are all that is shown. Without a file an empty
  // TWave supplies both values, so nothing stays from an earlier name.
  const TWave header = Sound.FileExists ? ReadWaveHeader(file) : TWave();
  Sound.Length = header.LengthMs();
  Sound.Playable = header.Playable();
}

void ReloadDialogSounds() {
  DialogSounds.resize(Sounds.size());
  for (size_t i = 0; i < Sounds.size(); ++i) {
    TDSound& copy = DialogSounds[i];
    copy.FileName = Sounds[i].FileName;
    copy.Enabled = Sounds[i].Enabled;
    // An empty Wave tells ApplyDialogSounds that no wave was loaded for this copy.
    copy.Wave.reset();
    RefreshDialogSound(copy);
  }
}

void ApplyDialogSounds() {
  for (size_t i = 0; i < Sounds.size() && i < DialogSounds.size(); ++i) {
    TSound& sound = Sounds[i];
    TDSound& copy = DialogSounds[i];
    sound.FileName = copy.FileName;
    sound.Enabled = copy.Enabled;
    if (copy.Wave) {
      // The wave moves over, and recording its file name keeps LoadEventWave from reading the file
      // again. The copy is left without a wave, so applying twice does no harm.
      sound.Wave = std::move(copy.Wave);
      sound.WaveFileName = sound.FileName;
    } else {
      LoadEventWave(sound);
    }
  }
}

void RWSounds(bool Save) {
  if (!MainIni) return;
  MainIni->RWBool(Section, "Enabled", SoundsEnabled, Save);
  MainIni->RWBool(Section, "Music", MusicEnabled, Save);
  // The two general switches are written on every save, the settings of the single sounds only
  // after a change.
  if (Save && !SoundSettingsChanged) return;
  for (TSound& sound : Sounds) {
    // Each sound has two keys, for example "Click" for the file and "Click Enabled" for its
    // switch.
    MainIni->RWString(Section, sound.Name, sound.FileName, Save);
    MainIni->RWBool(Section, sound.Name + " Enabled", sound.Enabled, Save);
    // Loaded here, where a message may show, not while a button draws.
    if (!Save && sound.Enabled && SoundsEnabled) LoadEventWave(sound);
  }
  if (Save) return;
  // The copies are refreshed before the callback, so OnSoundsRead finds both tables in step.
  ReloadDialogSounds();
  if (OnSoundsRead) OnSoundsRead();
}
