#include "jury/tool_common.h"

#include "checker/large_buffer.h"
#include "platform/platform.h"

namespace {

void appendLineEnd(Utf8Text& text, bool crlf) { appendText(text, crlf ? "\r\n" : "\n"); }

// The first failure of each stream of the tool, 0 while none; zero-initialised, so nothing runs
// before main. The tools have one thread.
struct StreamFailures {
    std::uint16_t output;
    std::uint16_t error;
    bool outputFirst;  // standard output failed before standard error did
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the run's one record.
StreamFailures failures;

// What one run of a tool owns.
struct AnswerRun {
    Judging run;
    Utf8Text text;
};

AnswerRun& answerRun() {
    static AnswerRun state;
    return state;
}

// Reads the jury file `file` (standard input when null; by name, a regular file only) as the
// checker reads it, and sets answerRun().text to the answer of `writeAnswer`. On a jury file the
// checker rejects, writes its reason on standard error and returns false.
bool answerJuryFile(const char* file, AnswerWriter writeAnswer, bool crlf) {
    Judging& toolRun = answerRun().run;
    Utf8Text& toolText = answerRun().text;
    clearText(toolText);
    useLargeBuffer(toolRun);
    toolRun.regularFilesOnly = true;
    if (!loadJury(toolRun, file)) {
        writeFileName(toolText, file, writeToolError);
        appendText(toolText, ": ");
        appendFacts(toolText, toolRun.outcome);
        appendText(toolText, "\n");
        writeToolError(toolText);
        return false;
    }
    writeAnswer(toolText, toolRun.analysis, crlf);
    return true;
}

// A line on standard error naming `name`: "NAME: " and `what`.
void refuseName(const char* name, const char* what) {
    Utf8Text& text = answerRun().text;
    writeFileName(text, name, writeToolError);
    appendText(text, ": ");
    appendText(text, what);
    appendText(text, "\n");
    writeToolError(text);
    clearText(text);
}

// One pair of --pairs: the answer to `jury` written to `answer`; the pair's exit code.
int answerPair(const char* jury, const char* answer, AnswerWriter writeAnswer, bool crlf) {
    if (namesStandardInput(jury)) {
        refuseName(jury, StandardInputNamed);
        return 2;
    }
    if (!answerJuryFile(jury, writeAnswer, crlf)) return 1;
    Utf8Text& text = answerRun().text;
    const std::uint16_t code = writeRegularFile(answer, text);
    if (code == 0) return 0;
    writeFileName(text, answer, writeToolError);
    appendText(text, ": ");
    appendWriteFailure(text, "the answer file", code);
    writeToolError(text);
    clearText(text);
    return 2;
}

}  // namespace

void writeToolOutput(const Utf8Text& text) {
    if (failures.output == 0) noteToolOutput(writeOutput(text));
}

void writeToolError(const Utf8Text& text) {
    if (failures.error == 0) failures.error = writeError(text);
}

int toolExitCode(const char* program, int code) {
    if (failures.output == 0 && failures.error == 0) return code;
    static Utf8Text line;
    clearText(line);
    appendText(line, program);
    appendText(line, ": ");
    const bool output = failures.output != 0 && (failures.outputFirst || failures.error == 0);
    appendWriteFailure(line, output ? "standard output" : "standard error",
                       output ? failures.output : failures.error);
    static_cast<void>(writeError(line));
    return 2;
}

void noteToolOutput(std::uint16_t status) {
    if (failures.output != 0) return;
    failures.output = status;
    if (failures.output != 0 && failures.error == 0) failures.outputFirst = true;
}

void appendJahAnswer(Utf8Text& text, Int16 margin, bool crlf) {
    appendText(text, "JAH");
    appendLineEnd(text, crlf);
    appendDecimal(text, margin);
    appendLineEnd(text, crlf);
}

void appendEiAnswer(Utf8Text& text, const BlockGroup& group, bool crlf) {
    appendText(text, "EI");
    appendLineEnd(text, crlf);
    for (std::int32_t i = 0; i < group.count; ++i) {
        if (i > 0) appendText(text, " ");
        appendDecimal(text, group.values[i]);
    }
    appendLineEnd(text, crlf);
}

bool namesStandardInput(const char* name) { return sameText(name, "/dev/stdin"); }

void appendFileName(Utf8Text& text, const char* name) {
    if (name == nullptr) {
        appendText(text, "standard input");
        return;
    }
    std::int32_t length = 0;
    while (name[length] != '\0') ++length;
    for (std::int32_t at = 0; at < length; at += EscapedByteLimit) {
        const std::int32_t piece = length - at < EscapedByteLimit ? length - at : EscapedByteLimit;
        appendEscaped(text, name + at, piece);
    }
}

void writeFileName(Utf8Text& text, const char* name, TextWriter write) {
    clearText(text);
    if (name == nullptr) {
        appendFileName(text, nullptr);
    } else {
        // A part of EscapedByteLimit bytes takes at most four bytes each ("\xNN").
        constexpr std::int32_t LongestPart = 4 * EscapedByteLimit;
        std::int32_t length = 0;
        while (name[length] != '\0') ++length;
        for (std::int32_t at = 0; at < length; at += EscapedByteLimit) {
            if (text.length > Utf8TextCapacity - LongestPart) {
                write(text);
                clearText(text);
            }
            const std::int32_t piece =
                length - at < EscapedByteLimit ? length - at : EscapedByteLimit;
            appendEscaped(text, name + at, piece);
        }
    }
    if (text.length > 0) write(text);
    clearText(text);
}

bool parseAnswerToolForm(int argc, const char* const* argv, AnswerToolArguments& out) {
    out = AnswerToolArguments{false, false, argc, 0, argc};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (i < out.optionsEnd && sameText(arg, "--")) {
            out.optionsEnd = i;
        } else if (i < out.optionsEnd && sameText(arg, "--crlf")) {
            out.crlf = true;
        } else if (i < out.optionsEnd && sameText(arg, "--pairs")) {
            out.pairs = true;
        } else if (i < out.optionsEnd && arg[0] == '-') {
            return false;
        } else {
            if (out.nameCount == 0) out.first = i;
            ++out.nameCount;
        }
    }
    if (out.pairs) return out.nameCount > 0 && out.nameCount % 2 == 0;
    return out.nameCount <= 1;
}

