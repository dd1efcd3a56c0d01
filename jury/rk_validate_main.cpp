// rk-validate: proof that jury files are what they mean to be.
//
//   rk-validate [--as-read] [--crlf] [--max-n N] [--max-total N] [FILE...]
//
// Strict mode (the default) holds each file to the strict form of checkStrictJuryFile; --as-read
// accepts exactly what the checker accepts, from the checker's own reading and analysis, and warns
// about every irregularity that reading passes over. For each FILE one line on standard output,
// "FILE: ok (n = 40, total 734, JAH 2)" or "FILE:2:17: value 1001 is above 1000", then in as-read
// mode a line per warning. Exit 0 when every file is valid, 1 when any is not, 2 for a usage error,
// a file that cannot be opened or read, or a line that cannot be written (the failure on standard
// error).
//
// Without FILE it is an input validator of the Kattis problem package format: the jury file comes
// on standard input, the exit code is 42 when it is valid and 43 when it is not, with the first
// problem on standard error (2 for a usage error or a failed read).

#include "checker/large_buffer.h"
#include "jury/tool_common.h"
#include "juryfile/as_read.h"
#include "juryfile/strict_format.h"
#include "platform/platform.h"
#include "text/as_read_text.h"
#include "text/strict_format_text.h"
#include "version/command_line.h"
#include "version/product_version.h"

