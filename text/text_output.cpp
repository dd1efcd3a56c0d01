#include "text/text_output.h"

#include "platform/platform.h"

std::uint16_t writeOutput(const Utf8Text& text) {
    return platform::writeStandardOutput(text.bytes, text.length);
}

std::uint16_t writeError(const Utf8Text& text) {
    return platform::writeStandardError(text.bytes, text.length);
}

std::uint16_t writeFile(const char* path, const Utf8Text& text) {
    return platform::writeWholeFile(path, text.bytes, text.length);
}

std::uint16_t writeRegularFile(const char* path, const Utf8Text& text) {
    return platform::writeRegularFile(path, text.bytes, text.length);
}

void appendWriteFailure(Utf8Text& text, const char* what, std::uint16_t code) {
    appendText(text, "cannot write ");
    appendText(text, what);
    appendText(text, ": ");
    appendSystemError(text, code, platform::systemErrorText(code));
    appendText(text, "\n");
}

int writeUsage(const char* usage, int exitCode) {
    std::int32_t length = 0;
    while (usage[length] != '\0') ++length;
    platform::writeStandardError(usage, length);
    return exitCode;
}
