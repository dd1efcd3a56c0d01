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
};

// Judges the answer file `answerName` against the jury file `juryName`; a null `answerName`
// judges the process's standard input instead, with the same steps. A name longer than the
// reader holds (255 bytes) is the failure PathTooLong, with nothing opened.
void judge(Judging& run, const char* juryName, const char* answerName);

// The jury half of judge: opens the jury file `juryName` as openJury does, analyses and closes
// it. Returns true with the analysis and outcome.expected set, or false with the failure in
// run.outcome; the outcome's kind is Accepted on success only as a placeholder, as no answer was
// judged.
bool loadJury(Judging& run, const char* juryName);

// Opens the jury file `juryName` on the run's reader, or attaches it to standard input when
// `juryName` is null (closing the reader leaves that open). The reader must not be open. Returns
// true, with run.outcome reset, or false with the failure in run.outcome: PathTooLong for a name
// longer than the reader holds, with nothing opened, or the failed open.
bool openJury(Judging& run, const char* juryName);

// Closes the file that `run` left open: a run that ends at a failure leaves the file it was
// reading open (nothing more is closed, as in the legacy checker), and a front end that writes a
// file after the run calls this first, so that the file's descriptor is free for it. Standard
// input stays open; the outcome stays as it is. Call it after judge, which leaves IoStatus 0.
void finishRun(Judging& run);
