#pragma once
// The input and output steps that wrenna-cli's commands share: which name means a standard
// stream, binary mode for the standard streams, and reading a stream whole.
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// True for a missing name and for "-": the command reads standard input or writes standard output.
inline bool IsStandardStream(const char* path) { return path == nullptr || std::strcmp(path, "-") == 0; }

// Puts a standard stream into binary mode, so that Windows changes no line end.
inline void UseBinaryMode(std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

// Appends the rest of the stream to contents; false (errno set) when a read failed.
inline bool ReadAll(std::FILE* stream, std::string& contents) {
  char piece[1 << 16];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, stream)) > 0) contents.append(piece, got);
  return std::ferror(stream) == 0;
}
