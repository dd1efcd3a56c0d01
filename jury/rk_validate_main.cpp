// rk-validate: proof that jury files are what they mean to be.
//
//   rk-validate [--as-read] [--crlf] [--max-n N] [--max-total N] [FILE...]
//
// Strict mode (the default) holds each file to the strict form of checkStrictJuryFile; --as-read
// accepts exactly what the checker accepts, from the checker's own reading and analysis, and warns
// about every irregularity that reading passes over. For each FILE one line on standard output,
// "FILE: ok (n = 40, total 734, JAH 2)" or "FILE:2:17: value 1001 is above 1000", then in as-read
// mode a line per warning. Exit 0 when every file is valid, 1 when any is not, 2 for a usage error
// or a file that cannot be opened or read.
//
// Without FILE it is an input validator of the Kattis problem package format: the jury file comes
// on standard input, the exit code is 42 when it is valid and 43 when it is not, with the first
// problem on standard error (2 for a usage error or a failed read).

#include "jury/as_read.h"
#include "jury/strict_format.h"
#include "jury/tool_common.h"
#include "platform/platform.h"

namespace rk_validate_main {

constexpr int ExitValid = 0;
constexpr int ExitInvalid = 1;
constexpr int ExitTrouble = 2;
constexpr int KattisValid = 42;
constexpr int KattisInvalid = 43;

struct Arguments {
    bool asRead;
    StrictOptions limits;
    std::int32_t fileCount;
};

// Static storage, as the checker keeps its run: zeroed with the program image.
Judging validateRun;
StrictResult strictResult;
AsReadScan asReadScan;
FeedbackText validateLine;

void writeUsage() {
    clearText(validateLine);
    appendText(validateLine, "usage: rk-validate [--as-read] [--crlf] [--max-n N] "
                             "[--max-total N] [FILE...]\n");
    writeError(validateLine);
}

// A limit given as plain decimal digits, 0..largest; false for anything else.
bool parseLimit(const char* text, std::int32_t largest, std::int32_t& value) {
    std::int64_t parsed = 0;
    std::int32_t digits = 0;
    for (; text[digits] != '\0'; ++digits) {
        const char c = text[digits];
        if (c < '0' || c > '9' || digits == 9) return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (digits == 0 || parsed > largest) return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool takesValue(const char* arg) { return sameText(arg, "--max-n") || sameText(arg, "--max-total"); }

// Reads the arguments after the program name; false (with the reason on standard error) for a
// usage error.
bool parseArguments(int argc, const char* const* argv, Arguments& out) {
    out = Arguments{false, DefaultStrictOptions, 0};
    clearText(validateLine);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (sameText(arg, "--as-read")) {
            out.asRead = true;
        } else if (sameText(arg, "--crlf")) {
            out.limits.crlf = true;
        } else if (takesValue(arg)) {
            const bool isN = sameText(arg, "--max-n");
            const std::int32_t largest = isN ? StrictLargestN : StrictLargestTotal;
            std::int32_t& limit = isN ? out.limits.maxN : out.limits.maxTotal;
            if (i + 1 == argc || !parseLimit(argv[i + 1], largest, limit)) {
                appendText(validateLine, "rk-validate: ");
                appendText(validateLine, arg);
                appendText(validateLine, " takes a number from 0 to ");
                appendDecimal(validateLine, largest);
                appendText(validateLine, "\n");
                writeError(validateLine);
                return false;
            }
            ++i;
        } else if (arg[0] == '-') {
            appendText(validateLine, "rk-validate: unknown option ");
            appendFileName(validateLine, arg);
            appendText(validateLine, "\n");
            writeError(validateLine);
            return false;
        } else {
            ++out.fileCount;
        }
    }
    return true;
}

// "FILE:" and, for a place, "line:column:", then a space.
void appendPlace(FeedbackText& text, const char* name, const FilePlace* place) {
    appendFileName(text, name);
    if (place != nullptr && place->offset != 0) {
        appendText(text, ":");
        appendDecimal(text, place->line);
        appendText(text, ":");
        appendDecimal(text, place->column);
    }
    appendText(text, ": ");
}

void endLine(FeedbackText& text) {
    appendText(text, "\n");
    writeOutput(text);
    clearText(text);
}

// "ok (n = 40, total 734, JAH 2)" for an analysed jury file.
void appendSummary(FeedbackText& text, const JuryAnalysis& analysis) {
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

// Opens `name` on the run's reader (closing it first); false with the failure in the outcome.
bool openJury(const char* name) {
    TextReader& reader = validateRun.reader;
    Outcome& outcome = validateRun.outcome;
    outcome = Outcome{};
    std::int32_t length = 0;
    while (name[length] != '\0' && length <= BoundedStringCapacity) ++length;
    if (length > BoundedStringCapacity) {
        setOutcome(outcome, OutcomeKind::PathTooLong, message::JuryOpen);
        outcome.fault.file = FileRole::Jury;
        return false;
    }
    if (reader.mode == ReaderMode::Reading) close(reader);
    takeIoStatus();
    assign(reader, name);
    openForReading(reader);
    const std::uint16_t status = takeIoStatus();
    if (status == 0) return true;
    setOpenFailure(outcome, FileRole::Jury, status);
    return false;
}

void closeJury() {
    close(validateRun.reader);
    takeIoStatus();
}

// A line for a file that cannot be opened: its name and the reason.
int cannotOpen(const char* name) {
    appendPlace(validateLine, name, nullptr);
    appendFacts(validateLine, validateRun.outcome);
    endLine(validateLine);
    return ExitTrouble;
}

bool sameCounts(const Int16* a, const Int16* b) {
    for (std::int32_t k = 0; k < TableSize; ++k) {
        if (a[k] != b[k]) return false;
    }
    return true;
}

// One file in strict mode: its line, and the exit code it calls for.
int validateStrict(const char* name, const StrictOptions& limits) {
    if (!openJury(name)) return cannotOpen(name);
    strictResult = checkStrictJuryFile(validateRun.reader, limits);
    closeJury();
    const StrictResult& r = strictResult;
    if (r.problem != StrictProblem::None) {
        const FilePlace place{1, r.line, r.column};
        appendPlace(validateLine, name, &place);
        appendStrictProblem(validateLine, r);
        endLine(validateLine);
        return r.problem == StrictProblem::ReadFailed ? ExitTrouble : ExitInvalid;
    }
    // The summary is the checker's own; on a strict-valid file it reads what the check read.
    appendPlace(validateLine, name, nullptr);
    if (!analyseJury(validateRun, name)) {
        appendText(validateLine, "strict-valid, but the checker rejects it: ");
        appendFacts(validateLine, validateRun.outcome);
        endLine(validateLine);
        return ExitInvalid;
    }
    const JuryAnalysis& analysis = validateRun.analysis;
    if (analysis.blockCount != r.blockCount || analysis.electorTotal != r.electorTotal ||
        !sameCounts(analysis.valueCount, r.valueCount)) {
        appendText(validateLine, "strict-valid, but the checker reads other values from it");
        endLine(validateLine);
        return ExitInvalid;
    }
    appendSummary(validateLine, analysis);
    endLine(validateLine);
    return ExitValid;
}

// The warnings of the scan, one line each, in the order of their first places.
void writeWarnings(const char* name, const AsReadScan& scan) {
    bool written[AsReadIrregularityCount] = {};
    for (;;) {
        std::int32_t next = -1;
        for (std::int32_t k = 0; k < AsReadIrregularityCount; ++k) {
            if (written[k] || scan.notes[k].count == 0) continue;
            if (next < 0 || scan.notes[k].first.offset < scan.notes[next].first.offset) next = k;
        }
        if (next < 0) return;
        written[next] = true;
        appendPlace(validateLine, name, &scan.notes[next].first);
        appendText(validateLine, "warning: ");
        appendAsReadWarning(validateLine, scan, static_cast<AsReadIrregularity>(next));
        endLine(validateLine);
    }
}

// Scans `name` as read, to the end or to the value asked for; false when it cannot be opened.
bool scanJury(const char* name, const StrictOptions& limits, std::int32_t stopAfterValue,
              std::int64_t locateOffset) {
    if (!openJury(name)) return false;
    const AsReadOptions options{limits.crlf, limits.maxN,  limits.maxTotal, stopAfterValue,
                                locateOffset, nullptr,     nullptr};
    scanAsRead(validateRun.reader, options, asReadScan);
    closeJury();
    return true;
}

// One file in as-read mode: its line and warnings, and the exit code it calls for.
int validateAsRead(const char* name, const StrictOptions& limits) {
    if (!analyseJury(validateRun, name)) {
        const Outcome failure = validateRun.outcome;
        if (failure.kind == OutcomeKind::JuryOpenFailed || failure.kind == OutcomeKind::PathTooLong) {
            return cannotOpen(name);
        }
        const bool badNumber = failure.kind == OutcomeKind::JuryReadFault &&
                               (failure.fault.badNumber || failure.fault.status == StatusBadNumber);
        const bool outOfRange = failure.kind == OutcomeKind::JuryOutOfRange;
        // The place of the failure, where the scan finds it: the value out of range, or the byte
        // where the token that does not parse begins.
        const bool scanned = scanJury(name, limits, outOfRange ? failure.jury.position : 0,
                                      badNumber ? failure.fault.tokenOffset : 0);
        const FilePlace* place = nullptr;
        if (scanned && outOfRange && asReadScan.end == AsReadEnd::StoppedAtValue) {
            place = &asReadScan.endPlace;
        } else if (scanned && badNumber) {
            place = &asReadScan.located;
        }
        appendPlace(validateLine, name, place);
        appendFacts(validateLine, failure);
        endLine(validateLine);
        if (scanned) writeWarnings(name, asReadScan);
        const bool readFault = failure.kind == OutcomeKind::JuryReadFault && !badNumber;
        return readFault ? ExitTrouble : ExitInvalid;
    }
    const JuryAnalysis& analysis = validateRun.analysis;
    appendPlace(validateLine, name, nullptr);
    appendSummary(validateLine, analysis);
    endLine(validateLine);
    if (!scanJury(name, limits, 0, 0)) {
        appendPlace(validateLine, name, nullptr);
        appendText(validateLine, "warning: cannot open the file again to scan it: ");
        appendFacts(validateLine, validateRun.outcome);
        endLine(validateLine);
        return ExitValid;
    }
    const AsReadScan& scan = asReadScan;
    writeWarnings(name, scan);
    if (scan.end == AsReadEnd::ReadFailed) {
        appendPlace(validateLine, name, &scan.endPlace);
        appendText(validateLine, "warning: the scan cannot read on: ");
        appendSystemError(validateLine, scan.status, platform::systemErrorText(scan.status));
        endLine(validateLine);
    } else if (scan.end != AsReadEnd::EndOfFile || scan.blockCount != analysis.blockCount ||
               scan.total != analysis.electorTotal ||
               !sameCounts(scan.valueCount, analysis.valueCount)) {
        appendPlace(validateLine, name, nullptr);
        appendText(validateLine, "warning: the scan of the bytes does not agree with the "
                                 "checker's reading, so these warnings may be wrong");
        endLine(validateLine);
    }
    return ExitValid;
}

// The Kattis input validator: the jury file on standard input.
int validateStandardInput(const Arguments& arguments) {
    TextReader& reader = validateRun.reader;
    clearText(validateLine);
    if (arguments.asRead) {
        if (analyseJuryInput(validateRun, nullptr)) return KattisValid;
        const Outcome& failure = validateRun.outcome;
        appendPlace(validateLine, nullptr, nullptr);
        appendFacts(validateLine, failure);
        appendText(validateLine, "\n");
        writeError(validateLine);
        const bool badNumber = failure.fault.badNumber || failure.fault.status == StatusBadNumber;
        const bool trouble = failure.kind == OutcomeKind::JuryOpenFailed ||
                             (failure.kind == OutcomeKind::JuryReadFault && !badNumber);
        return trouble ? ExitTrouble : KattisInvalid;
    }
    openStandardInput(reader);
    const std::uint16_t status = takeIoStatus();
    if (status != 0) {
        setOpenFailure(validateRun.outcome, FileRole::Jury, status);
        appendPlace(validateLine, nullptr, nullptr);
        appendFacts(validateLine, validateRun.outcome);
        appendText(validateLine, "\n");
        writeError(validateLine);
        return ExitTrouble;
    }
    strictResult = checkStrictJuryFile(reader, arguments.limits);
    closeJury();
    const StrictResult& r = strictResult;
    if (r.problem == StrictProblem::None) return KattisValid;
    const FilePlace place{1, r.line, r.column};
    appendPlace(validateLine, nullptr, &place);
    appendStrictProblem(validateLine, r);
    appendText(validateLine, "\n");
    writeError(validateLine);
    return r.problem == StrictProblem::ReadFailed ? ExitTrouble : KattisInvalid;
}

int validate(int argc, const char* const* argv) {
    Arguments arguments{};
    if (!parseArguments(argc, argv, arguments)) {
        writeUsage();
        return ExitTrouble;
    }
    if (arguments.fileCount == 0) return validateStandardInput(arguments);
    int code = ExitValid;
    clearText(validateLine);
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (name[0] == '-') {
            if (takesValue(name)) ++i;
            continue;
        }
        const int fileCode = arguments.asRead ? validateAsRead(name, arguments.limits)
                                              : validateStrict(name, arguments.limits);
        if (fileCode > code) code = fileCode;
    }
    return code;
}

}  // namespace rk_validate_main

int main(int argc, char** argv) {
    platform::exitProcess(rk_validate_main::validate(argc, argv));
}
