#include "frontends/feedback.h"

#include "checker/jury_analysis.h"
#include "platform/platform.h"
#include "textio/text_reader.h"

namespace {

// Contestant bytes shown before the cut.
constexpr std::int32_t EscapedLimit = 100;

// U+FFFD, written for a byte that is not UTF-8 and, as a reference, for a character XML refuses.
constexpr char ReplacementCharacter[] = "\xEF\xBF\xBD";
constexpr std::uint32_t ReplacementCodePoint = 0xFFFD;

// Appends `count` bytes as one piece: all of them, or none and the text is full from then on.
void appendPiece(FeedbackText& text, const char* bytes, std::int32_t count) {
    if (text.full || text.length < 0 || text.length > FeedbackCapacity) {
        text.full = true;
        return;
    }
    if (count > FeedbackCapacity - text.length) {
        text.full = true;
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) text.bytes[text.length + i] = bytes[i];
    text.length += count;
}

// Writes `magnitude` in decimal so that it ends just before `end`; returns its first digit.
char* writeDecimal(char* end, std::uint64_t magnitude) {
    char* first = end;
    do {
        *--first = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    return first;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The length of the well-formed UTF-8 sequence that starts `bytes` (`count` of them readable),
// with its code point in `codePoint`; 0 when none starts there (a stray or overlong byte, a
// surrogate, a code point above U+10FFFF, a sequence cut short).
std::int32_t decodeUtf8(const unsigned char* bytes, std::int32_t count, std::uint32_t& codePoint) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80u) {
        codePoint = lead;
        return 1;
    }
    std::int32_t length = 0;
    unsigned char low = 0x80u;   // the range of the second byte
    unsigned char high = 0xBFu;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        length = 2;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        length = 3;
        if (lead == 0xE0u) low = 0xA0u;   // overlong
        if (lead == 0xEDu) high = 0x9Fu;  // surrogates
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        length = 4;
        if (lead == 0xF0u) low = 0x90u;   // overlong
        if (lead == 0xF4u) high = 0x8Fu;  // above U+10FFFF
    } else {
        return 0;
    }
    if (count < length || bytes[1] < low || bytes[1] > high) return 0;
    std::uint32_t value = lead & (0x7Fu >> length);
    for (std::int32_t i = 1; i < length; ++i) {
        if (!isContinuation(bytes[i])) return 0;
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    codePoint = value;
    return length;
}

// A legacy message in UTF-8: every "\x84" becomes U+00E4, every other byte is ASCII.
void appendLegacyText(FeedbackText& text, const char* literal) {
    for (const char* at = literal; *at != '\0'; ++at) {
        if (*at == '\x84') {
            appendPiece(text, "\xC3\xA4", 2);
        } else {
            appendPiece(text, at, 1);
        }
    }
}

void appendEscapedString(FeedbackText& text, const BoundedString& bytes) {
    appendEscaped(text, bytes.bytes, bytes.length);
}

void appendQuoted(FeedbackText& text, const BoundedString& bytes) {
    appendPiece(text, "\"", 1);
    appendEscapedString(text, bytes);
    appendPiece(text, "\"", 1);
}

// "1 block" or "7 blocks": `count` and the noun, plural unless the count is 1.
void appendCount(FeedbackText& text, std::int64_t count, const char* noun) {
    appendDecimal(text, count);
    appendText(text, " ");
    appendText(text, noun);
    if (count != 1) appendText(text, "s");
}

const char* fileName(FileRole file) {
    return file == FileRole::Jury ? "the jury file" : "the answer file";
}

// "cannot <verb> the answer file: error 5 (Input/output error)", or "...: it is not open".
void appendFileFault(FeedbackText& text, const char* verb, const FaultFacts& fault) {
    appendText(text, "cannot ");
    appendText(text, verb);
    appendText(text, " ");
    appendText(text, fileName(fault.file));
    appendText(text, ": ");
    if (fault.status == StatusNotOpen) {
        appendText(text, "it is not open");
    } else {
        appendSystemError(text, fault.status, platform::systemErrorText(fault.status));
    }
}

// " while reading ..." for the phase of a failed read, nothing when the phase is not known.
void appendPhase(FeedbackText& text, const Outcome& outcome) {
    switch (outcome.fault.phase) {
    case ReadPhase::None:
        return;
    case ReadPhase::JuryCount:
        appendText(text, " while reading the number of blocks");
        return;
    case ReadPhase::JuryValue:
        appendText(text, " while reading the ");
        appendOrdinal(text, outcome.fault.position);
        appendText(text, " block value");
        return;
    case ReadPhase::AnswerWord:
        appendText(text, " while reading line 1");
        return;
    case ReadPhase::AnswerMargin:
        appendText(text, " while reading the difference after JAH");
        return;
    case ReadPhase::AnswerValue:
        appendText(text, " while reading the ");
        appendOrdinal(text, outcome.fault.position);
        appendText(text, " value on line 2");
        return;
    case ReadPhase::AnswerLineEnd:
        appendText(text, " while reading the end of line 2");
        return;
    }
}

// A failed read: the token that does not parse, the reader's own status, or the system error.
void appendReadFault(FeedbackText& text, const Outcome& outcome) {
    const FaultFacts& fault = outcome.fault;
    if (fault.badNumber || fault.status == StatusBadNumber) {
        if (fault.file == FileRole::Jury) appendText(text, "jury file: ");
        appendText(text, "the number at byte ");
        appendDecimal(text, fault.tokenOffset);
        appendText(text, " does not parse: ");
        appendQuoted(text, fault.token);
        return;
    }
    appendFileFault(text, "read", fault);
    appendPhase(text, outcome);
}

void appendWordFacts(FeedbackText& text, const Outcome& outcome) {
    const WordFacts& word = outcome.word;
    appendText(text, "line 1 is ");
    appendQuoted(text, word.line);
    appendText(text, " (");
    appendCount(text, word.line.length, "byte");
    if (word.line.length == BoundedStringCapacity) appendText(text, " or more");
    appendText(text, "), expected \"");
    if (word.expected != nullptr) {
        appendText(text, word.expected);
    } else {
        appendText(text, outcome.expected.evenSplitImpossible ? "JAH" : "EI");
    }
    appendText(text, "\"");
}

void appendValueFacts(FeedbackText& text, const ValueFacts& value) {
    appendText(text, "value ");
    appendDecimal(text, value.value);
    appendText(text, " (");
    appendOrdinal(text, value.position);
    appendText(text, " on line 2, byte ");
    appendDecimal(text, value.offset);
    appendText(text, ") is ");
    if (value.outOfRange) {
        appendText(text, "outside 0..");
        appendDecimal(text, ValueLimit);
        return;
    }
    appendText(text, "not an available block: the jury file has ");
    if (value.juryBlocks <= 0) {
        appendText(text, "no block of ");
        appendDecimal(text, value.value);
        return;
    }
    appendCount(text, value.juryBlocks, "block");
    appendText(text, " of ");
    appendDecimal(text, value.value);
    appendText(text, value.juryBlocks == 1 ? ", already used" : ", all already used");
}

void appendSumFacts(FeedbackText& text, const SumFacts& sum) {
    if (sum.valueCount == 0) {
        appendText(text, "line 2 holds no values");
    } else {
        appendText(text, "the values add up to ");
        appendDecimal(text, sum.reached);
    }
    appendText(text, ", half the total is ");
    appendDecimal(text, sum.half);
}

void appendJuryFacts(FeedbackText& text, const JuryFacts& jury) {
    appendText(text, "jury file: value ");
    appendDecimal(text, jury.value);
    appendText(text, " (");
    appendOrdinal(text, jury.position);
    appendText(text, ") ");
    if (jury.value > ValueLimit) {
        appendText(text, "is above ");
        appendDecimal(text, ValueLimit);
    } else if (jury.value < 0) {
        appendText(text, "is below 0");
    } else {
        appendText(text, "lifts the total ");
        appendDecimal(text, jury.total);
        appendText(text, " above ");
        appendDecimal(text, ValueLimit);
    }
}

void appendContradiction(FeedbackText& text, const Outcome& outcome) {
    const std::int32_t total = outcome.expected.electorTotal;
    appendText(text, "internal contradiction: the reachable totals ");
    appendDecimal(text, outcome.lowerSum);
    appendText(text, " and ");
    appendDecimal(text, outcome.upperSum);
    appendText(text, " nearest to half of ");
    appendDecimal(text, total);
    if (outcome.lowerSum + outcome.upperSum != total) {
        appendText(text, " do not add up to ");
        appendDecimal(text, total);
    } else {
        appendText(text, " leave no difference");
    }
}

// "JAH" or "EI", the word line 1 of an answer read past it holds.
const char* expectedWord(const Outcome& outcome) {
    return outcome.expected.evenSplitImpossible ? "JAH" : "EI";
}

// What a correct answer says: "JAH, then the difference 3" or "EI, then 2 values adding up to 6".
void appendJudgedAnswer(FeedbackText& text, const Outcome& outcome) {
    if (outcome.expected.evenSplitImpossible) {
        appendText(text, "JAH, then the difference ");
        appendDecimal(text, outcome.margin.claimed);
        return;
    }
    appendText(text, "EI, then ");
    if (outcome.sum.valueCount == 0) {
        appendText(text, "no values");
        return;
    }
    if (outcome.sum.valueCount == 1) {
        appendText(text, "the single value ");
    } else {
        appendCount(text, outcome.sum.valueCount, "value");
        appendText(text, " adding up to ");
    }
    appendDecimal(text, outcome.sum.reached);
}

void appendUnreadableAnswer(FeedbackText& text, const Outcome& outcome) {
    switch (outcome.fault.phase) {
    case ReadPhase::AnswerMargin:
        appendText(text, "the answer file says: JAH, then a difference that cannot be read");
        return;
    case ReadPhase::AnswerValue:
        appendText(text, "the answer file says: EI, then line 2 cannot be read at its ");
        appendOrdinal(text, outcome.fault.position);
        appendText(text, " value");
        return;
    case ReadPhase::AnswerLineEnd:
        appendText(text, "the answer file says: EI, then the end of line 2 cannot be read");
        return;
    case ReadPhase::AnswerWord:
        appendText(text, "line 1 of the answer file cannot be read");
        return;
    case ReadPhase::None:
    case ReadPhase::JuryCount:
    case ReadPhase::JuryValue:
        break;
    }
    appendText(text, "the answer file cannot be read");
}

}  // namespace

