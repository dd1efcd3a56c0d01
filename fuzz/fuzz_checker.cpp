// The whole checker over an arbitrary pair of files, through the in-memory platform.
//
// Input: a 5-byte header, then the jury file, the separator "~|~", and the answer file (no
// separator: the whole rest is the jury file and the answer file is empty).
//   byte 0, 1   bytes per system read for the jury and the answer file (value % 32; 0: a buffer)
//   byte 2      fault: value % 8 = 4 a read of the jury file fails, 5 a read of the answer file,
//               6 the jury file does not open, 7 the answer file does not open, else none;
//               value & 8: every write to standard output fails
//   byte 3, 4   where the read fails: (byte3 + 256 * byte4) % (file size + 2); the read that
//               would deliver that byte fails, at the file's size the read at its end, and one
//               past it never
//
// The pair is judged from the same files and faults by the legacy front end, whose report and
// exit code are checked, and by judge() through three buffers (64 KiB, 67 bytes and the reader's
// own 256), whose outcome is checked each time: its kind, its score and message, the expected
// answer, and the facts of its kind. The harness works out all of it on its
// own, from the reading model in reference_reading.h (which also meets the injected read fault at
// its byte) and a plain subset sum over the values as read there; nothing is taken from the
// product's rendering of the outcome. Every run must open and close each file as the harness
// expects, and nothing more.
//
// Then every channel of every front end is rendered from that outcome by the renderers the front
// ends call (frontends/kattis.h and the others): Kattis' feedback files and standard error (the
// feedback file and, with the flag, teammessage.txt written, their directory's path too long,
// their writes failing), CMS's standard output and standard error (the contestant's line, and
// the admins' line with the feedback file's facts on a wrong answer or an answer file that does
// not open), the testlib line (also
// ejudge's), the result file plain and as the -appes document, the line of a result file that
// cannot be written, and the explanation. Each must be clean UTF-8 (text_checks.h: well-formed,
// no control character but LF) that CMS reads as it stands (no line starts or ends with a blank,
// none holds a character CMS refuses), uncut, with the lines its protocol has; the -appes
// document must be well-formed XML, which with its declared encoding means ASCII. Line 1 in the
// message and the facts, and a token that does not parse, must be quoted as the harness quotes
// them.

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/large_buffer.h"
#include "checker/legacy_message.h"
#include "checker/run.h"
#include "frontends/cms.h"
#include "frontends/ejudge.h"
#include "frontends/explain.h"
#include "frontends/kattis.h"
#include "frontends/testlib.h"
#include "frontends/legacy.h"
#include "fuzz/reference_reading.h"
#include "fuzz/text_checks.h"
#include "platform/memory_platform.h"
#include "text/outcome_text.h"
#include "textio/text_reader.h"

namespace {

const char* const Separator = "~|~";
constexpr int Limit = 1000;
constexpr std::uint16_t OpenFaultCode = 2;
constexpr int ReadFaultCode = 5;

// The report texts, written out here rather than taken from the product headers.
const std::string JuryOpenText = "Viga sisendfaili avamisel";
const std::string JuryReadText = "Viga sisendfaili lugemisel";
const std::string AnswerOpenText = "Viga v\x84ljundfaili avamisel";
const std::string AnswerReadText = "Viga v\x84ljundfaili lugemisel";
const std::string WrongWordPrefix = "Vale vastus ";
const std::string WrongMarginText = "Vale h\x84\x84lte vahe";
const std::string InvalidValueText = "Lubamatu valijameeste arv";
const std::string WrongSumText = "Vale h\x84\x84lte summa";
const std::string AcceptedText = "OK";

// `text` with every byte outside printable ASCII written as \xNN.
std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void expectNumber(const char* what, std::int64_t expected, std::int64_t got) {
    if (expected != got) {
        fail(std::string(what) + ": expected " + std::to_string(expected) + ", got " +
             std::to_string(got));
    }
}

void expectText(const char* what, const std::string& expected, const std::string& got) {
    if (expected != got) {
        fail(std::string(what) + ":\n  expected '" + shown(expected) + "'\n  got      '" +
             shown(got) + "'");
    }
}

std::string text(const BoundedString& s) { return std::string(s.bytes, s.length); }

// What the harness works out for a pair: the run's decision and the facts behind it.
struct Expected {
    OutcomeKind kind = OutcomeKind::Accepted;
    std::string message;

