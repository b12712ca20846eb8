/*
 * Translates errno values to Windows error codes and those codes to message text, both through one
 * table. An errno without a row is returned with ErrnoFlag set, so that SystemErrorText can
 * recover it and ask strerror for the words.
 */
#include <cerrno>
#include <cstring>

#include "platform/posix/uErrno_posix.h"
#include "platform/uSysError.h"

namespace {

// Codes outside the Windows table carry the errno in the low bits.
constexpr uint32_t ErrnoFlag = 0x20000000;

// One row per errno, so a code may repeat: EACCES, EPERM and EISDIR all give 5. Rows sharing a
// code need the same text, since lookup by code stops at the first. An Errno of 0 marks a row
// found by code only.
struct TErrorText {
  uint32_t Code;
  int Errno;
  const char* Text;
};

// Windows numbering, with the errno each stands for and the system's text.
constexpr TErrorText Errors[] = {
    {2, ENOENT, "The system cannot find the file specified."},
    {3, ENOTDIR, "The system cannot find the path specified."},
    {4, EMFILE, "The system cannot open the file."},
    {5, EACCES, "Access is denied."},
    {5, EPERM, "Access is denied."},
    {5, EISDIR, "Access is denied."},
    {6, EBADF, "The handle is invalid."},
    {8, ENOMEM, "Not enough memory resources are available to process this command."},
    {17, EXDEV, "The system cannot move the file to a different disk drive."},
    {19, EROFS, "The media is write protected."},
    {32, EBUSY, "The process cannot access the file because it is being used by another process."},
    {80, EEXIST, "The file exists."},
    {87, EINVAL, "The parameter is incorrect."},
    {112, ENOSPC, "There is not enough space on the disk."},
    {112, EFBIG, "There is not enough space on the disk."},
    {145, ENOTEMPTY, "The directory is not empty."},
    {183, 0, "Cannot create a file when that file already exists."},
    {206, ENAMETOOLONG, "The filename or extension is too long."},
    {1117, EIO, "The request could not be performed because of an I/O device error."},
};

}  // namespace

uint32_t ErrnoToSystemError(int Errno) {
  for (const auto& e : Errors)
    if (e.Errno == Errno && Errno != 0) return e.Code;
  // An unlisted errno 11 becomes 0x2000000B, and SystemErrorText strips the flag to get 11 back.
  return ErrnoFlag | static_cast<uint32_t>(Errno);
}

std::string SystemErrorText(uint32_t Code) {
  if (Code & ErrnoFlag) return std::strerror(static_cast<int>(Code & ~ErrnoFlag));
  for (const auto& e : Errors)
    if (e.Code == Code) return e.Text;
  if (Code == 18) return "There are no more files.";
  return {};
}
