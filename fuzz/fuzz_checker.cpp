// The whole checker over an arbitrary pair of files, through the in-memory platform.
//
// Input: a 5-byte header, then the jury file, the separator "~|~", and the answer file (no
// separator: the whole rest is the jury file and the answer file is empty).
//   byte 0, 1   bytes per system read for the jury and the answer file (value % 32; 0: a buffer)
//   byte 2      fault: value % 8 = 4 a read of the jury file fails, 5 a read of the answer file,
//               6 the jury file does not open, 7 the answer file does not open, else none;
//               value & 8: every write to standard output fails
//   byte 3, 4   where the read fails: (byte3 + 256 * byte4) % (file size + 2)
//
// Every run must end with exit code 0 and exactly one report in the protocol, with a message of
// the catalogue. The answer is judged independently here (reference_reading.h and a plain subset
// sum over the values as read here): score 100 only for a correct answer; the message of the
// fault's phase for an injected open or read fault; and, when no fault was injected, 400 exactly
// for a broken jury file and otherwise the verdict and message worked out here.

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/legacy.h"
#include "fuzz/reference_reading.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

const char* const Separator = "~|~";
constexpr int Limit = 1000;

[[noreturn]] void fail(const char* what, const std::string& output) {
    std::fprintf(stderr, "%s\nreport: ", what);
    for (const char c : output) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            std::fputc(b, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", b);
        }
    }
    std::fputc('\n', stderr);
    std::abort();
}

// The report texts, written out here rather than taken from the product headers.
const char* const FailureMessages[] = {
    "Viga sisendfaili avamisel",           "Viga sisendfaili lugemisel",
    "Viga sisendfaili sulgemisel",         "Sisemine vastuolu testimisprogrammis",
    "Viga v\x84ljundfaili avamisel",       "Viga v\x84ljundfaili sulgemisel",
};
const char* const ZeroMessages[] = {
    "Viga v\x84ljundfaili lugemisel",
    "Vale h\x84\x84lte vahe",
    "Lubamatu valijameeste arv",
    "Vale h\x84\x84lte summa",
};
const std::string WrongWordPrefix = "Vale vastus ";

template <std::size_t N>
bool oneOf(const std::string& text, const char* const (&texts)[N]) {
    for (const char* t : texts) {
        if (text == t) return true;
    }
    return false;
}

// What the harness itself makes of the pair.
struct Judgement {
    bool juryBroken = false;  // a malformed number, a value outside 0..1000, or a total above 1000
    bool correct = false;
    std::string message;      // the verdict's message (when the jury file is sound)
};

Judgement judge(const std::string& jury, const std::string& answer) {
    Judgement j;
    reference::Cursor in{jury};
    const reference::Number n = in.number();
    in.skipLine();
    if (n.malformed) {
        j.juryBroken = true;
        return j;
    }
    const int blocks = reference::low16(n.value);
    std::vector<int> count(Limit + 1, 0);
    int total = 0;
    std::bitset<Limit + 1> reachable;
    reachable[0] = true;
    for (int i = 0; i < blocks; ++i) {
        const reference::Number v = in.number();
        const int value = reference::low16(v.value);
        if (v.malformed || value < 0 || value > Limit || total + value > Limit) {
            j.juryBroken = true;
            return j;
        }
        total += value;
        ++count[value];
        reachable |= reachable << static_cast<std::size_t>(value);
    }
    const bool evenSplit = total % 2 == 0 && reachable[static_cast<std::size_t>(total / 2)];

    reference::Cursor out{answer};
    const std::string firstLine = out.lineRest(255);
    out.skipLine();
    if (firstLine != (evenSplit ? "EI" : "JAH")) {
        j.message = (WrongWordPrefix + firstLine).substr(0, 255);
        return j;
    }
    if (evenSplit) {
        // Line 2 lists one half: a sub-multiset of the blocks with half the total.
        int sum = 0;
        while (!out.atLineEnd()) {
            const reference::Number v = out.number();
            const int value = reference::low16(v.value);
            if (v.malformed) {
                j.message = ZeroMessages[0];
                return j;
            }
            if (value < 0 || value > Limit || count[value] == 0) {
                j.message = ZeroMessages[2];
                return j;
            }
            --count[value];
            sum += value;
        }
        j.correct = sum == total / 2;
        j.message = j.correct ? "OK" : ZeroMessages[3];
    } else {
        // The smallest difference, over every total some selection of blocks reaches.
        int margin = total;
        for (int t = 0; t <= total; ++t) {
            if (reachable[static_cast<std::size_t>(t)]) {
                const int difference = total - 2 * t;
                const int size = difference < 0 ? -difference : difference;
                if (size < margin) margin = size;
            }
        }
        const reference::Number claimed = out.number();
        j.correct = !claimed.malformed && reference::low16(claimed.value) == margin;
        j.message = claimed.malformed ? ZeroMessages[0] : j.correct ? "OK" : ZeroMessages[1];
    }
    return j;
}

