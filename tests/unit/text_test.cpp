// The text layer: the message and the English facts of every outcome kind,
// the escaping of contestant bytes, the XML of a testlib result file, a text that fills up, and
// the path of a feedback file at the edge of its room.

#include "text/outcome_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontends/channels.h"
#include "fuzz/text_checks.h"
#include "platform/platform.h"
#include "textio/text_reader.h"

namespace {

// Copies by length and not up to a NUL, so a zero byte that slipped into a text would show up in
// the comparison instead of quietly ending it.
std::string str(const Utf8Text& text) { return std::string(text.bytes, text.length); }

// The size goes along with the pointer, so a NUL among the bytes is kept as data: the token
// "1\0\x9b\"" below arrives as four bytes, not one.
BoundedString bounded(const std::string& bytes) {
    BoundedString text = emptyBoundedString();
    appendToBounded(text, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return text;
}

// Each call hands the callable a new, empty Utf8Text and returns what it left there, so no
// rendering sees the length or the full flag of an earlier one. The wrappers below differ just in
// the append function they pass in.
template <typename Render>
std::string render(Render render) {
    Utf8Text text{};
    render(text);
    return str(text);
}

// The message is what the contestant is shown, in Estonian; the facts and the summary from the
// next two helpers are in English. The table below compares all three for one and the same
// outcome.
std::string messageOf(const Outcome& outcome) {
    return render([&](Utf8Text& text) { appendMessage(text, outcome); });
}
std::string factsOf(const Outcome& outcome) {
    return render([&](Utf8Text& text) { appendFacts(text, outcome); });
}
std::string summaryOf(const Outcome& outcome) {
    return render([&](Utf8Text& text) { appendAnswerSummary(text, outcome); });
}
// The length is passed explicitly, so NUL bytes reach appendEscaped as bytes to escape and do not
// end the input.
std::string escaped(const std::string& bytes) {
    return render([&](Utf8Text& text) {
        appendEscaped(text, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    });
}
std::string quoted(const std::string& bytes) {
    return render([&](Utf8Text& text) {
        appendQuoted(text, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    });
}
// Two steps: appendText first repairs the source to UTF-8, then appendXmlEscaped sees the repaired
// text. A stray 0xff is therefore U+FFFD before any XML escaping starts; the raw path into
// appendXmlEscaped needs a source filled by hand, as a later test does.
std::string xmlEscaped(const std::string& source) {
    Utf8Text from{};
    appendText(from, source.data(), static_cast<std::int32_t>(source.size()));
    return render([&](Utf8Text& text) { appendXmlEscaped(text, from); });
}

// Jury blocks {2, 4, 7}: "JAH", margin 1; or blocks {3, 5, 7, 4, 2, 5}: "EI", half 13.
Outcome outcomeOf(OutcomeKind kind, bool jah, const std::function<void(Outcome&)>& fill) {
    // Value-initialised, so whatever neither this function nor `fill` sets stays zero or empty,
    // and a row needs to name just the fields its kind reads.
    Outcome outcome{};
    outcome.kind = kind;
    // Trouble with opening or closing the answer file says nothing against the jury file, so the
    // expected answer stays known for these two kinds, even where isCheckerFailure counts them as
    // failures of the checker.
    outcome.expected.known = !isCheckerFailure(kind) || kind == OutcomeKind::AnswerOpenFailed ||
                             kind == OutcomeKind::AnswerCloseFailed;
    // The five numbers have to agree with one another. 2 + 4 + 7 = 13 divides at best as 6 against
    // 7, hence margin 1; 3 + 5 + 7 + 4 + 2 + 5 = 26 divides evenly, 3 + 5 + 5 against 7 + 4 + 2,
    // hence margin 0.
    outcome.expected.evenSplitImpossible = jah;
    outcome.expected.blockCount = jah ? 3 : 6;
    outcome.expected.electorTotal = jah ? 13 : 26;
    outcome.expected.expectedMargin = jah ? 1 : 0;
    outcome.word.expected = jah ? "JAH" : "EI";
    outcome.word.line = bounded(jah ? "JAH" : "EI");
    // Runs last, so a row can override any default above, as the contradiction row does when it
    // replaces the total 26 by 12.
    fill(outcome);
    return outcome;
}

// Sets three fields and leaves position, token, tokenOffset and pathLimit at zero or empty. A row
// whose text mentions one of those must assign it after this call.
void fault(Outcome& outcome, FileRole file, ReadPhase phase, std::uint16_t status) {
    outcome.fault.file = file;
    outcome.fault.phase = phase;
    outcome.fault.status = status;
}

// StatusBadNumber turns the facts from "error N while reading ..." into "the number at byte N does
// not parse", which quotes the token; that is why the token and its offset are set together with
// the status.
void badNumber(Outcome& outcome, FileRole file, ReadPhase phase, const std::string& token,
               std::int64_t offset) {
    fault(outcome, file, phase, StatusBadNumber);
    outcome.fault.token = bounded(token);
    outcome.fault.tokenOffset = offset;
}

// One outcome with its three renderings, each compared in full and not by a fragment, so a change
// of wording in the text layer has to be repeated here. `what` labels the row in a failure's
// trace.
struct OutcomeRow {
    const char* what;
    Outcome outcome;
    std::string message;  // appendMessage
    std::string facts;    // appendFacts
    std::string summary;  // appendAnswerSummary
};

// U+00E4 in UTF-8, two bytes. Being a std::string, it also lets the string literals around it be
// joined with +.
const std::string AUmlaut = "\xC3\xA4";
// Shared by the rows that end before the answer file is read: the failures of the jury file, the
// internal contradiction, and PathTooLong when the path is the jury file's.
const std::string NotRead = "the answer file was not read: the jury file failed first";

// Builds the table anew on each call; two tests walk it. A new OutcomeKind needs a row here, or
// the first of them reports the kind as having none.
std::vector<OutcomeRow> outcomeRows() {
    using K = OutcomeKind;
    // As many bytes as the reader holds of a line, so the real line may have been longer: the
    // facts say "255 bytes or more", while 254 bytes are an exact count. Either way 100 bytes are
    // shown, then "...". The lambdas may capture this string by reference because outcomeOf runs
    // them before it returns.
    const std::string long255(255, 'J');
    // The braces in the rows are positional. margin is {answered, smallest possible}; sum is
    // {total of the values, half, number of values}; value is {value, position, byte, outside the
    // range, blocks of that size}; jury is {value, position, total before it}. So {400, 3, 700} is
    // a 3rd value of 400 on top of 700, which makes 1100 and passes 1000, whereas {1001, 2, 0} is
    // too large by itself.
    return {
        {"accepted JAH",
         outcomeOf(K::Accepted, true, [](Outcome& o) { o.margin = {1, 1}; }),
         "OK", "OK", "the answer file says: JAH, then the difference 1"},
        {"accepted EI",
         outcomeOf(K::Accepted, false, [](Outcome& o) { o.sum = {13, 13, 3}; }),
         "OK", "OK", "the answer file says: EI, then 3 values adding up to 13"},
        {"wrong word",
         outcomeOf(K::WrongAnswerWord, true, [](Outcome& o) { o.word.line = bounded("jah"); }),
         "Vale vastus \"jah\"", "line 1 is \"jah\" (3 bytes), expected \"JAH\"",
         "the answer file says: \"jah\" on line 1"},
        {"wrong word, one byte",
         outcomeOf(K::WrongAnswerWord, false, [](Outcome& o) { o.word.line = bounded("X"); }),
         "Vale vastus \"X\"", "line 1 is \"X\" (1 byte), expected \"EI\"",
         "the answer file says: \"X\" on line 1"},
        {"wrong word, empty line",
         outcomeOf(K::WrongAnswerWord, false, [](Outcome& o) { o.word.line = bounded(""); }),
         "Vale vastus \"\"", "line 1 is \"\" (0 bytes), expected \"EI\"",
         "the answer file says: \"\" on line 1"},
        {"wrong word, a blank at the end, which a judge that strips the line would lose",
         outcomeOf(K::WrongAnswerWord, true, [](Outcome& o) { o.word.line = bounded("JAH "); }),
         "Vale vastus \"JAH \"", "line 1 is \"JAH \" (4 bytes), expected \"JAH\"",
         "the answer file says: \"JAH \" on line 1"},
        {"wrong word, double quotes",
         outcomeOf(K::WrongAnswerWord, false,
                   [](Outcome& o) { o.word.line = bounded("\"EI\""); }),
         "Vale vastus \"\\\"EI\\\"\"",
         "line 1 is \"\\\"EI\\\"\" (4 bytes), expected \"EI\"",
         "the answer file says: \"\\\"EI\\\"\" on line 1"},
        {"wrong word, terminal escape and DOS letter",
         outcomeOf(K::WrongAnswerWord, true,
                   [](Outcome& o) { o.word.line = bounded("J\x1b[2J\\\x84H\xff"); }),
         "Vale vastus \"J\\x1b[2J\\\\\\x84H\\xff\"",
         "line 1 is \"J\\x1b[2J\\\\\\x84H\\xff\" (9 bytes), expected \"JAH\"",
         "the answer file says: \"J\\x1b[2J\\\\\\x84H\\xff\" on line 1"},
        {"wrong word, line as long as the reader holds",
         outcomeOf(K::WrongAnswerWord, true, [&](Outcome& o) { o.word.line = bounded(long255); }),
         "Vale vastus \"" + std::string(100, 'J') + "...\"",
         "line 1 is \"" + std::string(100, 'J') + "...\" (255 bytes or more), expected \"JAH\"",
         "the answer file says: \"" + std::string(100, 'J') + "...\" on line 1"},
        {"wrong word, line one byte short of the reader's hold",
         outcomeOf(K::WrongAnswerWord, true,
                   [&](Outcome& o) { o.word.line = bounded(long255.substr(1)); }),
         "Vale vastus \"" + std::string(100, 'J') + "...\"",
         "line 1 is \"" + std::string(100, 'J') + "...\" (254 bytes), expected \"JAH\"",
         "the answer file says: \"" + std::string(100, 'J') + "...\" on line 1"},
        {"wrong margin",
         outcomeOf(K::WrongMargin, true, [](Outcome& o) { o.margin = {5, 3}; }),
         "Vale h" + AUmlaut + AUmlaut + "lte vahe",
         "wrong margin: the answer says 5, the smallest possible difference is 3",
         "the answer file says: JAH, then the difference 5"},
        {"wrong margin, negative",
         outcomeOf(K::WrongMargin, true, [](Outcome& o) { o.margin = {-32768, 1}; }),
         "Vale h" + AUmlaut + AUmlaut + "lte vahe",
         "wrong margin: the answer says -32768, the smallest possible difference is 1",
         "the answer file says: JAH, then the difference -32768"},
        {"value used up",
         outcomeOf(K::InvalidValue, false, [](Outcome& o) { o.value = {7, 3, 17, false, 1}; }),
         "Lubamatu valijameeste arv",
         "value 7 (3rd on line 2, byte 17) is not an available block: the jury file has 1 block "
         "of 7, already used",
         "the answer file says: EI, then 7 as its 3rd value on line 2"},
        {"value used up, several blocks",
         outcomeOf(K::InvalidValue, false, [](Outcome& o) { o.value = {5, 12, 30, false, 2}; }),
         "Lubamatu valijameeste arv",
         "value 5 (12th on line 2, byte 30) is not an available block: the jury file has 2 "
         "blocks of 5, all already used",
         "the answer file says: EI, then 5 as its 12th value on line 2"},
        {"value with no block",
         outcomeOf(K::InvalidValue, false, [](Outcome& o) { o.value = {4, 1, 4, false, 0}; }),
         "Lubamatu valijameeste arv",
         "value 4 (1st on line 2, byte 4) is not an available block: the jury file has no block "
         "of 4",
         "the answer file says: EI, then 4 as its 1st value on line 2"},
        {"value above the range",
         outcomeOf(K::InvalidValue, false, [](Outcome& o) { o.value = {1001, 2, 5, true, 0}; }),
         "Lubamatu valijameeste arv", "value 1001 (2nd on line 2, byte 5) is outside 0..1000",
         "the answer file says: EI, then 1001 as its 2nd value on line 2"},
        {"value below the range",
         outcomeOf(K::InvalidValue, false, [](Outcome& o) { o.value = {-1, 21, 70, true, 0}; }),
         "Lubamatu valijameeste arv", "value -1 (21st on line 2, byte 70) is outside 0..1000",
         "the answer file says: EI, then -1 as its 21st value on line 2"},
        {"wrong sum",
         outcomeOf(K::WrongSum, false, [](Outcome& o) { o.sum = {12, 13, 2}; }),
         "Vale h" + AUmlaut + AUmlaut + "lte summa",
         "the values add up to 12, half the total is 13",
         "the answer file says: EI, then 2 values adding up to 12"},
        {"wrong sum, one value",
         outcomeOf(K::WrongSum, false, [](Outcome& o) { o.sum = {7, 13, 1}; }),
         "Vale h" + AUmlaut + AUmlaut + "lte summa",
         "the values add up to 7, half the total is 13",
         "the answer file says: EI, then the single value 7"},
        {"wrong sum, no values",
         outcomeOf(K::WrongSum, false, [](Outcome& o) { o.sum = {0, 13, 0}; }),
         "Vale h" + AUmlaut + AUmlaut + "lte summa",
         "line 2 holds no values, half the total is 13",
         "the answer file says: EI, then no values"},
        {"answer number does not parse",
         outcomeOf(K::AnswerReadFault, true,
                   [](Outcome& o) { badNumber(o, FileRole::Answer, ReadPhase::AnswerMargin,
                                              "12x", 4); }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "the number at byte 4 does not parse: \"12x\"",
         "the answer file says: JAH, then a difference that cannot be read"},
        {"answer token with hostile bytes",
         outcomeOf(K::AnswerReadFault, false,
                   [](Outcome& o) { badNumber(o, FileRole::Answer, ReadPhase::AnswerValue,
                                              std::string("1\0\x9b\"", 4), 300);
                                    // The position shows in the summary alone, as "its 2nd value";
                                    // the facts place a token that does not parse by its byte,
                                    // 300.
                                    o.fault.position = 2; }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "the number at byte 300 does not parse: \"1\\x00\\x9b\\\"\"",
         "the answer file says: EI, then line 2 cannot be read at its 2nd value"},
        {"answer read error in line 1",
         outcomeOf(K::AnswerReadFault, true,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::AnswerWord, 5); }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "cannot read the answer file: error 5 while reading line 1",
         "line 1 of the answer file cannot be read"},
        {"answer read error in a value",
         outcomeOf(K::AnswerReadFault, false,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::AnswerValue, 21);
                                    // 113 ends in 3 but takes "th", because its last two digits
                                    // are 13; both the facts and the summary print it.
                                    o.fault.position = 113; }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "cannot read the answer file: error 21 while reading the 113th value on line 2",
         "the answer file says: EI, then line 2 cannot be read at its 113th value"},
        {"answer read error at the end of line 2",
         outcomeOf(K::AnswerReadFault, false,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::AnswerLineEnd, 5); }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "cannot read the answer file: error 5 while reading the end of line 2",
         "the answer file says: EI, then the end of line 2 cannot be read"},
        {"answer read of a reader that is not open",
         outcomeOf(K::AnswerReadFault, true,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::AnswerMargin,
                                          StatusNotOpen); }),
         "Viga v" + AUmlaut + "ljundfaili lugemisel",
         "cannot read the answer file: it is not open while reading the difference after JAH",
         "the answer file says: JAH, then a difference that cannot be read"},
        {"jury open",
         outcomeOf(K::JuryOpenFailed, true,
                   [](Outcome& o) { fault(o, FileRole::Jury, ReadPhase::None, 2); }),
         "Viga sisendfaili avamisel", "cannot open the jury file: error 2", NotRead},
        {"jury number does not parse",
         outcomeOf(K::JuryReadFault, true,
                   [](Outcome& o) { badNumber(o, FileRole::Jury, ReadPhase::JuryValue, "1e2", 9);
                                    // Set although neither expected text shows it: with a token
                                    // that does not parse, the facts give byte 9 and not the 2nd
                                    // value.
                                    o.fault.position = 2; }),
         "Viga sisendfaili lugemisel", "jury file: the number at byte 9 does not parse: \"1e2\"",
         NotRead},
        {"jury read error in the count",
         outcomeOf(K::JuryReadFault, true,
                   [](Outcome& o) { fault(o, FileRole::Jury, ReadPhase::JuryCount, 5); }),
         "Viga sisendfaili lugemisel",
         "cannot read the jury file: error 5 while reading the number of blocks", NotRead},
        {"jury read error in a value",
         outcomeOf(K::JuryReadFault, true,
                   [](Outcome& o) { fault(o, FileRole::Jury, ReadPhase::JuryValue, 5);
                                    // With an ordinary read error there is no token to point at,
                                    // so here the position is what the facts print, as "22nd".
                                    o.fault.position = 22; }),
         "Viga sisendfaili lugemisel",
         "cannot read the jury file: error 5 while reading the 22nd block value", NotRead},
        {"jury value above 1000",
         outcomeOf(K::JuryOutOfRange, true, [](Outcome& o) { o.jury = {1001, 2, 0}; }),
         "Viga sisendfaili lugemisel", "jury file: value 1001 (2nd) is above 1000", NotRead},
        {"jury value below 0",
         outcomeOf(K::JuryOutOfRange, true, [](Outcome& o) { o.jury = {-1, 2, 5}; }),
         "Viga sisendfaili lugemisel", "jury file: value -1 (2nd) is below 0", NotRead},
        {"jury total above 1000",
         outcomeOf(K::JuryOutOfRange, true, [](Outcome& o) { o.jury = {400, 3, 700}; }),
         "Viga sisendfaili lugemisel", "jury file: value 400 (3rd) lifts the total 700 above 1000",
         NotRead},
        {"jury value 1000 over a total",
         outcomeOf(K::JuryOutOfRange, true, [](Outcome& o) { o.jury = {1000, 4, 5}; }),
         "Viga sisendfaili lugemisel", "jury file: value 1000 (4th) lifts the total 5 above 1000",
         NotRead},
        {"jury close",
         outcomeOf(K::JuryCloseFailed, true,
                   [](Outcome& o) { fault(o, FileRole::Jury, ReadPhase::None, 5); }),
         "Viga sisendfaili sulgemisel", "cannot close the jury file: error 5", NotRead},
        {"answer open",
         outcomeOf(K::AnswerOpenFailed, true,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::None, 2); }),
         "Viga v" + AUmlaut + "ljundfaili avamisel", "cannot open the answer file: error 2",
         "the answer file cannot be opened"},
        {"answer close",
         outcomeOf(K::AnswerCloseFailed, false,
                   [](Outcome& o) { fault(o, FileRole::Answer, ReadPhase::None, 9);
                                    // By the time the close fails the whole answer has been read,
                                    // so the summary still reports its word and its sum; without
                                    // these numbers it would have no 2 values and no 13 to tell
                                    // of.
                                    o.sum = {13, 13, 2}; }),
         "Viga v" + AUmlaut + "ljundfaili sulgemisel", "cannot close the answer file: error 9",
         "the answer file says: EI, then 2 values adding up to 13"},
        {"internal contradiction",
         outcomeOf(K::InternalContradiction, true,
                   [](Outcome& o) { o.lowerSum = 6; o.upperSum = 8; }),
         "Sisemine vastuolu testimisprogrammis",
         "internal contradiction: the reachable totals 6 and 8 nearest to half of 13 do not add "
         "up to 13",
         NotRead},
        {"internal contradiction, no difference",
         outcomeOf(K::InternalContradiction, false,
                   [](Outcome& o) { o.expected.electorTotal = 12; o.lowerSum = 6;
                                    // 6 + 6 = 12 does add up to the total, so the contradiction
                                    // lies elsewhere: JAH or EI aside, two equal halves leave no
                                    // difference. The row above has 6 + 8 = 14 against 13 and gets
                                    // the other wording.
                                    o.upperSum = 6; }),
         "Sisemine vastuolu testimisprogrammis",
         "internal contradiction: the reachable totals 6 and 6 nearest to half of 12 leave no "
         "difference",
         NotRead},
        // The facts name the limit the run held the path to, or the system's refusal.
        {"answer path too long",
         outcomeOf(K::PathTooLong, true,
                   [](Outcome& o) {
                       // Status 0 means that no system call refused the path; the facts then name
                       // the limit instead of an error code.
                       fault(o, FileRole::Answer, ReadPhase::None, 0);
                       // Printed as it stands, so the limit in the text is the one stored in the
                       // outcome and not a constant of the text layer.
                       o.fault.pathLimit = 4095;
                   }),
         "Viga v" + AUmlaut + "ljundfaili avamisel",
         "the path of the answer file is longer than 4095 bytes",
         "the answer file was not opened: its path is too long"},
        {"jury path too long for the reader",
         outcomeOf(K::PathTooLong, true,
                   [](Outcome& o) {
                       fault(o, FileRole::Jury, ReadPhase::None, 0);
                       // The same kind with a smaller limit and the jury file: the text must
                       // follow both fields, and the message changes from the answer file's to the
                       // jury file's.
                       o.fault.pathLimit = 255;
                   }),
         "Viga sisendfaili avamisel", "the path of the jury file is longer than 255 bytes",
         NotRead},
        {"answer path too long for the system",
         outcomeOf(K::PathTooLong, true,
                   [](Outcome& o) {
                       // A status other than 0 selects the wording "too long for the system: error
                       // 36".
                       fault(o, FileRole::Answer, ReadPhase::None, 36);
                       // Set on purpose although the expected facts do not contain 4095: when the
                       // system gave an error, the limit must not be printed.
                       o.fault.pathLimit = 4095;
                   }),
         "Viga v" + AUmlaut + "ljundfaili avamisel",
         "the path of the answer file is too long for the system: error 36",
         "the answer file was not opened: its path is too long"},
    };
}

