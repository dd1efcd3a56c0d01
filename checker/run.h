#pragma once
// One run of the checker: the jury file is opened, analysed and closed, then the answer file is
// opened, verified and closed, each status taken at its fixed point. The first failure ends the
// run with nothing more read, opened or closed. The run never writes and never ends the process:
// it leaves its outcome for a front end to render.

#include "checker/jury_analysis.h"
#include "checker/outcome.h"
#include "textio/text_reader.h"

// Everything one run owns. The analysis holds the jury file's counts as read (the verification
// uses up a copy), valid once outcome.expected.known is true.
//
// Every executable keeps its run, and the texts it writes, in static storage: zeroed once with
// the program image, not on the stack at every start; each part is set before it is used.
struct Judging {
    TextReader reader;
    JuryAnalysis analysis;
    Outcome outcome;
    unsigned char* readBuffer;    // both files are read through this, in place of the reader's own
    std::int32_t readBufferSize;  // buffer, when it is not null (see large_buffer.h)
    // The jury tools' way: a path is opened only as a regular file, without waiting
    // (openRegularPath); a FIFO, a device or a socket is a failed open with its kind's code.
    bool regularFilesOnly;
    // When not null, the jury file's bytes are kept in it as the run reads them, and read on to
    // the end when the run closes the file (ReadCopy, textio/text_reader.h): the as-read scan of
    // checker-explain and rk-validate reads the bytes the run judged. Emptied at each jury open.
    ReadCopy* juryCopy;
};

// Judges the answer file `answerName` against the jury file `juryName`; a null `answerName`
// judges the process's standard input instead, with the same steps. Each name becomes the
// reader's own (assign, openForReading): a name longer than the reader holds (255 bytes) is the
// failure PathTooLong, with nothing opened. The legacy checker's way, whose names are fixed.
void judge(Judging& run, const char* juryName, const char* answerName);

// judge for the paths a judging system passes, absolute and as deep in its tree as may be: each
// goes to the platform as it is (openPath), and one longer than the platform opens
// (platform::longestPath: 4095 bytes on Linux, 259 on Windows) is the failure PathTooLong, with
// nothing opened. The front ends' way.
//
// Either way, an open that the system refuses because the name is too long (a part of a POSIX
// path above 255 bytes, a Windows path longer than MAX_PATH once joined to the current directory)
// is the failure PathTooLong too, with the system's code: the judging system's fault, never the
// contestant's.
void judgePaths(Judging& run, const char* juryPath, const char* answerPath);

// The jury half of judgePaths, for the jury tools: opens the jury file `juryPath` as openJury
// does, analyses and closes it. Returns true with the analysis and outcome.expected set, or false
// with the failure in run.outcome; the outcome's kind is Accepted on success only as a
// placeholder, as no answer was judged.
bool loadJury(Judging& run, const char* juryPath);

// Opens the jury file `juryPath` on the run's reader as judgePaths does, or attaches it to
// standard input when `juryPath` is null (closing the reader leaves that open). The reader must
// not be open. Returns true, with run.outcome reset, or false with the failure in run.outcome:
// PathTooLong for a path longer than the platform opens, with nothing opened, or the failed open.
bool openJury(Judging& run, const char* juryPath);

// openJury after closing the file a failed reading of `run` left open (see finishRun), for a
// run that reads one jury file after another.
bool reopenJury(Judging& run, const char* juryPath);

// Closes the file that `run` left open: a run that ends at a failure leaves the file it was
// reading open (nothing more is closed, as in the legacy checker), and a front end that writes a
// file after the run calls this first, so that the file's descriptor is free for it. Standard
// input stays open; the outcome stays as it is. Call it after judge, which leaves IoStatus 0.
void finishRun(Judging& run);