void runOnce() { runChecker(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::size_t split = rest.find(Separator);
    const std::string jury = split == std::string::npos ? rest : rest.substr(0, split);
    const std::string answer = split == std::string::npos ? std::string() : rest.substr(split + 3);
    const std::int32_t juryChunk = data[0] % 32;
    const std::int32_t answerChunk = data[1] % 32;
    const int faultKind = data[2] % 8;
    const bool writesFail = (data[2] & 8) != 0;
    const std::size_t faultPosition = data[3] + 256u * data[4];

    memory_platform::reset();
    IoStatus = 0;
    memory_platform::addFile("rk.sis", jury, juryChunk);
    memory_platform::addFile("rk.val", answer, answerChunk);
    switch (faultKind) {
        case 4: memory_platform::failReadAt("rk.sis", faultPosition % (jury.size() + 2), 5); break;
        case 5:
            memory_platform::failReadAt("rk.val", faultPosition % (answer.size() + 2), 5);
            break;
        case 6: memory_platform::failOpen("rk.sis", 2); break;
        case 7: memory_platform::failOpen("rk.val", 2); break;
        default: break;
    }
    memory_platform::failWrites(writesFail);

    const int code = memory_platform::runUntilExit(runOnce);
    const std::string& report = memory_platform::output();
    if (code != 0) fail("the run did not end with exit code 0", report);

    if (writesFail) {
        if (!report.empty()) fail("failed writes were captured", report);
        if (memory_platform::writeCount() < 2 || memory_platform::writeCount() > 4) {
            fail("a report is written in two or three lines", report);
        }
        return 0;
    }

    // One report: the status line, the score line of a verdict, the message line.
    std::string message;
    int score = -1;
    int lines = 0;
    if (report.rfind("400\r\nError: ", 0) == 0) {
        message = report.substr(12);
        lines = 2;
    } else if (report.rfind("200\r\nScore: 0\r\nError: ", 0) == 0) {
        score = 0;
        message = report.substr(22);
        lines = 3;
    } else if (report.rfind("200\r\nScore: 100\r\nError: ", 0) == 0) {
        score = 100;
        message = report.substr(24);
        lines = 3;
    } else {
        fail("no report line 1 and 2", report);
    }
    if (message.size() < 2 || message.compare(message.size() - 2, 2, "\r\n") != 0) {
        fail("the report does not end in CR LF", report);
    }
    message.resize(message.size() - 2);
    // Each line is written at its end; a message line longer than the 256-byte buffer once more.
    const int writes = lines + (message.size() + 9 > 256 ? 1 : 0);
    if (memory_platform::writeCount() != writes) fail("each line is one write", report);

    const bool wrongWord = message.rfind(WrongWordPrefix, 0) == 0;
    if (score == -1 && !oneOf(message, FailureMessages)) fail("not a failure message", report);
    if (score == 100 && message != "OK") fail("score 100 without OK", report);
    if (score == 0 && !oneOf(message, ZeroMessages) && !wrongWord) {
        fail("not a verdict message", report);
    }
    if (wrongWord && message.size() > 255) fail("the message is longer than 255 bytes", report);
    if (message.find('\r') != std::string::npos || message.find('\n') != std::string::npos) {
        fail("a line end inside the message", report);
    }

    const Judgement j = judge(jury, answer);
    // A fault never turns a wrong answer into a right one: a run that met it did not score 100.
    if (score == 100 && (j.juryBroken || !j.correct)) fail("score 100 for a wrong answer", report);
    const std::string juryRead = FailureMessages[1];
    switch (faultKind) {
        case 4:  // met while reading the jury file, or never met
            if (score == -1 && message != juryRead) fail("wrong jury read fault message", report);
            return 0;
        case 5:  // an answer read fault is the contestant's
            if (!j.juryBroken && score == -1) fail("an answer read fault gave status 400", report);
            if (score == -1 && message != juryRead) fail("wrong jury message", report);
            return 0;
        case 6:
            if (message != FailureMessages[0]) fail("the jury open fault not reported", report);
            return 0;
        case 7:
            if (message != (j.juryBroken ? juryRead : FailureMessages[4])) {
                fail("the answer open fault not reported after the jury file", report);
            }
            return 0;
        default: break;
    }

    if (j.juryBroken) {
        if (score != -1 || message != juryRead) fail("a broken jury file not reported", report);
        return 0;
    }
    if (score != (j.correct ? 100 : 0)) fail("the score differs from the harness", report);
    if (message != j.message) fail("the message differs from the harness", report);
    return 0;
}
