#include "frontends/explain.h"

#include "checker/legacy_message.h"
#include "checker/solution.h"
#include "text/outcome_text.h"

namespace frontend {

void renderExplanation(const Judging& run, Channels& channels) {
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
        const Group group = correctGroup(run.analysis);
        appendText(text, ", for example: ");
        if (group.count == 0) appendText(text, "an empty line 2");
        for (std::int32_t i = 0; i < group.count; ++i) {
            if (i > 0) appendText(text, " ");
            appendDecimal(text, group.values[i]);
        }
    }
    appendText(text, "\n");
    appendAnswerSummary(text, outcome);
    appendText(text, "\n");
    appendFacts(text, outcome);
    appendText(text, "\n");
}

}  // namespace frontend