void clearText(FeedbackText& text) {
    text.length = 0;
    text.full = false;
}

void appendText(FeedbackText& text, const char* literal) {
    std::int32_t count = 0;
    while (literal[count] != '\0') ++count;
    appendText(text, literal, count);
}

void appendText(FeedbackText& text, const char* bytes, std::int32_t count) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    std::int32_t done = 0;
    while (done < count) {
        std::uint32_t codePoint = 0;
        const std::int32_t length = decodeUtf8(at + done, count - done, codePoint);
        if (length == 0) {
            appendPiece(text, ReplacementCharacter, 3);
            ++done;
        } else {
            appendPiece(text, bytes + done, length);
            done += length;
        }
    }
}

void appendDecimal(FeedbackText& text, std::int64_t value) {
    char digits[21];  // a sign and 20 digits
    char* const end = digits + sizeof digits;
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const std::uint64_t magnitude = value < 0 ? 0u - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    char* first = writeDecimal(end, magnitude);
    if (value < 0) *--first = '-';
    appendPiece(text, first, static_cast<std::int32_t>(end - first));
}

void appendOrdinal(FeedbackText& text, std::int64_t value) {
    appendDecimal(text, value);
    const std::int64_t lastTwo = (value < 0 ? -(value % 100) : value % 100);
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (lastTwo % 10 == 1) suffix = "st";
        if (lastTwo % 10 == 2) suffix = "nd";
        if (lastTwo % 10 == 3) suffix = "rd";
    }
    appendPiece(text, suffix, 2);
}