TEST(TextTest, EveryOutcomeKindHasItsMessageFactsAndSummary) {
    // One flag for each enumerator from 0 to PathTooLong, which is taken to be the last. A kind
    // added behind it needs this bound moved, since the indexing below is not range-checked.
    std::vector<bool> kindSeen(static_cast<std::size_t>(OutcomeKind::PathTooLong) + 1, false);
    for (const OutcomeRow& row : outcomeRows()) {
        SCOPED_TRACE(row.what);
        // Marked before the comparisons, so a row with a wrong text still counts as a row for its
        // kind and is reported once, for the right reason.
        kindSeen[static_cast<std::size_t>(row.outcome.kind)] = true;
        // EXPECT and not ASSERT: when one text of a row differs, the other two and the remaining
        // rows are still compared.
        EXPECT_EQ(messageOf(row.outcome), row.message);
        EXPECT_EQ(factsOf(row.outcome), row.facts);
        EXPECT_EQ(summaryOf(row.outcome), row.summary);
    }
    // This catches a kind that has no row at all, which the loop above could not notice.
    for (std::size_t kind = 0; kind < kindSeen.size(); ++kind) {
        EXPECT_TRUE(kindSeen[kind]) << "no row for kind " << kind;
    }
}

// Every channel's text is clean UTF-8, and as testlib's -appes result it is well-formed XML
// whose only bytes are ASCII.
TEST(TextTest, EveryOutcomeRendersCleanUtf8AndWellFormedXml) {
    for (const OutcomeRow& row : outcomeRows()) {
        SCOPED_TRACE(row.what);
        // All the parts go into one text, so the check also covers the seams between them. The
        // line feeds used as separators pass isCleanUtf8, which refuses a tab or a carriage
        // return.
        Utf8Text text{};
        appendMessage(text, row.outcome);
        appendText(text, ": ");
        appendFacts(text, row.outcome);
        appendText(text, "\n");
        appendExpectedAnswer(text, row.outcome.expected);
        appendText(text, "\n");
        appendAnswerSummary(text, row.outcome);
        EXPECT_TRUE(text_checks::isCleanUtf8(str(text))) << str(text);
        // The prolog and the tags go in through appendText, because escaping would turn their
        // angle brackets into references; the feedback between them alone passes through
        // appendXmlEscaped.
        Utf8Text xml{};
        appendText(xml, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = "
                        "\"wrong-answer\">");
        appendXmlEscaped(xml, text);
        appendText(xml, "</result>");
        // Under a declared windows-1251 isWellFormedXml refuses bytes above 127, so a single "ä"
        // left as UTF-8 instead of "&#228;" fails here, even though it would pass in a document
        // that declares no encoding.
        EXPECT_TRUE(text_checks::isWellFormedXml(str(xml))) << str(xml);
    }
}

