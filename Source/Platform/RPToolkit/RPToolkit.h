// The RP toolkit's two entry points, looked up by name by its users.
#pragma once

#define RPTOOLKIT_API extern "C" __attribute__((visibility("default")))

// Size of the message buffer a caller hands to ConvertFile.
#define RPTOOLKIT_MESSAGE_SIZE 256

// Nonzero when `password` (may be empty) opens `rpFile`. Only the header is
// read and no data is decrypted. An unprotected file accepts any password,
// the empty one included. 0 only for a protected RP file that the password
// does not open; a file that cannot be read, or is no RP file, is left to
// ConvertFile to report.
RPTOOLKIT_API int IsPasswordValid(const char* rpFile, const char* password);

// Converts between a binary STL file and an RP file; the direction follows
// from the names: a source named *.stl is written as RP, a destination named
// *.stl is made from RP. `sourcePassword` opens a protected RP source;
// `destinationPassword`, when not empty, protects the RP written. Returns
// nonzero when the destination was written; on 0 `message` (at least
// RPTOOLKIT_MESSAGE_SIZE bytes) holds a terminated message and no destination
// file is left behind. Passwords never appear in messages.
RPTOOLKIT_API int ConvertFile(const char* source, const char* destination, const char* sourcePassword,
                              const char* destinationPassword, char* message);