void appendEscaped(FeedbackText& text, const char* bytes, std::int32_t count) {
    constexpr char Hex[] = "0123456789abcdef";
    const std::int32_t shown = count < EscapedLimit ? count : EscapedLimit;
    for (std::int32_t i = 0; i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\\') {
            appendPiece(text, "\\\\", 2);
        } else if (byte >= 0x20u && byte <= 0x7Eu) {
            appendPiece(text, bytes + i, 1);
        } else {
            const char escape[] = {'\\', 'x', Hex[byte >> 4], Hex[byte & 0x0Fu]};
            appendPiece(text, escape, 4);
        }
    }
    if (count > EscapedLimit) appendPiece(text, "...", 3);
}

void appendSystemError(FeedbackText& text, std::uint16_t code, const char* systemText) {
    appendText(text, "error ");
    appendDecimal(text, code);
    if (systemText == nullptr) return;
    std::int32_t length = 0;
    while (length <= EscapedLimit && systemText[length] != '\0') ++length;
    appendText(text, " (");
    appendEscaped(text, systemText, length);
    appendText(text, ")");
}

void appendMessage(FeedbackText& text, const Outcome& outcome) {
    const char* legacy = nullptr;
    switch (outcome.kind) {
    case OutcomeKind::Accepted: legacy = message::Accepted; break;
    case OutcomeKind::WrongAnswerWord:
        appendLegacyText(text, message::WrongAnswerPrefix);
        appendEscapedString(text, outcome.word.line);
        return;
    case OutcomeKind::WrongMargin: legacy = message::WrongMargin; break;
    case OutcomeKind::InvalidValue: legacy = message::InvalidValue; break;
    case OutcomeKind::WrongSum: legacy = message::WrongSum; break;
    case OutcomeKind::AnswerReadFault: legacy = message::AnswerRead; break;
    case OutcomeKind::JuryOpenFailed: legacy = message::JuryOpen; break;
    case OutcomeKind::JuryReadFault:
    case OutcomeKind::JuryOutOfRange: legacy = message::JuryRead; break;
    case OutcomeKind::JuryCloseFailed: legacy = message::JuryClose; break;
    case OutcomeKind::AnswerOpenFailed: legacy = message::AnswerOpen; break;
    case OutcomeKind::AnswerCloseFailed: legacy = message::AnswerClose; break;
    case OutcomeKind::InternalContradiction: legacy = message::InternalContradiction; break;
    case OutcomeKind::PathTooLong:
        legacy = outcome.fault.file == FileRole::Jury ? message::JuryOpen : message::AnswerOpen;
        break;
    }
    // A kind outside the list (a damaged outcome) gets the checker's own failure message.
    appendLegacyText(text, legacy != nullptr ? legacy : message::InternalContradiction);
}

