#include "frontends/explain.h"

#include "checker/legacy_message.h"
#include "checker/solution.h"
#include "text/as_read_text.h"
#include "platform/platform.h"
#include "text/outcome_text.h"

namespace frontend {

namespace {

// "how the jury file was read:" and a line per irregularity but the line ends; nothing when
// there is none.
void appendJuryReading(Utf8Text& text, const AsReadScan& scan) {
    AsReadIrregularity order[AsReadIrregularityCount];
    const std::int32_t count = notesInOrder(scan, order);
    bool any = false;
    for (std::int32_t i = 0; i < count; ++i) {
        // Skipped before the heading is written, so a file with line-end notes alone gets no
        // section.
        if (order[i] == AsReadIrregularity::LineEnd) continue;
        if (!any) appendText(text, "\nhow the jury file was read:\n");
        any = true;
        const FilePlace& place = noteOf(scan, order[i]).first;
        appendDecimal(text, place.line);
        appendText(text, ":");
        appendDecimal(text, place.column);
        appendText(text, " (byte ");
        appendDecimal(text, place.offset);
        appendText(text, "): ");
        appendAsReadWarning(text, scan, order[i]);
        appendText(text, "\n");
    }
}

// The values of `group`, separated by spaces, on the line `text` ends with and on as many more
// as they need, none longer than GroupLineWidth bytes, each further one starting with a value (no
// line of a front end starts or ends with a blank); "an empty line 2" for an empty group.
constexpr std::int32_t GroupLineWidth = 100;
void appendGroup(Utf8Text& text, const BlockGroup& group) {
    if (group.count == 0) appendText(text, "an empty line 2");
    std::int32_t lineStart = text.length;
    while (lineStart > 0 && text.bytes[lineStart - 1] != '\n') --lineStart;
    for (std::int32_t i = 0; i < group.count; ++i) {
        const Int16 value = group.values[i];
        const std::int32_t digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
        if (i > 0 && text.length - lineStart + 1 + digits > GroupLineWidth) {
            appendText(text, "\n");
            lineStart = text.length;
        } else if (i > 0) {
            appendText(text, " ");
        }
        appendDecimal(text, value);
    }
}

}  // namespace

void renderExplanation(const Judging& run, const AsReadScan* juryScan, Channels& channels) {
    clearChannels(channels);
    Utf8Text& text = channels.output;
    const Outcome& outcome = run.outcome;
    if (isCheckerFailure(outcome.kind)) {
        appendText(text, "400\n");
    } else {
        appendText(text, "200\nScore: ");
        appendDecimal(text, legacyScore(outcome.kind));
        appendText(text, "\n");
    }
    appendText(text, "Error: ");
    appendMessage(text, outcome);
    appendText(text, "\n\n");
    appendExpectedAnswer(text, outcome.expected);
    if (outcome.expected.known && !outcome.expected.evenSplitImpossible) {
        appendText(text, ", for example: ");
        appendGroup(text, correctGroup(run.analysis));
    }
    appendText(text, "\n");
    appendAnswerSummary(text, outcome);
    appendText(text, "\n");
    appendFacts(text, outcome);
    appendText(text, "\n");
    if (juryScan != nullptr) appendJuryReading(text, *juryScan);
}

void appendUnscannedJury(Channels& channels, std::uint16_t code) {
    Utf8Text& text = channels.output;
    appendText(text, "\nhow the jury file was read: not shown, the file is longer than the ");
    appendDecimal(text, JuryCopyCapacity);
    appendText(text, " bytes kept of it and cannot be read again: ");
    appendSystemError(text, code, platform::systemErrorText(code));
    appendText(text, "\n");
}

}  // namespace frontend
