/*
 * Sets a changed file name before the virtual load runs, so that RWOptions already sees the new
 * one.
 */
#include "config/uRWFile.h"

void TRWFile::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  RWOptions(false);
}