TEST(TextTest, ExpectedAnswerInEnglish) {
    // The margin here is 3 and not the 1 that outcomeOf uses, so a text with a fixed difference
    // would be noticed.
    ExpectedAnswer jah{true, true, 3, 13, 3};
    // The text halves the total: 26 electors give "one group must reach 13".
    ExpectedAnswer ei{true, false, 6, 26, 0};
    // Value-initialised, so `known` is false and the text must say so instead of reporting the
    // zeros in the other fields as an answer.
    ExpectedAnswer unknown{};
    const auto expected = [](const ExpectedAnswer& answer) {
        return render([&](Utf8Text& text) { appendExpectedAnswer(text, answer); });
    };
    EXPECT_EQ(expected(jah), "the expected answer: JAH, the smallest possible difference is 3");
    EXPECT_EQ(expected(ei), "the expected answer: EI, one group must reach 13");
    EXPECT_EQ(expected(unknown),
              "the expected answer is not known: the jury file was not analysed");
}

TEST(TextTest, SystemErrorWithAndWithoutText) {
    // Takes the system's text as a parameter, so the wording is tested without depending on what a
    // particular system says about a code.
    const auto error = [](std::uint16_t code, const char* systemText) {
        return render([&](Utf8Text& text) { appendSystemError(text, code, systemText); });
    };
    EXPECT_EQ(error(5, "Input/output error"), "error 5 (Input/output error)");
    EXPECT_EQ(error(2, "No such file or directory"), "error 2 (No such file or directory)");
    // The largest code the 16-bit parameter holds, and a null text: the parentheses disappear
    // together with the text, leaving no empty pair behind.
    EXPECT_EQ(error(65535, nullptr), "error 65535");
    // A text is shown escaped, never as raw bytes.
    EXPECT_EQ(error(1, "a\x1b\\"), "error 1 (a\\x1b\\\\)");
    // The in-memory platform has no texts: the facts carry the code alone.
    EXPECT_EQ(platform::systemErrorText(2), nullptr);
}

