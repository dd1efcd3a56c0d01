// checker-explain: why the checker decides as it does, for a person (an appeal;
// frontends/explain.h).
//
//   checker-explain [<dir>]            rk.sis and rk.val in <dir> (default: the current one)
//   checker-explain <rk.sis> <rk.val>  the jury file and the answer file by name
//
// Exit 0 whatever the decision; 2 with a usage line on standard error for more arguments.

#include "checker/large_buffer.h"
#include "checker/run.h"
#include "frontends/explain.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr char Usage[] = "usage: checker-explain [<dir>] | checker-explain <rk.sis> <rk.val>\n";

constexpr char Help[] =
    "usage: checker-explain [<dir>] | checker-explain <rk.sis> <rk.val>\n"
    "Why the checker decides as it does, for a person: the report, the expected answer, what the\n"
    "answer file says, the facts, and how the jury file was read.\n"
    "  <dir>              the folder holding rk.sis and rk.val (default: the current one)\n"
    "  <rk.sis> <rk.val>  the jury file and the answer file by name\n"
    "Exit 0 whatever the decision; 2 for a usage error.\n";

// What one run owns.
struct Explanation {
    Judging run;
    ReadCopy juryCopy;    // the jury file's bytes as the run read them, for its scan
    unsigned char juryBytes[JuryCopyCapacity];
    TextReader juryScanReader;
    AsReadScan juryScan;
    frontend::Channels channels;
    frontend::PathText jury;
    frontend::PathText answer;
};

// True when the run read the jury file, so that its scan has something to show.
bool juryRead(const Outcome& outcome) {
    return outcome.kind != OutcomeKind::JuryOpenFailed && outcome.kind != OutcomeKind::PathTooLong;
}

int explain(int argc, char** argv) {
    static Explanation e;
    if (answerHelpOrVersion(argc, argv, "checker-explain", Help)) return 0;
    if (argc > 3) return writeUsage(Usage, frontend::ExplainExitUsage);
    useLargeBuffer(e.run);
    startCopy(e.juryCopy, e.juryBytes, JuryCopyCapacity);
    e.run.juryCopy = &e.juryCopy;
    const char* juryName = e.jury.bytes;
    const char* answerName = e.answer.bytes;
    if (argc == 3) {
        juryName = argv[1];
        answerName = argv[2];
    } else {
        // A joined path too long to open stays too long: the run reports it as such.
        const char* const directory = argc == 2 ? argv[1] : "";
        static_cast<void>(frontend::joinPath(e.jury, directory, "rk.sis"));
        static_cast<void>(frontend::joinPath(e.answer, directory, "rk.val"));
    }
    judgePaths(e.run, juryName, answerName);
    // The run may end with the jury file open: closing it reads it on into the copy.
    finishRun(e.run);
    const bool read = juryRead(e.run.outcome);
    // A file longer than the copy is read again through the run's large buffer, free by now.
    useBuffer(e.juryScanReader, e.run.readBuffer, e.run.readBufferSize);
    const std::uint16_t unscanned =
        read ? scanJuryCopy(e.juryScanReader, e.juryCopy, frontend::ExplainScanOptions, e.juryScan)
             : 0;
    frontend::renderExplanation(e.run, read && unscanned == 0 ? &e.juryScan : nullptr,
                                e.channels);
    if (read && unscanned != 0) frontend::appendUnscannedJury(e.channels, unscanned);
    return frontend::deliver(e.channels, nullptr);
}

}  // namespace

int main(int argc, char** argv) { platform::exitProcess(explain(argc, argv)); }
