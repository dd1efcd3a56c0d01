// The strict check of jury files (checkStrictJuryFile) over arbitrary bytes, through the in-memory
// platform, against the plain model of the strict form in strict_model.h.
//
// Input: the header of jury_header.h (4 bytes: the read size, --crlf, a read fault, the
// limits), then the jury file.
//
// The check's verdict, the first problem's kind, line and column (and for a failed read, its
// code) must be the model's. A valid file must also give the model's n, total and count of each
// value, and those must be what the checker's own analysis (loadJury in checker/run.h) reads
// from the same bytes. The check must leave no status pending and the reader open.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checker/run.h"
#include "fuzz/jury_header.h"
#include "fuzz/served_jury_file.h"
#include "fuzz/strict_model.h"
#include "juryfile/strict_format.h"
#include "platform/memory_platform.h"
#include "textio/text_reader.h"

namespace {

using served_jury_file::ReadFaultCode;
using served_jury_file::serve;
using served_jury_file::Served;

// The product's kind for each of the model's, named one by one.
StrictProblem productKind(strict_model::Problem p) {
    using M = strict_model::Problem;
    using P = StrictProblem;
    switch (p) {
        case M::None: return P::None;
        case M::ReadFailed: return P::ReadFailed;
        case M::EmptyFile: return P::EmptyFile;
        case M::ByteOrderMark: return P::ByteOrderMark;
        case M::Tab: return P::Tab;
        case M::CtrlZ: return P::CtrlZ;
        case M::LeadingBlank: return P::LeadingBlank;
        case M::TrailingBlank: return P::TrailingBlank;
        case M::DoubleBlank: return P::DoubleBlank;
        case M::Sign: return P::Sign;
        case M::NonDecimal: return P::NonDecimal;
        case M::LeadingZero: return P::LeadingZero;
        case M::ExpectedN: return P::ExpectedN;
        case M::ExpectedValue: return P::ExpectedValue;
        case M::ExpectedSpace: return P::ExpectedSpace;
        case M::NAboveLimit: return P::NAboveLimit;
        case M::ValueAboveLimit: return P::ValueAboveLimit;
        case M::TotalAboveLimit: return P::TotalAboveLimit;
        case M::TextAfterN: return P::TextAfterN;
        case M::LineTwoMissing: return P::LineTwoMissing;
        case M::TooFewValues: return P::TooFewValues;
        case M::TooManyValues: return P::TooManyValues;
        case M::TextAfterValues: return P::TextAfterValues;
        case M::CrLfInLfFile: return P::CrLfInLfFile;
        case M::LfInCrLfFile: return P::LfInCrLfFile;
        case M::LoneCr: return P::LoneCr;
        case M::MissingLf: return P::MissingLf;
        case M::MissingCrLf: return P::MissingCrLf;
        case M::TextAfterLine2: return P::TextAfterLine2;
    }
    return P::Count;
}

const char* const KindNames[] = {
    "None", "ReadFailed", "EmptyFile", "ByteOrderMark", "Tab", "CtrlZ", "LeadingBlank",
    "TrailingBlank", "DoubleBlank", "Sign", "NonDecimal", "LeadingZero", "ExpectedN",
    "ExpectedValue", "ExpectedSpace", "NAboveLimit", "ValueAboveLimit", "TotalAboveLimit",
    "TextAfterN", "LineTwoMissing", "TooFewValues", "TooManyValues", "TextAfterValues",
    "CrLfInLfFile", "LfInCrLfFile", "LoneCr", "MissingLf", "MissingCrLf", "TextAfterLine2",
    "Count"};
static_assert(sizeof KindNames / sizeof KindNames[0] ==
              static_cast<std::size_t>(StrictProblem::Count) + 1);

const char* nameOf(StrictProblem p) {
    const auto i = static_cast<std::size_t>(p);
    return i <= static_cast<std::size_t>(StrictProblem::Count) ? KindNames[i] : "(out of range)";
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

void expectNumber(const std::string& what, std::int64_t expected, std::int64_t got) {
    if (expected != got) {
        fail(what + ": expected " + std::to_string(expected) + ", got " + std::to_string(got));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jury_header::StrictSize;
    if (size < StrictSize) return 0;
    Served file;
    file.bytes.assign(reinterpret_cast<const char*>(data) + StrictSize, size - StrictSize);
    const jury_header::Header header = jury_header::decode(data, StrictSize, file.bytes.size());
    file.chunk = header.chunk;
    file.faultAt = header.faultAt;
    const StrictOptions options = {header.crlf, header.maxN, header.maxTotal};

    static strict_model::Result expected;
    expected = strict_model::check(file.bytes, {options.crlf, options.maxN, options.maxTotal},
                                   file.faultAt);
    const StrictProblem expectedKind = productKind(expected.problem);

    serve(file);
    TextReader reader;
    assign(reader, "rk.sis");
    openForReading(reader);
    expectNumber("open status", 0, takeIoStatus());
    static StrictResult got;
    ByteCursor cursor = startCursor(reader);
    got = checkStrictJuryFile(cursor, options);
    expectNumber("status left by the check", 0, IoStatus);
    close(reader);
    expectNumber("close status (the check leaves the reader open)", 0, takeIoStatus());

    if (got.problem != expectedKind) {
        fail(std::string("problem: expected ") + nameOf(expectedKind) + " at " +
             std::to_string(expected.line) + ":" + std::to_string(expected.column) + ", got " +
             nameOf(got.problem) + " at " + std::to_string(got.line) + ":" +
             std::to_string(got.column));
    }
    const std::string kind = nameOf(got.problem);
    if (got.problem != StrictProblem::None) {
        expectNumber(kind + ": line", expected.line, got.line);
        expectNumber(kind + ": column", expected.column, got.column);
        if (got.problem == StrictProblem::ReadFailed) {
            expectNumber("read fault code", ReadFaultCode, got.number);
        }
        expectNumber(kind + ": n of an invalid file", 0, got.blockCount);
        expectNumber(kind + ": total of an invalid file", 0, got.electorTotal);
        return 0;
    }

    expectNumber("n", expected.n, got.blockCount);
    expectNumber("total", expected.total, got.electorTotal);
    for (std::int32_t k = 0; k < TableSize; ++k) {
        expectNumber("count of " + std::to_string(k), expected.count[k], got.valueCount[k]);
    }

    // A strict-valid file means to the checker what it means to the check.
    serve(file);
    static Judging run;
    if (!loadJury(run, "rk.sis")) {
        fail("the checker rejects a strict-valid file (outcome kind " +
             std::to_string(static_cast<int>(run.outcome.kind)) + ")");
    }
    expectNumber("the checker's n", got.blockCount, run.analysis.blockCount);
    expectNumber("the checker's total", got.electorTotal, run.analysis.electorTotal);
    for (std::int32_t k = 0; k < TableSize; ++k) {
        expectNumber("the checker's count of " + std::to_string(k), got.valueCount[k],
                     run.analysis.valueCount[k]);
    }
    return 0;
}