// The limit of 100 counts the contestant's bytes, not the characters shown. A hundred bytes of
// 0x01 grow to 400 characters and are still shown whole, while 101 plain letters are cut to 100
// and "...".
TEST(TextTest, ContestantBytesEscaped) {
    struct Row {
        std::string bytes;
        std::string shown;
    };
    // Exactly at the limit, so it appears without "..."; one more byte brings the cut. With 99
    // letters, a backslash and a "b", the backslash is the 100th byte and is still doubled before
    // the dots.
    const std::string hundred(100, 'a');
    const Row rows[] = {
        {"JAH 1", "JAH 1"},
        {" ~", " ~"},                         // the ends of printable ASCII
        {"a\\b", "a\\\\b"},                  // a backslash doubled
        {std::string(1, '\0'), "\\x00"},
        {"\x1b[31m", "\\x1b[31m"},           // a terminal escape made harmless
        {"\x1f\x7f\x80", "\\x1f\\x7f\\x80"},  // just outside printable ASCII on either side
        {"\x84", "\\x84"},                   // the DOS letter in contestant text stays a byte
        {"\xff", "\\xff"},
        {"\xC3\xA4", "\\xc3\\xa4"},          // so does UTF-8: contestant bytes are not text
        {"\r\n\t", "\\x0d\\x0a\\x09"},
        {hundred, hundred},
        {hundred + "b", hundred + "..."},
        {std::string(99, 'a') + "\\b", std::string(99, 'a') + "\\\\..."},
        {std::string(100, '\x01'), [] {
             // 100 input bytes at four characters each; no "..." follows, because no input byte
             // was left out.
             std::string all;
             for (int i = 0; i < 100; ++i) all += "\\x01";
             return all;
         }()},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        // Compared exactly first, then checked as a text: the expected strings are written by
        // hand, and the second check holds them to the same rule as the real feedback.
        EXPECT_EQ(escaped(row.bytes), row.shown);
        EXPECT_TRUE(text_checks::isCleanUtf8(escaped(row.bytes)));
    }
}