void appendFacts(FeedbackText& text, const Outcome& outcome) {
    switch (outcome.kind) {
    case OutcomeKind::Accepted:
        appendText(text, "OK");
        return;
    case OutcomeKind::WrongAnswerWord:
        appendWordFacts(text, outcome);
        return;
    case OutcomeKind::WrongMargin:
        appendText(text, "wrong margin: the answer says ");
        appendDecimal(text, outcome.margin.claimed);
        appendText(text, ", the smallest possible difference is ");
        appendDecimal(text, outcome.margin.expected);
        return;
    case OutcomeKind::InvalidValue:
        appendValueFacts(text, outcome.value);
        return;
    case OutcomeKind::WrongSum:
        appendSumFacts(text, outcome.sum);
        return;
    case OutcomeKind::AnswerReadFault:
    case OutcomeKind::JuryReadFault:
        appendReadFault(text, outcome);
        return;
    case OutcomeKind::JuryOpenFailed:
    case OutcomeKind::AnswerOpenFailed:
        appendFileFault(text, "open", outcome.fault);
        return;
    case OutcomeKind::JuryOutOfRange:
        appendJuryFacts(text, outcome.jury);
        return;
    case OutcomeKind::JuryCloseFailed:
    case OutcomeKind::AnswerCloseFailed:
        appendFileFault(text, "close", outcome.fault);
        return;
    case OutcomeKind::InternalContradiction:
        appendContradiction(text, outcome);
        return;
    case OutcomeKind::PathTooLong:
        appendText(text, "the path of ");
        appendText(text, fileName(outcome.fault.file));
        appendText(text, " is longer than ");
        appendDecimal(text, BoundedStringCapacity);
        appendText(text, " bytes");
        return;
    }
    appendText(text, "the outcome is damaged: unknown kind ");
    appendDecimal(text, static_cast<std::int64_t>(outcome.kind));
}

