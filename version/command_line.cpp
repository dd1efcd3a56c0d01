#include "version/command_line.h"

#include "checker_version.h"
#include "text/text_output.h"
#include "text/utf8_text.h"

bool answerHelpOrVersion(int argc, const char* const* argv, const char* name, const char* help,
                         std::uint16_t* writeStatus) {
    if (argc != 2) return false;
    // Static storage, as every executable keeps its texts.
    static Utf8Text text;
    clearText(text);
    if (sameText(argv[1], "--help")) {
        appendText(text, help);
    } else if (sameText(argv[1], "--version")) {
        appendText(text, name);
        appendText(text, " " CHECKER_VERSION " (" CHECKER_COMMIT ")\n");
    } else {
        return false;
    }
    const std::uint16_t status = writeOutput(text);
    if (writeStatus != nullptr) *writeStatus = status;
    return true;
}