// Quoted, the bytes keep blanks at either end inside the quotes, a double quote among them is
// escaped (unquoted it is not), and the cut's "..." stands inside the closing quote.
TEST(TextTest, ContestantBytesQuoted) {
    struct Row {
        std::string bytes;
        std::string quoted;
    };
    // With 99 bytes in front, the next byte is the 100th and the last one shown, so each row puts
    // its interesting byte right at the cut.
    const std::string a99(99, 'a');
    const Row rows[] = {
        {"", "\"\""},
        {"JAH ", "\"JAH \""},
        {" EI\t", "\" EI\\x09\""},
        {"a\"b", "\"a\\\"b\""},
        {"\\\"", "\"\\\\\\\"\""},
        {a99 + "\"", "\"" + a99 + "\\\"\""},              // 100 bytes: whole
        {a99 + "\"b", "\"" + a99 + "\\\"...\""},          // the 100th byte is a quote, then the cut
        {a99 + "a\"", "\"" + a99 + "a...\""},              // a quote beyond the cut is not shown
        {a99 + "\x84\xff", "\"" + a99 + "\\x84...\""},
    };
    // For the row with 0x84 and 0xff after 99 letters, 0x84 is the 100th byte and becomes "\x84";
    // 0xff is the 101st, so it is replaced by the dots, and the closing quote follows them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quoted);
        EXPECT_EQ(quoted(row.bytes), row.quoted);
        EXPECT_TRUE(text_checks::isCleanUtf8(quoted(row.bytes)));
    }
    EXPECT_EQ(escaped("a\"b"), "a\"b");
}