    // The expected answer, once the jury file is read.
    bool juryKnown = false;
    bool jah = false;
    int blockCount = 0;
    int total = 0;
    int margin = 0;  // the smallest difference (when jah)

    struct {
        FileRole file = FileRole::Jury;
        ReadPhase phase = ReadPhase::None;
        int status = 0;
        std::string token;           // a token that does not parse
        std::size_t tokenOffset = 0;
        int position = 0;            // JuryValue, AnswerValue
    } fault;
    bool lineOneRead = false;  // the answer got past line 1 and its line end
    std::string line;          // line 1, its first 255 bytes
    int claimedMargin = 0;     // after "JAH"
    struct {
        int value = 0, position = 0;
        std::size_t offset = 0;
        bool outOfRange = false;
        int juryBlocks = 0;
        bool missing = false;  // no token came: the offset is where the reading stopped
    } value;
    struct {
        int reached = 0, half = 0, valuesRead = 0;
    } sum;
    struct {
        int value = 0, position = 0, total = 0;
    } jury;

    // How often each file is opened and closed.
    int juryOpens = 0, juryCloses = 0, answerOpens = 0, answerCloses = 0;
};

void decide(Expected& e, OutcomeKind kind, const std::string& message) {
    e.kind = kind;
    e.message = message;
}

// A read fault of `file` in `phase` with `status`; `number` is the phase's number, whose token
// and offset count when it did not parse.
void readFault(Expected& e, FileRole file, ReadPhase phase, int status,
               const reference::Number& number) {
    const bool jury = file == FileRole::Jury;
    decide(e, jury ? OutcomeKind::JuryReadFault : OutcomeKind::AnswerReadFault,
           jury ? JuryReadText : AnswerReadText);
    e.fault.file = file;
    e.fault.phase = phase;
    e.fault.status = status;
    if (status == reference::BadNumber) {
        e.fault.token = number.token;
        e.fault.tokenOffset = number.offset;
    }
}

struct Pair {
    std::string jury, answer;
    int faultKind;            // as header byte 2 % 8
    std::size_t faultOffset;  // header bytes 3 and 4, not yet reduced to the file's size
};

std::size_t faultAt(const std::string& file, std::size_t offset) {
    return offset % (file.size() + 2);
}

Expected expectOutcome(const Pair& pair) {
    Expected e;
    if (pair.faultKind == 6) {
        decide(e, OutcomeKind::JuryOpenFailed, JuryOpenText);
        e.fault.status = OpenFaultCode;
        return e;
    }
    e.juryOpens = 1;
    reference::Cursor in{pair.jury};
    if (pair.faultKind == 4) {
        in.faultAt = faultAt(pair.jury, pair.faultOffset);
        in.faultStatus = ReadFaultCode;
    }
    const reference::Number n = in.number();
    in.skipLine();
    int status = in.take();
    if (status != 0) {
        readFault(e, FileRole::Jury, ReadPhase::JuryCount, status, n);
        return e;
    }
    const int blocks = reference::low16(n.value);
    std::vector<int> count(Limit + 1, 0);
    int total = 0;
    std::bitset<Limit + 1> reachable;
    reachable[0] = true;
    for (int i = 1; i <= blocks; ++i) {
        const reference::Number v = in.number();
        status = in.take();
        if (status != 0) {
            readFault(e, FileRole::Jury, ReadPhase::JuryValue, status, v);
            e.fault.position = i;
            return e;
        }
        const int value = reference::low16(v.value);
        if (value < 0 || value > Limit || total + value > Limit) {
            decide(e, OutcomeKind::JuryOutOfRange, JuryReadText);
            e.jury = {value, i, total};
            return e;
        }
        total += value;
        ++count[static_cast<std::size_t>(value)];
        reachable |= reachable << static_cast<std::size_t>(value);
    }
    e.juryCloses = 1;
    e.juryKnown = true;
    e.jah = total % 2 != 0 || !reachable[static_cast<std::size_t>(total / 2)];
    e.blockCount = blocks;
    e.total = total;
    if (e.jah) {
        // The smallest difference, over every total some selection of blocks reaches.
        e.margin = total;
        for (int t = 0; t <= total; ++t) {
            if (reachable[static_cast<std::size_t>(t)]) {
                const int difference = total - 2 * t;
                const int size = difference < 0 ? -difference : difference;
                if (size < e.margin) e.margin = size;
            }
        }
    }

    if (pair.faultKind == 7) {
        decide(e, OutcomeKind::AnswerOpenFailed, AnswerOpenText);
        e.fault.file = FileRole::Answer;
        e.fault.status = OpenFaultCode;
        return e;
    }
    e.answerOpens = 1;
    reference::Cursor out{pair.answer};
    if (pair.faultKind == 5) {
        out.faultAt = faultAt(pair.answer, pair.faultOffset);
        out.faultStatus = ReadFaultCode;
    }
    e.line = out.lineRest(255);
    out.skipLine();
    status = out.take();
    if (status != 0) {
        readFault(e, FileRole::Answer, ReadPhase::AnswerWord, status, reference::Number{});
        return e;
    }
    e.lineOneRead = true;
    if (e.line != (e.jah ? "JAH" : "EI")) {
        decide(e, OutcomeKind::WrongAnswerWord, (WrongWordPrefix + e.line).substr(0, 255));
        return e;
    }
    if (e.jah) {
        const reference::Number claimed = out.number();
        out.lineRest(255);
        out.skipLine();
        status = out.take();
        if (status != 0) {
            readFault(e, FileRole::Answer, ReadPhase::AnswerMargin, status, claimed);
            return e;
        }
        e.claimedMargin = reference::low16(claimed.value);
        if (e.claimedMargin != e.margin) {
            decide(e, OutcomeKind::WrongMargin, WrongMarginText);
            return e;
        }
    } else {
        // Line 2 lists one half: a sub-multiset of the blocks with half the total.
        std::vector<int> left = count;
        int sum = 0;
        int position = 0;
        while (!out.atLineEnd()) {
            const reference::Number v = out.number();
            ++position;
            status = out.take();
            if (status != 0) {
                readFault(e, FileRole::Answer, ReadPhase::AnswerValue, status, v);
                e.fault.position = position;
                return e;
            }
            const int value = reference::low16(v.value);
            const bool outOfRange = value < 0 || value > Limit;
            if (outOfRange || left[static_cast<std::size_t>(value)] == 0) {
                decide(e, OutcomeKind::InvalidValue, InvalidValueText);
                e.value = {value, position, v.offset, outOfRange,
                           outOfRange ? 0 : count[static_cast<std::size_t>(value)], v.missing};
                return e;
            }
            --left[static_cast<std::size_t>(value)];
            sum += value;
        }
        status = out.take();
        if (status != 0) {
            readFault(e, FileRole::Answer, ReadPhase::AnswerLineEnd, status, reference::Number{});
            return e;
        }
        e.sum = {sum, total / 2, position};
        if (sum != total / 2) {
            decide(e, OutcomeKind::WrongSum, WrongSumText);
            return e;
        }
    }
    e.answerCloses = 1;
    decide(e, OutcomeKind::Accepted, AcceptedText);
    return e;
}

// The outcome of judge() against the harness's own.
void checkOutcome(const Expected& e, const Outcome& got) {
    expectNumber("outcome kind", static_cast<int>(e.kind), static_cast<int>(got.kind));
    expectNumber("outcome score", e.kind == OutcomeKind::Accepted ? 100 : 0,
                 legacyScore(got.kind));
    expectText("outcome message", e.message, text(legacyMessage(got)));

    expectNumber("expected answer known", e.juryKnown, got.expected.known);
    if (e.juryKnown) {
        expectNumber("expected answer JAH", e.jah, got.expected.evenSplitImpossible);
        expectNumber("expected block count", e.blockCount, got.expected.blockCount);
        expectNumber("expected elector total", e.total, got.expected.electorTotal);
        if (e.jah) expectNumber("expected margin", e.margin, got.expected.expectedMargin);
    }
    if (e.lineOneRead) {
        expectText("line 1", e.line, text(got.word.line));
        expectText("expected word", e.jah ? "JAH" : "EI",
                   got.word.expected == nullptr ? "(none)" : got.word.expected);
    }

    switch (e.kind) {
        case OutcomeKind::JuryOpenFailed:
        case OutcomeKind::AnswerOpenFailed:
            expectNumber("open fault file", static_cast<int>(e.fault.file),
                         static_cast<int>(got.fault.file));
            expectNumber("open fault status", e.fault.status, got.fault.status);
            break;
        case OutcomeKind::JuryReadFault:
        case OutcomeKind::AnswerReadFault: {
            expectNumber("read fault file", static_cast<int>(e.fault.file),
                         static_cast<int>(got.fault.file));
            expectNumber("read fault phase", static_cast<int>(e.fault.phase),
                         static_cast<int>(got.fault.phase));
            expectNumber("read fault status", e.fault.status, got.fault.status);
            const bool badNumber = e.fault.status == reference::BadNumber;
            expectNumber("read fault: bad number", badNumber, isBadNumber(got.fault));
            if (badNumber) {
                expectText("bad token", e.fault.token, text(got.fault.token));
                expectNumber("bad token offset", static_cast<std::int64_t>(e.fault.tokenOffset),
                             got.fault.tokenOffset);
            }
            if (e.fault.phase == ReadPhase::JuryValue || e.fault.phase == ReadPhase::AnswerValue) {
                expectNumber("read fault position", e.fault.position, got.fault.position);
            }
            break;
        }
        case OutcomeKind::JuryOutOfRange:
            expectNumber("jury value", e.jury.value, got.jury.value);
            expectNumber("jury value position", e.jury.position, got.jury.position);
            expectNumber("jury total before it", e.jury.total, got.jury.total);
            break;
        case OutcomeKind::WrongAnswerWord:
            break;  // line 1 and the word expected are checked above
        case OutcomeKind::WrongMargin:
            expectNumber("claimed margin", e.claimedMargin, got.margin.claimed);
            expectNumber("margin expected", e.margin, got.margin.expected);
            break;
        case OutcomeKind::InvalidValue:
            expectNumber("value", e.value.value, got.value.value);
            expectNumber("value position", e.value.position, got.value.position);
            expectNumber(e.value.missing ? "value offset (no token: where the reading stopped)"
                                         : "value offset",
                         static_cast<std::int64_t>(e.value.offset), got.value.offset);
            expectNumber("value out of range", e.value.outOfRange, got.value.outOfRange);
            expectNumber("jury blocks of the value", e.value.juryBlocks, got.value.juryBlocks);
            break;
        case OutcomeKind::WrongSum:
            expectNumber("sum reached", e.sum.reached, got.sum.reached);
            expectNumber("half the total", e.sum.half, got.sum.half);
            expectNumber("values read", e.sum.valuesRead, got.sum.valueCount);
            break;
        case OutcomeKind::Accepted:
            if (e.jah) {
                expectNumber("accepted margin", e.claimedMargin, got.margin.claimed);
                expectNumber("accepted margin expected", e.margin, got.margin.expected);
            } else {
                expectNumber("accepted sum", e.sum.reached, got.sum.reached);
                expectNumber("accepted half", e.sum.half, got.sum.half);
                expectNumber("accepted values read", e.sum.valuesRead, got.sum.valueCount);
            }
            break;
        default:
            fail("the harness expects no other kind");
    }
}

// The opens and closes of both files in the run just ended.
void checkFileUse(const Expected& e, const char* run) {
    const std::string where = std::string(" (") + run + ")";
    expectNumber(("jury file opens" + where).c_str(), e.juryOpens,
                 memory_platform::openCount("rk.sis"));
    expectNumber(("jury file closes" + where).c_str(), e.juryCloses,
                 memory_platform::closeCount("rk.sis"));
    expectNumber(("answer file opens" + where).c_str(), e.answerOpens,
                 memory_platform::openCount("rk.val"));
    expectNumber(("answer file closes" + where).c_str(), e.answerCloses,
                 memory_platform::closeCount("rk.val"));
}

// The legacy report, exactly, and the writes it takes: each line is written at its end, and a
// line longer than the 256-byte buffer once more before it.
void checkReport(const Expected& e, bool writesFail) {
    const bool failure = isCheckerFailure(e.kind);
    const std::string lines[] = {
        failure ? "400" : "200",
        failure ? "" : e.kind == OutcomeKind::Accepted ? "Score: 100" : "Score: 0",
        "Error: " + e.message,
    };
    std::string report;
    int writes = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        report += line + "\r\n";
        writes += 1 + (line.size() + 2 > 256 ? 1 : 0);
    }
    expectText("report", writesFail ? std::string() : report, memory_platform::output());
    expectNumber("report writes", writes, memory_platform::writeCount());
}

