#pragma once
// The two arguments every executable but the legacy checker answers by itself, each as the only
// argument: "--help" and "--version".

#include <cstdint>

// When `argv` holds exactly one argument and it is "--help" or "--version", writes `help` (its
// lines ending in LF), or "<name> <version> (<12 hex digits of the commit>)" and LF, on standard
// output and returns true: the caller then exits with 0. Otherwise returns false and writes
// nothing. `writeStatus`, when not null, gets the write's status (0, or the system's code of a
// failed write), for a caller that tells a failed write (the jury tools).
bool answerHelpOrVersion(int argc, const char* const* argv, const char* name, const char* help,
                         std::uint16_t* writeStatus = nullptr);
