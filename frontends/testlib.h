#pragma once
// checker-testlib's channels, for judges that run testlib-protocol checkers; the testlib text and
// line, which checker-ejudge writes too.
//
// Exit 0 accepted, 1 wrong answer, 2 presentation error (the answer file cannot be opened),
// 3 failure. Standard error gets one line: "ok OK", "wrong answer <message>: <facts>",
// "wrong output format <message>" or "FAIL <message>: <facts>". The result file, when named, gets
// the text after those words; with -appes that text in an XML document:
//   <?xml version="1.0" encoding="windows-1251"?><result outcome = "wrong-answer">TEXT</result>
// and a LF, as testlib writes it, whose TEXT has '<', '>', '&' and '"' escaped and every
// character outside printable ASCII written as a character reference. A result file that cannot
// be written is a failure.

#include "checker/outcome.h"
#include "frontends/channels.h"
#include "frontends/verdict.h"

namespace frontend {

// The exit code of `verdict`; a usage error is a failure.
int testlibExitCode(Verdict verdict);

// The testlib text after the verdict words: "OK" when accepted, the message for a presentation
// error, and "<message>: <facts>" for a wrong answer or a failure.
void appendTestlibText(Utf8Text& text, const Outcome& outcome);

// The testlib line: the verdict words of `outcome`, `testlibText` (from appendTestlibText) and LF.
void appendTestlibLine(Utf8Text& line, const Outcome& outcome,
                       const Utf8Text& testlibText);

// The channels of `outcome`, whose testlib text is `testlibText`; the result file `resultPath`
// (null: none) plain, or as the XML document when `appes`.
void renderTestlib(const Outcome& outcome, const Utf8Text& testlibText,
                   const char* resultPath, bool appes, Channels& channels);

// The result file could not be written: standard error says so, in place of a verdict's line or
// after a failure's (which came first and stays), and the run fails.
void renderTestlibFileFailure(Channels& channels, const FileChannel& file, std::uint16_t code);

}  // namespace frontend