void runLegacy() { runChecker(); }

// A system error code for the write failures the channels report.
constexpr std::uint16_t WriteFaultCode = 28;

// Contestant bytes as every channel quotes them, worked out here: in double quotes, printable
// ASCII as is but a backslash and a double quote after a backslash, any other byte as \xNN, cut
// after 100 bytes with "..." inside the closing quote.
std::string quotedModel(const std::string& bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < 100; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\\' || b == '"') {
            out += '\\';
            out += bytes[i];
        } else if (b >= 32 && b < 127) {
            out += bytes[i];
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    if (bytes.size() > 100) out += "...";
    return out + "\"";
}

// One channel's text: whole (not cut by the text's capacity), clean UTF-8 that CMS would read as
// it stands (no line starts or ends with a blank, none holds a character CMS refuses), `lines`
// lines each ending in LF.
void checkChannel(const char* channel, const Utf8Text& text, int lines) {
    const std::string bytes(text.bytes, static_cast<std::size_t>(text.length));
    const auto complain = [&](const char* what) {
        fail(std::string(channel) + ": " + what + ":\n  '" + shown(bytes) + "'");
    };
    if (text.full) complain("the text was cut");
    if (!text_checks::isCleanUtf8(bytes)) complain("not clean UTF-8");
    if (!text_checks::cmsReadsUnchanged(bytes)) complain("not read by CMS as it stands");
    int lineEnds = 0;
    for (const char c : bytes) lineEnds += c == '\n' ? 1 : 0;
    if (lineEnds != lines) complain(("not " + std::to_string(lines) + " lines").c_str());
    if (lines > 0 && bytes.back() != '\n') complain("the last line has no line end");
}