// The limits of what passes: "<", ">", "&" and the double quote get named references, an
// apostrophe and the rest of printable ASCII stay, and other characters become decimal references.
// Tab, CR and LF do so too, even though XML would accept them raw.
TEST(TextTest, XmlEscaping) {
    struct Row {
        std::string source;
        std::string xml;
    };
    const Row rows[] = {
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'"},
        {"V" + AUmlaut + "ljund", "V&#228;ljund"},
        {"x\ny", "x&#10;y"},
        {"\t\r ~", "&#9;&#13; ~"},
        {"\x7f", "&#127;"},
        {"\xC2\x80", "&#128;"},
        {"\xE2\x82\xAC", "&#8364;"},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {"\xF4\x8F\xBF\xBF", "&#1114111;"},
        // Characters XML does not allow become U+FFFD; appendText has already replaced bytes
        // that are not UTF-8 with it.
        {std::string("\0\x01\x1f", 3), "&#65533;&#65533;&#65533;"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "&#65533;&#65533;"},
        {"\xff", "&#65533;"},
        {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},
        {"\xC0\xAF", "&#65533;&#65533;"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        // A byte sequence that is not UTF-8 is replaced byte by byte in appendText, so the three
        // bytes of an encoded surrogate come out as three references. U+FFFE is valid UTF-8 and
        // passes that step; appendXmlEscaped replaces it, once.
        const std::string xml = xmlEscaped(row.source);
        EXPECT_EQ(xml, row.xml);
        // Wrapped in an element because a document needs exactly one root; character data alone
        // would be refused whatever the escaping did.
        EXPECT_TRUE(text_checks::isWellFormedXml("<r>" + xml + "</r>"));
    }
}

TEST(TextTest, XmlEscapingOfBytesThatAreNotUtf8) {
    // A source filled by hand, past appendText's repair.
    Utf8Text source{};
    // The literal's own NUL is a fourth byte of this array; the loop copies three. 0xff can start
    // no character, and 0xC3 starts one of two bytes whose second lies beyond the length.
    const char bytes[] = "a\xff\xC3";
    for (int i = 0; i < 3; ++i) source.bytes[i] = bytes[i];
    // The length has to be set by hand as well. It ends right after 0xC3, so appendXmlEscaped must
    // treat that as a character cut short and not take the next byte of the buffer into it.
    source.length = 3;
    EXPECT_EQ(render([&](Utf8Text& text) { appendXmlEscaped(text, source); }),
              "a&#65533;&#65533;");
}

TEST(TextTest, PercentEscaping) {
    // Every '%' becomes "\x25", each character else passes whole; bytes that are not UTF-8 (a
    // source filled by hand) become U+FFFD as appendText makes them.
    const auto escaped = [](const std::string& bytes) {
        // Filled directly, since appendText would repair the 0xff before appendPercentEscaped saw
        // it. The bytes must fit the buffer, as nothing here checks that. This lambda hides the
        // file's `escaped` for the rest of the test.
        Utf8Text source{};
        for (std::size_t i = 0; i < bytes.size(); ++i) source.bytes[i] = bytes[i];
        source.length = static_cast<std::int32_t>(bytes.size());
        return render([&](Utf8Text& text) { appendPercentEscaped(text, source); });
    };
    EXPECT_EQ(escaped("line 1 is \"JAH %s\" (6 bytes)"), "line 1 is \"JAH \\x25s\" (6 bytes)");
    // Adjacent signs are escaped one by one; "%%" is not taken as one escaped percent sign.
    EXPECT_EQ(escaped("%%"), "\\x25\\x25");
    // A "\x25" already in the source passes unchanged, backslash and all, so the result does not
    // tell whether a percent sign or those four characters stood there.
    EXPECT_EQ(escaped("a\\x25$&<\"" + AUmlaut + "\xE2\x82\xAC"),
              "a\\x25$&<\"" + AUmlaut + "\xE2\x82\xAC");
    // A percent sign on either side of the bad byte shows that the repair takes up one byte and
    // the escaping goes on right after it.
    EXPECT_EQ(escaped("%\xff%"), "\\x25\xEF\xBF\xBD\\x25");
    EXPECT_EQ(escaped(""), "");
}

TEST(TextTest, TextIsRepairedToUtf8) {
    // Hands over pointer and length, the form of appendText that can take arbitrary bytes.
    const auto text = [](const std::string& bytes) {
        return render([&](Utf8Text& into) {
            appendText(into, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        });
    };
    EXPECT_EQ(text("V" + AUmlaut + "\n"), "V" + AUmlaut + "\n");
    // The literal is split because a hex escape takes in all the hex digits that follow: "\xffb"
    // would be one escape and not 0xff and a "b".
    EXPECT_EQ(text("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(text("\xC3"), "\xEF\xBF\xBD");  // cut short
    EXPECT_EQ(text("\xE0\x80\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
    // U+FFFD takes three bytes in UTF-8, so four replacements make 12, one for each input byte and
    // not one for the whole sequence.
    EXPECT_EQ(text("\xF4\x90\x80\x80").size(), 12u);  // above U+10FFFF: four replacements
}

// The suffix depends on the last two digits first: 11, 12 and 13 take "th", also as 111, 112 and
// 113, while 21, 101 and 1001 go by their last digit. The sign is ignored for it, so -1 gives
// "-1st" and -11 gives "-11th".
TEST(TextTest, NumbersAndOrdinals) {
    struct Row {
        std::int64_t value;
        std::string ordinal;
    };
    const Row rows[] = {
        {0, "0th"},     {1, "1st"},       {2, "2nd"},       {3, "3rd"},     {4, "4th"},
        {10, "10th"},   {11, "11th"},     {12, "12th"},     {13, "13th"},   {14, "14th"},
        {21, "21st"},   {22, "22nd"},     {23, "23rd"},     {101, "101st"}, {102, "102nd"},
        {111, "111th"}, {112, "112th"},   {113, "113th"},   {1000, "1000th"},
        {1001, "1001st"}, {-1, "-1st"},   {-11, "-11th"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(render([&](Utf8Text& text) { appendOrdinal(text, row.value); }),
                  row.ordinal);
    }
    const auto decimal = [](std::int64_t value) {
        return render([&](Utf8Text& text) { appendDecimal(text, value); });
    };
    EXPECT_EQ(decimal(0), "0");
    EXPECT_EQ(decimal(-32768), "-32768");
    EXPECT_EQ(decimal(INT64_MAX), "9223372036854775807");
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be had by negating the
    // value as a signed 64-bit number; this line holds appendDecimal to printing it all the same.
    EXPECT_EQ(decimal(INT64_MIN), "-9223372036854775808");
}

// A text with `free` bytes left, then `append`: the result must be the longest run of whole
// pieces that fits, and nothing may follow once a piece did not fit.
void expectWholePieces(const std::function<void(Utf8Text&)>& append,
                       const std::vector<std::string>& pieces) {
    // The joined pieces are what `append` would write with room to spare; their total length sets
    // how far the loop below must go.
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    // Runs from no room at all to one byte more than needed. In that last round the "!" fits too,
    // which shows that a text with room left is still open to more.
    for (std::int32_t free = 0; free <= static_cast<std::int32_t>(all.size()) + 1; ++free) {
        SCOPED_TRACE(free);
        Utf8Text text{};
        // One-byte letters, so the filler ends exactly `free` bytes before the capacity. The
        // pieces together must be shorter than the capacity, or this size would go below zero.
        const std::string filler(static_cast<std::size_t>(Utf8TextCapacity - free), 'f');
        appendText(text, filler.data(), static_cast<std::int32_t>(filler.size()));
        append(text);
        appendText(text, "!");  // dropped whenever anything was, and whenever the text is full
        std::string expected;
        bool dropped = false;
        for (const std::string& piece : pieces) {
            // Once one piece is dropped, the later ones are too, even if they would fit. With 4
            // bytes free and the pieces "a", "\\", "\x01", "b" as shown text, the first two take 3
            // bytes, "\x01" needs 4 more, and the "b" must not slip into the byte left over.
            if (dropped || expected.size() + piece.size() > static_cast<std::size_t>(free)) {
                dropped = true;
                continue;
            }
            expected += piece;
        }
        // Full means either that something was dropped or that the last byte is used. With `free`
        // equal to the length of all the pieces nothing of them is lost, yet the "!" no longer
        // fits and the flag must be set.
        const bool full = dropped || expected.size() == static_cast<std::size_t>(free);
        if (!full) expected += "!";
        // Just the part behind the filler is compared, which keeps a failure readable.
        EXPECT_EQ(str(text).substr(filler.size()), expected);
        EXPECT_TRUE(text_checks::isCleanUtf8(str(text)));
        EXPECT_EQ(text.full, full);
    }
}

TEST(TextTest, FullTextKeepsWholeEscapes) {
    // Five bytes: "a", a backslash, 0x01, "b" and 0xff. The literal is split because "b" is a hex
    // digit and would be taken into the escape before it.
    const std::string bytes = "a\\\x01" "b\xff";
    expectWholePieces(
        [&](Utf8Text& text) { appendEscaped(text, bytes.data(), 5); },
        {"a", "\\\\", "\\x01", "b", "\\xff"});
    const std::string cut(101, 'c');
    std::vector<std::string> pieces(100, "c");
    // The three dots are one piece: with 101 or 102 bytes free the hundred letters stand and no
    // dot follows, as one or two dots would not read as the mark of a cut.
    pieces.push_back("...");
    expectWholePieces([&](Utf8Text& text) { appendEscaped(text, cut.data(), 101); }, pieces);
    const std::string quote = "a\"" "\xff";
    // The closing quote is a piece of its own, so a text that fills up can end without it: with 4
    // bytes free the result is the opening quote, "a" and the escaped quote, and nothing more.
    expectWholePieces([&](Utf8Text& text) { appendQuoted(text, quote.data(), 3); },
                      {"\"", "a", "\\\"", "\\xff", "\""});
}

TEST(TextTest, FullTextKeepsWholeCharacters) {
    // No fields are filled in, because the message for WrongMargin is the same whatever the
    // numbers are. It is used here for its two-byte characters, which must not be split.
    const Outcome outcome = outcomeOf(OutcomeKind::WrongMargin, true, [](Outcome&) {});
    expectWholePieces([&](Utf8Text& text) { appendMessage(text, outcome); },
                      {"V", "a", "l", "e", " ", "h", AUmlaut, AUmlaut, "l", "t", "e", " ", "v",
                       "a", "h", "e"});
    const std::string euro = "\xE2\x82\xAC" "1";
    // With 1 or 2 bytes free the euro sign does not fit, and the "1" behind it must not appear in
    // its place.
    expectWholePieces([&](Utf8Text& text) { appendText(text, euro.data(), 4); },
                      {"\xE2\x82\xAC", "1"});
}

TEST(TextTest, FullTextKeepsWholeReferencesAndNumbers) {
    Utf8Text source{};
    // One character for each treatment: a named reference, a numeric one for a letter and for a
    // line feed, a quote, and a plain letter. A cut inside "&#228;" would leave a bare ampersand
    // and spoil the XML.
    appendText(source, "<" "\xC3\xA4" "\n\"x");
    expectWholePieces([&](Utf8Text& text) { appendXmlEscaped(text, source); },
                      {"&lt;", "&#228;", "&#10;", "&quot;", "x"});
    Utf8Text percent{};
    appendText(percent, "%" "\xC3\xA4" "b");
    expectWholePieces([&](Utf8Text& text) { appendPercentEscaped(text, percent); },
                      {"\\x25", AUmlaut, "b"});
    // A number is one piece, sign included: cut short, -12345 would read as -123, a different and
    // believable value.
    expectWholePieces([](Utf8Text& text) { appendDecimal(text, -12345); }, {"-12345"});
    // The number and its suffix are separate pieces, so with 2 or 3 bytes free "22" stands alone.
    expectWholePieces([](Utf8Text& text) { appendOrdinal(text, 22); }, {"22", "nd"});
}

TEST(TextTest, ClearedTextStartsAgain) {
    Utf8Text text{};
    const std::string filler(Utf8TextCapacity, 'f');
    // Fills the text to its last byte without losing anything; the "x" after it is the first byte
    // that has no room.
    appendText(text, filler.data(), Utf8TextCapacity);
    appendText(text, "x");
    EXPECT_TRUE(text.full);
    // Must reset the full flag as well as the length: with the flag left set, the "OK" below would
    // be dropped although the buffer has room.
    clearText(text);
    appendText(text, "OK");
    EXPECT_EQ(str(text), "OK");
    EXPECT_FALSE(text.full);
}

// A directory and a name joined into a path of 4095 bytes are a path the platform opens; one byte
// more is not, and the path then holds as much as its buffer takes (4096 bytes and the NUL):
// still too long, so that the run refuses it rather than open a shorter path, another file.
TEST(TextTest, JoinedPathFitsThePlatformsLimitExactly) {
    // 16 bytes, so a joined path of 4095 bytes needs a directory of 4095 - 16 - 1 = 4078.
    const std::string name = "judgemessage.txt";
    // A directory that, joined to `name` with a slash between, makes `joined` bytes.
    const auto directory = [&](std::size_t joined) {
        // The 1 is for the slash; `joined` must be larger than the name's length, or the unsigned
        // subtraction wraps round.
        return std::string(joined - name.size() - 1, 'd');
    };
    // What remains of a path longer than the buffer: its first 4096 bytes, with the 4097th place
    // left for the NUL.
    const auto cut = [](const std::string& path) { return path.substr(0, 4096); };
    struct Row {
        const char* label;
        std::string directory;
        bool fits;
        std::string path;
    };
    // As long as the buffer holds, so the slash has no room; with one byte less and a slash of its
    // own, the directory again takes up everything and the first letter of the name is what does
    // not fit.
    const std::string full(4096, 'd');
    const Row rows[] = {
        {"short", "feedback", true, "feedback/" + name},
        {"a slash at the end is not doubled", "feedback/", true, "feedback/" + name},
        {"no directory", "", true, name},
        {"4095 bytes", directory(4095), true, directory(4095) + "/" + name},
        {"4096 bytes, held whole", directory(4096), false, directory(4096) + "/" + name},
        {"4097 bytes", directory(4097), false, cut(directory(4097) + "/" + name)},
        {"4095 bytes, the directory's own slash", directory(4095) + "/", true,
         directory(4095) + "/" + name},
        {"4096 bytes, the directory's own slash", directory(4096) + "/", false,
         directory(4096) + "/" + name},
        {"the directory fills the room, no room for the slash", full, false, full},
        {"the directory and its slash fill the room", full.substr(1) + "/", false,
         full.substr(1) + "/"},
    };
    // The bytes after the buffer, to show a NUL written past it.
    struct Guarded {
        // The order of the two members matters: `after` has to lie behind the path for a write
        // past the end to land in it.
        frontend::PathText path;
        char after[8];
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        static Guarded guarded;
        // Done anew for every row, since the object is static and keeps the last row's path. With
        // no zero byte left anywhere in it, a NUL found afterwards was written by joinPath.
        std::memset(&guarded, 'x', sizeof guarded);
        const bool fits = frontend::joinPath(guarded.path, row.directory.c_str(), name.c_str());
        EXPECT_EQ(fits, row.fits);
        // strnlen stops at PathCapacity, so a path without its NUL gives a wrong length here and
        // not a read past the buffer.
        const std::string path(guarded.path.bytes,
                               strnlen(guarded.path.bytes, frontend::PathCapacity));
        EXPECT_EQ(path.size(), row.path.size());
        // A plain comparison in place of EXPECT_EQ, so that a failure prints the last 24 bytes,
        // where the rows differ, and not two strings of 4 KB.
        EXPECT_TRUE(path == row.path)
            << "ends in \"" << path.substr(path.size() < 24 ? 0 : path.size() - 24) << "\"";
        EXPECT_EQ(std::string(guarded.after, sizeof guarded.after), std::string(8, 'x'));
        if (!fits) {
            // What is left in the buffer after a refusal must itself be over the platform's limit,
            // so a caller that goes by the path's length and not by the returned value comes to
            // the same verdict.
            EXPECT_GT(path.size(), static_cast<std::size_t>(platform::longestPath()));
        }
    }
}

}  // namespace