int nextName(const AnswerToolArguments& arguments, int argc, const char* const* argv, int at) {
    while (at < argc &&
           (at == arguments.optionsEnd || (at < arguments.optionsEnd && argv[at][0] == '-'))) {
        ++at;
    }
    return at;
}

int runAnswerTool(int argc, const char* const* argv, const char* usage, AnswerWriter writeAnswer) {
    AnswerToolArguments arguments{};
    if (!parseAnswerToolForm(argc, argv, arguments)) return writeUsage(usage, 2);
    if (arguments.pairs) {
        int code = 0;
        for (int at = nextName(arguments, argc, argv, arguments.first); at < argc;) {
            const int answerAt = nextName(arguments, argc, argv, at + 1);
            const int pairCode = answerPair(argv[at], argv[answerAt], writeAnswer, arguments.crlf);
            if (pairCode > code) code = pairCode;
            at = nextName(arguments, argc, argv, answerAt + 1);
        }
        return code;
    }
    const char* file = arguments.nameCount == 1 ? argv[arguments.first] : nullptr;
    if (file != nullptr && namesStandardInput(file)) {
        refuseName(file, StandardInputNamed);
        return 2;
    }
    if (!answerJuryFile(file, writeAnswer, arguments.crlf)) return 1;
    writeToolOutput(answerRun().text);
    return 0;
}

int runTaskProgram(const char* juryPath, const char* answerPath, AnswerWriter writeAnswer) {
    if (!answerJuryFile(juryPath, writeAnswer, false)) return 1;
    Utf8Text& text = answerRun().text;
    const std::uint16_t code = writeFile(answerPath, text);
    if (code == 0) return 0;
    clearText(text);
    appendWriteFailure(text, answerPath, code);
    writeError(text);
    return 1;
}