void appendExpectedAnswer(FeedbackText& text, const ExpectedAnswer& expected) {
    if (!expected.known) {
        appendText(text, "the expected answer is not known: the jury file was not analysed");
        return;
    }
    if (expected.evenSplitImpossible) {
        appendText(text, "the expected answer: JAH, the smallest possible difference is ");
        appendDecimal(text, expected.expectedMargin);
    } else {
        appendText(text, "the expected answer: EI, one group must reach ");
        appendDecimal(text, expected.electorTotal / 2);
    }
}

void appendAnswerSummary(FeedbackText& text, const Outcome& outcome) {
    switch (outcome.kind) {
    case OutcomeKind::Accepted:
    case OutcomeKind::WrongMargin:
    case OutcomeKind::WrongSum:
    case OutcomeKind::AnswerCloseFailed:
        appendText(text, "the answer file says: ");
        appendJudgedAnswer(text, outcome);
        return;
    case OutcomeKind::WrongAnswerWord:
        appendText(text, "the answer file says: ");
        appendQuoted(text, outcome.word.line);
        appendText(text, " on line 1");
        return;
    case OutcomeKind::InvalidValue:
        appendText(text, "the answer file says: ");
        appendText(text, expectedWord(outcome));
        appendText(text, ", then ");
        appendDecimal(text, outcome.value.value);
        appendText(text, " as its ");
        appendOrdinal(text, outcome.value.position);
        appendText(text, " value on line 2");
        return;
    case OutcomeKind::AnswerReadFault:
        appendUnreadableAnswer(text, outcome);
        return;
    case OutcomeKind::AnswerOpenFailed:
        appendText(text, "the answer file cannot be opened");
        return;
    case OutcomeKind::PathTooLong:
        if (outcome.fault.file == FileRole::Answer) {
            appendText(text, "the answer file was not opened: its path is too long");
            return;
        }
        break;
    case OutcomeKind::JuryOpenFailed:
    case OutcomeKind::JuryReadFault:
    case OutcomeKind::JuryOutOfRange:
    case OutcomeKind::JuryCloseFailed:
    case OutcomeKind::InternalContradiction:
        break;
    }
    appendText(text, "the answer file was not read: the jury file failed first");
}

void appendXmlEscaped(FeedbackText& text, const FeedbackText& source) {
    const auto* at = reinterpret_cast<const unsigned char*>(source.bytes);
    const std::int32_t count = source.length;
    std::int32_t done = 0;
    while (done < count) {
        std::uint32_t codePoint = ReplacementCodePoint;
        const std::int32_t length = decodeUtf8(at + done, count - done, codePoint);
        done += length == 0 ? 1 : length;
        if (length == 0) codePoint = ReplacementCodePoint;
        switch (codePoint) {
        case '<': appendPiece(text, "&lt;", 4); continue;
        case '>': appendPiece(text, "&gt;", 4); continue;
        case '&': appendPiece(text, "&amp;", 5); continue;
        case '"': appendPiece(text, "&quot;", 6); continue;
        default: break;
        }
        if (codePoint >= 0x20u && codePoint <= 0x7Eu) {
            const char byte = static_cast<char>(codePoint);
            appendPiece(text, &byte, 1);
            continue;
        }
        // The characters XML allows: tab, LF, CR, and the rest of Unicode but the C0 controls,
        // the surrogates (never decoded) and U+FFFE, U+FFFF.
        const bool allowed = codePoint == 0x09u || codePoint == 0x0Au || codePoint == 0x0Du ||
                             (codePoint >= 0x20u && codePoint != 0xFFFEu && codePoint != 0xFFFFu);
        if (!allowed) codePoint = ReplacementCodePoint;
        char reference[10];  // "&#1114111;" at most
        char* const end = reference + sizeof reference;
        end[-1] = ';';
        char* first = writeDecimal(end - 1, codePoint);
        *--first = '#';
        *--first = '&';
        appendPiece(text, first, static_cast<std::int32_t>(end - first));
    }
}
