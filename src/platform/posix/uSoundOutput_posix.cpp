#include "platform/uSoundOutput.h"

// The native build plays nothing: it runs the tests, which install their
// own output.
bool SystemPlayWaveImage(const uint8_t*) { return true; }
bool SystemPlayWaveFile(const std::string&) { return true; }
bool SystemStopSound() { return true; }
std::string SystemSchemeSoundFile(const std::string&) { return {}; }
uint32_t SystemSoundError() { return 0; }
