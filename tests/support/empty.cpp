// Keeps the Windows fixture library non-empty while it has no fixture of its own.
