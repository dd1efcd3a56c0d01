#include "text/strict_format_text.h"

#include <cstddef>
#include <iterator>

#include "text/field_template.h"

namespace {

// The fields of the messages: the result's figures, and the quoted file bytes in double quotes
// or bare (the digits of a number). The constants below give their indices.
constexpr const char* ProblemFields[] = {"number", "bound", "quote", "digits"};
// Each constant must equal the place of its name in ProblemFields, as the callback gets an index
// and not a name.
constexpr std::int32_t ProblemNumberField = 0;
constexpr std::int32_t ProblemBoundField = 1;
constexpr std::int32_t ProblemQuoteField = 2;
constexpr std::int32_t ProblemDigitsField = 3;
// Checks the number of names only; their order has to be kept by hand.
static_assert(std::size(ProblemFields) == ProblemDigitsField + 1, "a name for every field");

// The kind serves the order check; the lookup reads only the text.
struct StrictMessage {
    StrictProblem kind;
    const char* text;
};

// TotalAboveLimit with number 12 and bound 10 reads "the total 12 is above 10". What number and
// bound mean differs from row to row: a line, an error code, a count or a limit.
constexpr StrictMessage StrictMessages[] = {
    {StrictProblem::None, ""},
    {StrictProblem::ReadFailed, "the file cannot be read (error {number})"},
    {StrictProblem::EmptyFile, "the file is empty"},
    {StrictProblem::ByteOrderMark, "a UTF-{number} byte order mark"},
    {StrictProblem::Tab, "a tab"},
    {StrictProblem::CtrlZ, "a Ctrl-Z byte"},
    {StrictProblem::LeadingBlank, "a blank at the start of line {number}"},
    {StrictProblem::TrailingBlank, "a trailing blank"},
    {StrictProblem::DoubleBlank, "more than one space between values"},
    {StrictProblem::Sign, "a sign before a number"},
    {StrictProblem::NonDecimal, "not a decimal number: {quote}"},
    {StrictProblem::LeadingZero, "a leading zero"},
    {StrictProblem::ExpectedN, "expected n at the start of line 1, found {quote}"},
    {StrictProblem::ExpectedValue, "expected a value, found {quote}"},
    {StrictProblem::ExpectedSpace, "expected a space after a value, found {quote}"},
    {StrictProblem::NAboveLimit, "n = {digits} is above {bound}"},
    {StrictProblem::ValueAboveLimit, "value {digits} is above {bound}"},
    {StrictProblem::TotalAboveLimit, "the total {number} is above {bound}"},
    {StrictProblem::TextAfterN, "line 1 goes on after n: {quote}"},
    {StrictProblem::LineTwoMissing, "n is {bound} but there is no line 2"},
    {StrictProblem::TooFewValues, "n is {bound} but line 2 holds {number} value{s}"},
    {StrictProblem::TooManyValues, "n is {bound} but line 2 holds more than {bound} value{s}"},
    {StrictProblem::TextAfterValues, "line 2 goes on after its {bound} value{s}: {quote}"},
    {StrictProblem::CrLfInLfFile, "CR LF line end in a file of LF line ends"},
    {StrictProblem::LfInCrLfFile, "LF line end in a file of CR LF line ends"},
    {StrictProblem::LoneCr, "a CR without LF"},
    {StrictProblem::MissingLf, "expected LF at the end of line {number}"},
    {StrictProblem::MissingCrLf, "expected CR LF at the end of line {number}"},
    {StrictProblem::TextAfterLine2, "text after line 2: {quote}"},
};
// Together with the order check below, this makes a problem's value the index of its row: a
// missing or misplaced row stops the build.
static_assert(std::size(StrictMessages) == static_cast<std::size_t>(StrictProblem::Count),
              "a message for every kind");
static_assert(field_template::rowsInOrder(StrictMessages), "the messages in the order of kinds");
static_assert(field_template::fieldsKnown(StrictMessages, &StrictMessage::text, ProblemFields),
              "the messages name known fields");

// Appends the field of index `field` of `r`; returns the figure appended.
std::int64_t appendProblemField(Utf8Text& text, const StrictResult& r, std::int32_t field) {
    // The two figures share a branch because both are appended and returned alike.
    if (field == ProblemNumberField || field == ProblemBoundField) {
        const std::int32_t figure = field == ProblemNumberField ? r.number : r.bound;
        appendDecimal(text, figure);
        return figure;
    }
    if (field == ProblemQuoteField) {
        field_template::appendQuotedBytes(text, r.quote.bytes, r.quote.length);
    } else {
        // The digits come from the same bytes as the quote, but without double quotes, so that
        // they read as a number: "value 123 is above 100".
        appendEscaped(text, reinterpret_cast<const char*>(r.quote.bytes), r.quote.length);
    }
    // Bytes are no figure, so there is none to hand back.
    return 0;
}

}  // namespace

void appendStrictProblem(Utf8Text& text, const StrictResult& result) {
    // The file's first line end of the other kind: most likely every line end is, and the
    // jury meant the other option.
    if (result.line == 1 && result.problem == StrictProblem::CrLfInLfFile) {
        appendText(text, "line ends are CR LF; give --crlf if that is meant");
        return;
    }
    // The same hint for the opposite case. On a later line the file has already shown its kind of
    // line end, so there the table's message about a mixed file applies.
    if (result.line == 1 && result.problem == StrictProblem::LfInCrLfFile) {
        appendText(text, "line ends are LF; leave out --crlf if that is meant");
        return;
    }
    const auto kind = static_cast<std::size_t>(result.problem);
    // A value past the table appends nothing instead of reading beyond it.
    if (kind >= std::size(StrictMessages)) return;
    // The lambda adds the result, which appendFilled itself does not know.
    field_template::appendFilled(text, StrictMessages[kind].text, ProblemFields,
                                [&result](Utf8Text& out, std::int32_t field) {
                                    return appendProblemField(out, result, field);
                                });
}
