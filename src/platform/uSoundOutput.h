#pragma once
// The system's sound output: a whole wave image played from memory, a file
// played by name (both asynchronous), stopping, and the files of the user's
// sound scheme. False when the system refused; SystemSoundError tells why.
#include <cstdint>
#include <string>

// Image must stay alive until the next SystemStopSound.
bool SystemPlayWaveImage(const uint8_t* Image);
// A name the system cannot find plays its default sound.
bool SystemPlayWaveFile(const std::string& FileName);
bool SystemStopSound();
// The file the scheme gives the event ("" when none).
std::string SystemSchemeSoundFile(const std::string& EventName);
uint32_t SystemSoundError();
