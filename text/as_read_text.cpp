#include "text/as_read_text.h"

#include <cstddef>
#include <iterator>

#include "text/field_template.h"
#include "textio/byte_scan.h"

namespace {

// Which of a warning's two texts a note takes: the first when the test holds, else the second.
enum class Choice : std::uint8_t {
    None,  // one text only
    CountIsOne,
    ValueIsOther,
    ValueIsSet,  // value is not 0
    ValueIsLf,   // value is LineEndKind::Lf
    ValueIsTab,
};

// The fields of the warnings: the note's figures, its quoted bytes, the value as an escaped byte,
// and the value and the other figure as names of line ends. The constants below give their indices.
constexpr const char* WarningFields[] = {"count",     "value",    "other",   "quote",
                                         "valueByte", "valueEnd", "otherEnd"};
constexpr std::int32_t CountField = 0;
constexpr std::int32_t ValueField = 1;
constexpr std::int32_t OtherField = 2;
constexpr std::int32_t QuoteField = 3;
constexpr std::int32_t ValueByteField = 4;
constexpr std::int32_t ValueEndField = 5;
constexpr std::int32_t OtherEndField = 6;
static_assert(std::size(WarningFields) == OtherEndField + 1, "a name for every field");

struct Warning {
    AsReadIrregularity kind;
    Choice choice;
    const char* text;       // when the choice holds (Choice::None: always)
    const char* otherwise;  // when it does not
    const char* counted;    // what " (N ... in all)" counts after a note met more than once;
                            // null: nothing is said
};

constexpr Warning Warnings[] = {
    {AsReadIrregularity::NoNumber, Choice::None, "the file holds no number: n is read as 0",
     nullptr, nullptr},
    {AsReadIrregularity::NNotOnLineOne, Choice::None, "n stands on line {value}, after blank lines",
     nullptr, nullptr},
    {AsReadIrregularity::TextAfterN, Choice::None,
     "the line of n goes on after it, and the rest is skipped: {quote}", nullptr, nullptr},
    {AsReadIrregularity::NegativeN, Choice::None, "n is {value}: no value is read", nullptr,
     nullptr},
    {AsReadIrregularity::MissingValues, Choice::CountIsOne,
     "n is {other} but the file holds {value} value{s}: the missing one is read as 0",
     "n is {other} but the file holds {value} value{s}: the missing {count} are read as 0",
     nullptr},
    {AsReadIrregularity::ValuesOffLine, Choice::ValueIsOther,
     "the values stand on line {value}, not on the line after n",
     "the values are spread over lines {value} to {other}", nullptr},
    {AsReadIrregularity::TextAfterValues, Choice::CountIsOne,
     "{count} token after the values is never read: {quote}",
     "{count} tokens after the values are never read, the first {quote}", nullptr},
    {AsReadIrregularity::Notation, Choice::None,
     "{quote} is not plain decimal: read as {value}", nullptr, "numbers"},
    {AsReadIrregularity::Narrowed, Choice::None,
     "{quote} does not fit in 16 bits: kept as {other}", nullptr, "numbers"},
    {AsReadIrregularity::SplitToken, Choice::None,
     "a token longer than 255 bytes is read as two: {quote}", nullptr, "tokens"},
    {AsReadIrregularity::CtrlZ, Choice::ValueIsSet, "a Ctrl-Z byte: the reading ends here",
     "a Ctrl-Z byte after the values", "Ctrl-Z bytes"},
    {AsReadIrregularity::LineEnd, Choice::ValueIsLf,
     "an {valueEnd} line end in a file of {otherEnd} line ends",
     "a {valueEnd} line end in a file of {otherEnd} line ends", "line ends of another kind"},
    {AsReadIrregularity::OtherBlank, Choice::ValueIsTab,
     "a tab taken as a blank between numbers",
     "a control byte {valueByte} taken as a blank between numbers", "such bytes"},
    {AsReadIrregularity::NAboveLimit, Choice::None, "n = {value} is above the limit {other}",
     nullptr, nullptr},
    {AsReadIrregularity::TotalAboveLimit, Choice::None,
     "the total {value} is above the limit {other}", nullptr, nullptr},
};
static_assert(std::size(Warnings) == static_cast<std::size_t>(AsReadIrregularity::Count),
              "a warning for every kind");
static_assert(field_template::rowsInOrder(Warnings), "the warnings in the order of kinds");
static_assert(field_template::fieldsKnown(Warnings, &Warning::text, WarningFields) &&
                  field_template::fieldsKnown(Warnings, &Warning::otherwise, WarningFields),
              "the warnings name known fields");

bool holds(Choice choice, const AsReadNote& note) {
    switch (choice) {
    case Choice::None: return true;
    case Choice::CountIsOne: return note.count == 1 && !note.countStopped;
    case Choice::ValueIsOther: return note.value == note.other;
    case Choice::ValueIsSet: return note.value != 0;
    case Choice::ValueIsLf: return note.value == static_cast<std::int32_t>(LineEndKind::Lf);
    case Choice::ValueIsTab: return note.value == byte_scan::Tab;
    }
    return true;
}

const char* lineEndName(std::int64_t kind) {
    switch (static_cast<LineEndKind>(kind)) {
    case LineEndKind::Lf: return "LF";
    case LineEndKind::CrLf: return "CR LF";
    case LineEndKind::LoneCr: return "CR";
    case LineEndKind::None: break;
    }
    return "unknown";
}

// Appends the note's count, "at least N" when it stopped at its limit; returns the count, or 0 for
// "at least" (which takes a plural).
std::int64_t appendNoteCount(Utf8Text& text, const AsReadNote& note) {
    if (note.countStopped) appendText(text, "at least ");
    appendDecimal(text, note.count);
    return note.countStopped ? 0 : note.count;
}

// Appends the field of index `field` of `note`; returns the figure appended.
std::int64_t appendWarningField(Utf8Text& text, const AsReadNote& note, std::int32_t field) {
    if (field == CountField) return appendNoteCount(text, note);
    if (field == ValueField || field == OtherField) {
        const std::int64_t figure = field == ValueField ? note.value : note.other;
        appendDecimal(text, figure);
        return figure;
    }
    if (field == QuoteField) {
        field_template::appendQuotedBytes(text, note.quote.bytes, note.quote.length);
    } else if (field == ValueByteField) {
        const char byte = static_cast<char>(note.value);
        appendEscaped(text, &byte, 1);
    } else {
        appendText(text, lineEndName(field == ValueEndField ? note.value : note.other));
    }
    return 0;
}

// " (5 numbers in all)" when the note counts more than one; " (at least 2147483647 ...)" when the
// count stopped at its limit.
void appendInAll(Utf8Text& text, const AsReadNote& note, const char* counted) {
    if (counted == nullptr || (note.count <= 1 && !note.countStopped)) return;
    appendText(text, " (");
    appendNoteCount(text, note);
    appendText(text, " ");
    appendText(text, counted);
    appendText(text, " in all)");
}

}  // namespace

void appendAsReadWarning(Utf8Text& text, const AsReadScan& scan, AsReadIrregularity kind) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= std::size(Warnings)) return;
    const Warning& warning = Warnings[index];
    const AsReadNote& note = noteOf(scan, kind);
    // The file's first line end of the other kind: most likely every line end is, and the jury
    // meant the other option (the strict check's hint, in the same words).
    const auto crLf = static_cast<std::int32_t>(LineEndKind::CrLf);
    const auto lf = static_cast<std::int32_t>(LineEndKind::Lf);
    if (kind == AsReadIrregularity::LineEnd && note.first.line == 1) {
        const bool crLfMet = note.value == crLf && note.other == lf;
        if (crLfMet || (note.value == lf && note.other == crLf)) {
            appendText(text, crLfMet ? "line ends are CR LF; give --crlf if that is meant"
                                     : "line ends are LF; leave out --crlf if that is meant");
            appendInAll(text, note, warning.counted);
            return;
        }
    }
    field_template::appendFilled(text, holds(warning.choice, note) ? warning.text
                                                                   : warning.otherwise,
                                WarningFields, [&note](Utf8Text& out, std::int32_t field) {
                                    return appendWarningField(out, note, field);
                                });
    appendInAll(text, note, warning.counted);
}
