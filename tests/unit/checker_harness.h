#pragma once
// Whole runs of the checker on the in-memory platform, and the report bytes a run must write.

#include <string>

#include "frontends/legacy.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace checker_harness {

// The report's messages, written out here rather than taken from the checker ("\x84" is the
// letter a-umlaut of the DOS code page).
namespace text {
const std::string JuryOpen = "Viga sisendfaili avamisel";
const std::string JuryRead = "Viga sisendfaili lugemisel";
const std::string AnswerOpen = "Viga v\x84ljundfaili avamisel";
const std::string AnswerRead = "Viga v\x84ljundfaili lugemisel";
const std::string WrongAnswerPrefix = "Vale vastus ";
const std::string WrongMargin = "Vale h\x84\x84lte vahe";
const std::string InvalidValue = "Lubamatu valijameeste arv";
const std::string WrongSum = "Vale h\x84\x84lte summa";
const std::string Accepted = "OK";
}  // namespace text

inline std::string verdictReport(int score, const std::string& message) {
    return "200\r\nScore: " + std::to_string(score) + "\r\nError: " + message + "\r\n";
}

inline std::string failureReport(const std::string& message) {
    return "400\r\nError: " + message + "\r\n";
}

// Forgets every file, fault and output of an earlier run.
inline void freshMachine() {
    memory_platform::reset();
    IoStatus = 0;
}

struct RunResult {
    int exitCode;
    std::string output;
    int writes;
};

// Runs the checker on the files set up since freshMachine.
inline RunResult judge() {
    RunResult run;
    run.exitCode = memory_platform::runUntilExit(&runChecker);
    run.output = memory_platform::output();
    run.writes = memory_platform::writeCount();
    IoStatus = 0;
    return run;
}

}  // namespace checker_harness