namespace {

constexpr int ExitValid = 0;
constexpr int ExitInvalid = 1;
constexpr int ExitTrouble = 2;
constexpr int KattisValid = 42;
constexpr int KattisInvalid = 43;

struct Arguments {
    bool asRead;
    StrictOptions limits;
    std::int32_t fileCount;
    int optionsEnd;  // the index of "--", which ends the options; argc without one
};

// Everything one run of the tool owns.
struct Validation {
    Judging run;
    StrictResult strict;
    ReadCopy juryCopy;  // the bytes of a file validated as read, as the checker's reading read them
    unsigned char juryBytes[JuryCopyCapacity];
    AsReadScan scan;
    Utf8Text line;  // the line being written
    bool warned;    // the file being validated got a warning line
};

// How the files of one run fared, for the summary line after several.
struct Tally {
    std::int32_t files;
    std::int32_t valid;
    std::int32_t invalid;
    std::int32_t unreadable;  // could not be opened or read
    std::int32_t warned;
};

constexpr char Usage[] =
    "usage: rk-validate [--as-read] [--crlf] [--max-n N] [--max-total N] [--] [FILE...]\n";
constexpr char Help[] =
    "usage: rk-validate [--as-read] [--crlf] [--max-n N] [--max-total N] [--] [FILE...]\n"
    "Checks jury files: a line per FILE on standard output, and a summary after several.\n"
    "  FILE           a jury file; without one, the jury file on standard input is checked as\n"
    "                 a Kattis input validator (exit 42 valid, 43 not, the problem on standard\n"
    "                 error)\n"
    "  --as-read      accept what the checker accepts, with a warning for every irregularity\n"
    "                 its reading passes over (default: the strict form of new test data)\n"
    "  --crlf         every line ends with CR LF (default: LF)\n"
    "  --max-n N      the largest n allowed, 0 to 32767 (default 32767)\n"
    "  --max-total N  the largest total allowed, 0 to 1000 (default 1000)\n"
    "  --             ends the options: each argument after it is a FILE, even one starting\n"
    "                 with -\n"
    "Exit 0 every file valid, 1 any not valid, 2 a usage error, a file that cannot be read or\n"
    "output that cannot be written.\n";

// The most digits a limit may have: enough for either largest limit, few enough not to overflow.
constexpr std::int32_t LimitDigits = 9;

// A limit given as plain decimal digits, 0..largest; false for anything else.
bool parseLimit(const char* text, std::int32_t largest, std::int32_t& value) {
    std::int64_t parsed = 0;
    std::int32_t digits = 0;
    for (; text[digits] != '\0'; ++digits) {
        const char c = text[digits];
        if (c < '0' || c > '9' || digits == LimitDigits) return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (digits == 0 || parsed > largest) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// An option followed by its value.
bool takesValue(const char* arg) {
    return sameText(arg, "--max-n") || sameText(arg, "--max-total");
}

// A failure on a token of the jury file that does not parse.
bool isBadJuryNumber(const Outcome& failure) {
    return failure.kind == OutcomeKind::JuryReadFault && isBadNumber(failure.fault);
}

// The exit code for a jury file the checker rejects: the file cannot be opened or read, or it is
// not valid.
int failureCode(const Outcome& failure) {
    const bool trouble = failure.kind == OutcomeKind::JuryOpenFailed ||
                         failure.kind == OutcomeKind::PathTooLong ||
                         (failure.kind == OutcomeKind::JuryReadFault && !isBadJuryNumber(failure));
    return trouble ? ExitTrouble : ExitInvalid;
}

// Reads the arguments after the program name; false (with the reason on standard error) for a
// usage error.
bool parseArguments(int argc, const char* const* argv, Arguments& out, Utf8Text& line) {
    out = Arguments{false, DefaultStrictOptions, 0, argc};
    clearText(line);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > out.optionsEnd || arg[0] != '-') {
            ++out.fileCount;
        } else if (sameText(arg, "--")) {
            out.optionsEnd = i;
        } else if (sameText(arg, "--as-read")) {
            out.asRead = true;
        } else if (sameText(arg, "--crlf")) {
            out.limits.crlf = true;
        } else if (takesValue(arg)) {
            const bool isN = sameText(arg, "--max-n");
            const std::int32_t largest = isN ? StrictLargestN : StrictLargestTotal;
            std::int32_t& limit = isN ? out.limits.maxN : out.limits.maxTotal;
            if (i + 1 == argc || !parseLimit(argv[i + 1], largest, limit)) {
                appendText(line, "rk-validate: ");
                appendText(line, arg);
                appendText(line, " takes a number from 0 to ");
                appendDecimal(line, largest);
                appendText(line, "\n");
                writeToolError(line);
                return false;
            }
            ++i;
        } else {
            appendText(line, "rk-validate: unknown option ");
            appendFileName(line, arg);
            appendText(line, "\n");
            writeToolError(line);
            return false;
        }
    }
    return true;
}

// Starts the line `text` with "FILE:" and, for a place, "line:column:", then a space. A file's
// name goes to standard output at once, where its line goes (writeFileName: a name of any length
// is written whole, and the text keeps its room for the rest); the name "standard input" stays in
// the text, whose line goes to standard error.
void startLine(Utf8Text& text, const char* name, const FilePlace* place) {
    clearText(text);
    if (name != nullptr) {
        writeFileName(text, name, writeToolOutput);
    } else {
        appendFileName(text, nullptr);
    }
    if (place != nullptr && place->offset != 0) {
        appendText(text, ":");
        appendDecimal(text, place->line);
        appendText(text, ":");
        appendDecimal(text, place->column);
    }
    appendText(text, ": ");
}

void finishLine(Utf8Text& text) {
    appendText(text, "\n");
    writeToolOutput(text);
    clearText(text);
}

// "ok (n = 40, total 734, JAH 2)" for an analysed jury file.
void appendSummary(Utf8Text& text, const JuryAnalysis& analysis) {
    appendText(text, "ok (n = ");
    appendDecimal(text, analysis.blockCount);
    appendText(text, ", total ");
    appendDecimal(text, analysis.electorTotal);
    if (analysis.evenSplitImpossible) {
        appendText(text, ", JAH ");
        appendDecimal(text, analysis.expectedMargin);
    } else {
        appendText(text, ", EI");
    }
    appendText(text, ")");
}

void closeJury(Validation& v) {
    close(v.run.reader);
    takeIoStatus();
}

// A line for a file that cannot be opened: its name and the reason.
int cannotOpen(Validation& v, const char* name) {
    startLine(v.line, name, nullptr);
    appendFacts(v.line, v.run.outcome);
    finishLine(v.line);
    if (v.run.outcome.kind == OutcomeKind::JuryOpenFailed &&
        platform::isFolder(v.run.outcome.fault.status)) {
        // One set of discovery rules: rk-package's.
        startLine(v.line, name, nullptr);
        appendText(v.line, "a folder: rk-validate checks jury files; to check a folder of tests "
                           "as rk-package finds them, run rk-package --tests FOLDER --dry-run");
        finishLine(v.line);
    }
    return ExitTrouble;
}

bool sameCounts(const Int16* a, const Int16* b) {
    for (std::int32_t k = 0; k < TableSize; ++k) {
        if (a[k] != b[k]) return false;
    }
    return true;
}

// One file in strict mode: its line, and the exit code it calls for.
int validateStrict(Validation& v, const char* name, const StrictOptions& limits) {
    if (!reopenJury(v.run, name)) return cannotOpen(v, name);
    ByteCursor bytes = startCursor(v.run.reader);
    v.strict = checkStrictJuryFile(bytes, limits);
    closeJury(v);
    const StrictResult& r = v.strict;
    if (r.problem != StrictProblem::None) {
        const FilePlace place{1, r.line, r.column};
        startLine(v.line, name, &place);
        appendStrictProblem(v.line, r);
        finishLine(v.line);
        return r.problem == StrictProblem::ReadFailed ? ExitTrouble : ExitInvalid;
    }
    // The summary is the checker's own; on a strict-valid file it reads what the check read.
    startLine(v.line, name, nullptr);
    if (!loadJury(v.run, name)) {
        appendText(v.line, "strict-valid, but the checker rejects it: ");
        appendFacts(v.line, v.run.outcome);
        finishLine(v.line);
        return ExitInvalid;
    }
    const JuryAnalysis& analysis = v.run.analysis;
    if (analysis.blockCount != r.blockCount || analysis.electorTotal != r.electorTotal ||
        !sameCounts(analysis.valueCount, r.valueCount)) {
        appendText(v.line, "strict-valid, but the checker reads other values from it");
        finishLine(v.line);
        return ExitInvalid;
    }
    appendSummary(v.line, analysis);
    finishLine(v.line);
    return ExitValid;
}

// The warnings of the scan, one line each, in the order of their first places.
void writeWarnings(Validation& v, const char* name) {
    AsReadIrregularity order[AsReadIrregularityCount];
    const std::int32_t noteCount = notesInOrder(v.scan, order);
    for (std::int32_t i = 0; i < noteCount; ++i) {
        startLine(v.line, name, &noteOf(v.scan, order[i]).first);
        appendText(v.line, "warning: ");
        v.warned = true;
        appendAsReadWarning(v.line, v.scan, order[i]);
        finishLine(v.line);
    }
}

// Scans the file the checker's reading just read, the bytes it read (scanJuryCopy), to the end or
// to the value asked for; returns 0, or the code of the failure to read it again.
std::uint16_t scanJury(Validation& v, const StrictOptions& limits, std::int32_t stopAfterValue,
                       std::int64_t locateOffset) {
    const AsReadOptions options{limits.crlf, limits.maxN,  limits.maxTotal, stopAfterValue,
                                locateOffset, nullptr,     nullptr};
    // A reading that failed left the file open: closing it reads it on into the copy.
    finishRun(v.run);
    takeIoStatus();
    return scanJuryCopy(v.run.reader, v.juryCopy, options, v.scan);
}

// One file in as-read mode: its line and warnings, and the exit code it calls for.
int validateAsRead(Validation& v, const char* name, const StrictOptions& limits) {
    v.run.juryCopy = &v.juryCopy;
    const bool loaded = loadJury(v.run, name);
    v.run.juryCopy = nullptr;
    if (!loaded) {
        const Outcome failure = v.run.outcome;
        const OutcomeKind kind = failure.kind;
        if (kind == OutcomeKind::JuryOpenFailed || kind == OutcomeKind::PathTooLong) {
            return cannotOpen(v, name);
        }
        const bool badNumber = isBadJuryNumber(failure);
        const bool outOfRange = failure.kind == OutcomeKind::JuryOutOfRange;
        // The place of the failure, where the scan finds it: the value out of range, or the byte
        // where the token that does not parse begins.
        const bool scanned = scanJury(v, limits, outOfRange ? failure.jury.position : 0,
                                      badNumber ? failure.fault.tokenOffset : 0) == 0;
        const FilePlace* place = nullptr;
        if (scanned && outOfRange && v.scan.end == AsReadEnd::StoppedAtValue) {
            place = &v.scan.endPlace;
        } else if (scanned && badNumber) {
            place = &v.scan.located;
        }
        startLine(v.line, name, place);
        appendFacts(v.line, failure);
        finishLine(v.line);
        if (scanned) writeWarnings(v, name);
        return failureCode(failure);
    }
    const JuryAnalysis& analysis = v.run.analysis;
    startLine(v.line, name, nullptr);
    appendSummary(v.line, analysis);
    finishLine(v.line);
    if (const std::uint16_t code = scanJury(v, limits, 0, 0); code != 0) {
        startLine(v.line, name, nullptr);
        appendText(v.line, "warning: not scanned: the file is longer than the ");
        appendDecimal(v.line, JuryCopyCapacity);
        appendText(v.line, " bytes kept of it and cannot be read again: ");
        v.warned = true;
        appendSystemError(v.line, code, platform::systemErrorText(code));
        finishLine(v.line);
        return ExitValid;
    }
    // The scan read the bytes the checker's reading read, so it takes the values that reading
    // took (the as-read fuzz target holds it to that).
    const AsReadScan& scan = v.scan;
    writeWarnings(v, name);
    if (scan.end == AsReadEnd::ReadFailed) {
        startLine(v.line, name, &scan.endPlace);
        appendText(v.line, "warning: the scan cannot read on: ");
        v.warned = true;
        appendSystemError(v.line, scan.status, platform::systemErrorText(scan.status));
        finishLine(v.line);
    }
    return ExitValid;
}

// The Kattis input validator: the jury file on standard input.
int validateStandardInput(Validation& v, const Arguments& arguments) {
    TextReader& reader = v.run.reader;
    clearText(v.line);
    if (arguments.asRead) {
        if (loadJury(v.run, nullptr)) return KattisValid;
        const Outcome& failure = v.run.outcome;
        startLine(v.line, nullptr, nullptr);
        appendFacts(v.line, failure);
        appendText(v.line, "\n");
        writeToolError(v.line);
        return failureCode(failure) == ExitTrouble ? ExitTrouble : KattisInvalid;
    }
    if (!reopenJury(v.run, nullptr)) {
        startLine(v.line, nullptr, nullptr);
        appendFacts(v.line, v.run.outcome);
        appendText(v.line, "\n");
        writeToolError(v.line);
        return ExitTrouble;
    }
    ByteCursor bytes = startCursor(reader);
    v.strict = checkStrictJuryFile(bytes, arguments.limits);
    closeJury(v);
    const StrictResult& r = v.strict;
    if (r.problem == StrictProblem::None) return KattisValid;
    const FilePlace place{1, r.line, r.column};
    startLine(v.line, nullptr, &place);
    appendStrictProblem(v.line, r);
    appendText(v.line, "\n");
    writeToolError(v.line);
    return r.problem == StrictProblem::ReadFailed ? ExitTrouble : KattisInvalid;
}

void count(Tally& tally, int fileCode, bool warned) {
    ++tally.files;
    if (fileCode == ExitValid) ++tally.valid;
    if (fileCode == ExitInvalid) ++tally.invalid;
    if (fileCode == ExitTrouble) ++tally.unreadable;
    if (warned) ++tally.warned;
}

// "3 files: 1 valid, 1 invalid, 1 cannot be opened or read; 1 with warnings", the parts after the
// first two only when they are not 0.
void writeTally(Utf8Text& line, const Tally& tally) {
    appendDecimal(line, tally.files);
    appendText(line, " files: ");
    appendDecimal(line, tally.valid);
    appendText(line, " valid, ");
    appendDecimal(line, tally.invalid);
    appendText(line, " invalid");
    if (tally.unreadable > 0) {
        appendText(line, ", ");
        appendDecimal(line, tally.unreadable);
        appendText(line, " cannot be opened or read");
    }
    if (tally.warned > 0) {
        appendText(line, "; ");
        appendDecimal(line, tally.warned);
        appendText(line, " with warnings");
    }
    finishLine(line);
}

int validate(int argc, const char* const* argv) {
    static Validation v;
    std::uint16_t status = 0;
    if (answerHelpOrVersion(argc, argv, "rk-validate", Help, &status)) {
        noteToolOutput(status);
        return 0;
    }
    useLargeBuffer(v.run);
    v.run.regularFilesOnly = true;
    startCopy(v.juryCopy, v.juryBytes, JuryCopyCapacity);
    Arguments arguments{};
    if (!parseArguments(argc, argv, arguments, v.line)) {
        return writeUsage(Usage, ExitTrouble);
    }
    if (arguments.fileCount == 0) return validateStandardInput(v, arguments);
    int code = ExitValid;
    Tally tally{};
    clearText(v.line);
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (i == arguments.optionsEnd) continue;
        if (i < arguments.optionsEnd && name[0] == '-') {
            if (takesValue(name)) ++i;
            continue;
        }
        v.warned = false;
        int fileCode = ExitTrouble;
        if (namesStandardInput(name)) {
            startLine(v.line, name, nullptr);
            appendText(v.line, StandardInputNamed);
            finishLine(v.line);
        } else {
            fileCode = arguments.asRead ? validateAsRead(v, name, arguments.limits)
                                        : validateStrict(v, name, arguments.limits);
        }
        if (fileCode > code) code = fileCode;
        count(tally, fileCode, v.warned);
    }
    if (tally.files > 1) writeTally(v.line, tally);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    platform::exitProcess(toolExitCode("rk-validate", validate(argc, argv)));
}