// Every channel of every front end, rendered from the run by the front ends' own renderers; the
// contestant bytes they show (line 1, a token that does not parse) against the harness's quoting.
void checkChannels(const Judging& run, const Expected& e) {
    const Outcome& outcome = run.outcome;
    static Utf8Text text;
    static frontend::Channels channels;
    static frontend::KattisPaths paths;
    static char longDirectory[frontend::PathCapacity + 1];
    const frontend::Verdict verdict = frontend::verdictOf(outcome);
    const bool accepted = verdict == frontend::Verdict::Accepted;
    // Kattis fails where the team output cannot be read (not a number that does not parse).
    const bool kattisFails = e.kind == OutcomeKind::AnswerReadFault &&
                             e.fault.status != reference::BadNumber;
    const bool wrong = verdict == frontend::Verdict::WrongAnswer;
    const bool kattisWrong = wrong && !kattisFails;
    const int kattisErrorLines = accepted || kattisWrong ? 0 : 2;
    const frontend::FileChannel& feedback = channels.files[0];
    const frontend::FileChannel& team = channels.files[1];

    frontend::renderKattis(outcome, "feedback", false, paths, channels);
    if (team.path != nullptr) fail("checker-kattis: teammessage.txt without the flag");
    frontend::renderKattis(outcome, "feedback", true, paths, channels);
    checkChannel("checker-kattis feedback file", feedback.text, accepted ? 1 : 2);
    const std::string feedbackText(feedback.text.bytes,
                                   static_cast<std::size_t>(feedback.text.length));
    if (e.kind == OutcomeKind::WrongAnswerWord) {
        const std::string facts = "line 1 is " + quotedModel(e.line) + " (";
        expectText("checker-kattis feedback file, line 1 quoted",
                   WrongWordPrefix + quotedModel(e.line) + "\n" + facts,
                   feedbackText.substr(0, WrongWordPrefix.size() + facts.size() +
                                              quotedModel(e.line).size() + 1));
    }
    if (e.fault.status == reference::BadNumber && (e.kind == OutcomeKind::AnswerReadFault ||
                                                   e.kind == OutcomeKind::JuryReadFault)) {
        const std::string token = " does not parse: " + quotedModel(e.fault.token) + "\n";
        const std::size_t start =
            feedbackText.size() < token.size() ? 0 : feedbackText.size() - token.size();
        expectText("checker-kattis feedback file, the token quoted", token,
                   feedbackText.substr(start));
    }
    checkChannel("checker-kattis standard error, feedback written", channels.error,
                 kattisErrorLines);
    // teammessage.txt: on a wrong answer only, the feedback file's first line (the message).
    checkChannel("checker-kattis teammessage.txt", team.text, kattisWrong ? 1 : 0);
    if ((team.path != nullptr) != kattisWrong) {
        fail("checker-kattis: teammessage.txt written for another outcome than a wrong answer");
    }
    if (kattisWrong) {
        const std::string lines(feedback.text.bytes,
                                static_cast<std::size_t>(feedback.text.length));
        expectText("checker-kattis teammessage.txt", lines.substr(0, lines.find('\n') + 1),
                   std::string(team.text.bytes, static_cast<std::size_t>(team.text.length)));
    }
    for (const frontend::FileChannel& file : channels.files) {
        if (file.path != nullptr) frontend::renderKattisFileFailure(channels, file, WriteFaultCode);
    }
    checkChannel("checker-kattis standard error, feedback writes failed", channels.error,
                 kattisErrorLines + (kattisWrong ? 2 : 1));
    for (char& c : longDirectory) c = 'd';
    longDirectory[frontend::PathCapacity] = '\0';
    frontend::renderKattis(outcome, longDirectory, true, paths, channels);
    if (feedback.path != nullptr || team.path != nullptr) {
        fail("checker-kattis: a path too long names a file");
    }
    checkChannel("checker-kattis standard error, feedback paths too long", channels.error,
                 kattisErrorLines + (kattisWrong ? 2 : 1));

    // CMS: the score, the contestant's line and, on a wrong answer or an answer file that does
    // not open, the admins' line: "ADMIN_MESSAGE: " and the facts of the Kattis feedback file's
    // line 2, which CMS must read as they stand once it has taken the prefix off.
    frontend::renderCms(outcome, channels);
    const bool cmsAdmin = wrong || verdict == frontend::Verdict::PresentationError;
    checkChannel("checker-cms standard output", channels.output,
                 verdict == frontend::Verdict::Failure ? 0 : 1);
    checkChannel("checker-cms standard error", channels.error, cmsAdmin ? 2 : 1);
    const std::string cmsError(channels.error.bytes,
                               static_cast<std::size_t>(channels.error.length));
    const std::string contestantLine = cmsError.substr(0, cmsError.find('\n') + 1);
    if (e.kind == OutcomeKind::WrongAnswerWord) {
        expectText("checker-cms standard error", WrongWordPrefix + quotedModel(e.line) + "\n",
                   contestantLine);
    }
    if (cmsAdmin) {
        const std::string facts = feedbackText.substr(feedbackText.find('\n') + 1);
        std::string adminFacts;  // every '%' written "\x25": CMS doubles it on the admin page
        for (const char c : facts) {
            adminFacts += c == '%' ? std::string("\\x25") : std::string(1, c);
        }
        expectText("checker-cms standard error, the admins' line", "ADMIN_MESSAGE: " + adminFacts,
                   cmsError.substr(contestantLine.size()));
        if (!text_checks::cmsReadsUnchanged(facts)) {
            fail("checker-cms admins' line: the facts are not read by CMS as they stand:\n  '" +
                 shown(facts) + "'");
        }
    }

    clearText(text);
    frontend::appendTestlibText(text, outcome);
    frontend::renderEjudge(outcome, text, channels);
    checkChannel("checker-ejudge standard error", channels.error, 1);
    frontend::renderTestlib(outcome, text, "result", false, channels);
    checkChannel("checker-testlib standard error", channels.error, 1);
    checkChannel("checker-testlib result file", channels.files[0].text, 0);
    frontend::renderTestlib(outcome, text, "result", true, channels);
    checkChannel("checker-testlib -appes result file", channels.files[0].text, 1);
    const std::string document(channels.files[0].text.bytes,
                               static_cast<std::size_t>(channels.files[0].text.length));
    if (!text_checks::isWellFormedXml(document)) {
        fail("checker-testlib -appes result file: not well-formed XML:\n  '" + shown(document) +
             "'");
    }
    frontend::renderTestlibFileFailure(channels, channels.files[0], WriteFaultCode);
    // A failure's own line stays ahead of the write's; a verdict's gives way to it.
    checkChannel("checker-testlib standard error, result file not written", channels.error,
                 verdict == frontend::Verdict::Failure ? 2 : 1);

    frontend::renderExplanation(run, nullptr, channels);
    // The group of the expected answer, wrapped at 100 bytes: one more line per line of values
    // (the first, the status, is all digits too).
    const std::string explained(channels.output.bytes,
                                static_cast<std::size_t>(channels.output.length));
    int groupLines = 0;
    for (std::size_t at = 0, end = 0; at < explained.size(); at = end + 1) {
        end = explained.find('\n', at);
        if (end == std::string::npos) end = explained.size();
        if (at > 0 && end > at && explained.find_first_not_of("0123456789 ", at) >= end) {
            ++groupLines;
        }
    }
    checkChannel("checker-explain standard output", channels.output,
                 (isCheckerFailure(outcome.kind) ? 2 : 3) + 4 + groupLines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::size_t split = rest.find(Separator);
    Pair pair;
    pair.jury = split == std::string::npos ? rest : rest.substr(0, split);
    pair.answer = split == std::string::npos ? std::string() : rest.substr(split + 3);
    pair.faultKind = data[2] % 8;
    pair.faultOffset = data[3] + 256u * data[4];
    const std::int32_t juryChunk = data[0] % 32;
    const std::int32_t answerChunk = data[1] % 32;
    const bool writesFail = (data[2] & 8) != 0;

    // The same files and faults for each run.
    const auto serve = [&] {
        memory_platform::reset();
        IoStatus = 0;
        memory_platform::addFile("rk.sis", pair.jury, juryChunk);
        memory_platform::addFile("rk.val", pair.answer, answerChunk);
        switch (pair.faultKind) {
            case 4:
                memory_platform::failReadAt("rk.sis", faultAt(pair.jury, pair.faultOffset),
                                            ReadFaultCode);
                break;
            case 5:
                memory_platform::failReadAt("rk.val", faultAt(pair.answer, pair.faultOffset),
                                            ReadFaultCode);
                break;
            case 6: memory_platform::failOpen("rk.sis", OpenFaultCode); break;
            case 7: memory_platform::failOpen("rk.val", OpenFaultCode); break;
            default: break;
        }
        memory_platform::failWrites(writesFail);
    };
    const Expected expected = expectOutcome(pair);

    serve();
    expectNumber("legacy exit code", 0, memory_platform::runUntilExit(runLegacy));
    checkReport(expected, writesFail);
    checkFileUse(expected, "legacy");

    // judge() through the reader's own 256 bytes, a small odd buffer and the front ends' large
    // one: the same outcome and facts, and the same opens and closes, whatever the buffer.
    static unsigned char buffer[LargeReaderBufferSize];
    const std::int32_t bufferSizes[] = {LargeReaderBufferSize, 67, 0};
    static Judging run;
    for (const std::int32_t bufferSize : bufferSizes) {
        serve();
        run.readBuffer = bufferSize == 0 ? nullptr : buffer;
        run.readBufferSize = bufferSize;
        judge(run, "rk.sis", "rk.val");
        checkOutcome(expected, run.outcome);
        expectNumber("status left after the run", 0, IoStatus);
        checkFileUse(expected, "judge");
    }
    checkChannels(run, expected);
    return 0;
}
