#pragma once
// Text for people and judging systems, as UTF-8 in a fixed buffer: appends of text, numbers and
// escaped file bytes, and XML escaping.
//
// Every text is valid UTF-8 with no control character but the caller's own: contestant bytes
// (a line, a token) show printable ASCII as is, a backslash as "\\" and every other byte as "\xNN"
// (lower-case hex), cut after 100 bytes with "..." following. Quoted, they stand in double
// quotes, a double quote among them as "\"" and the "..." inside the closing quote, so that a
// reader that strips blanks from the ends of a line keeps those of the bytes.
//
// A text that fills up drops the rest silently: an append takes whole pieces (a character, an
// escape, a number, a character reference) or nothing, and once one piece did not fit every later
// append is dropped too, so a full text is a clean prefix.

#include <cstdint>

constexpr std::int32_t Utf8TextCapacity = 4096;

// A text built in a fixed buffer; start it with clearText (value-initialising it does the same).
struct Utf8Text {
    char bytes[Utf8TextCapacity];
    std::int32_t length;
    bool full;  // a piece did not fit: every later append is dropped
};

// Empties `text` (the bytes are left as they are).
void clearText(Utf8Text& text);

// Appends UTF-8 text, each character whole; a byte that starts no well-formed UTF-8 sequence is
// written as U+FFFD. Control characters pass unchanged: the caller's own line ends.
void appendText(Utf8Text& text, const char* literal);
void appendText(Utf8Text& text, const char* bytes, std::int32_t count);
void appendDecimal(Utf8Text& text, std::int64_t value);

// `value` in decimal with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 12th, 21st, 111th.
void appendOrdinal(Utf8Text& text, std::int64_t value);

// Contestant or file bytes shown before the cut.
constexpr std::int32_t EscapedByteLimit = 100;

// Contestant or file bytes, escaped as above and cut after EscapedByteLimit bytes.
void appendEscaped(Utf8Text& text, const char* bytes, std::int32_t count);

// The same in double quotes, a double quote among them written "\"": "JAH " as "\"JAH \"".
void appendQuoted(Utf8Text& text, const char* bytes, std::int32_t count);

// "error <code>", followed by " (<systemText>)" when `systemText` is not null (it is escaped).
void appendSystemError(Utf8Text& text, std::uint16_t code, const char* systemText);

// A text in the checker's code page (ASCII, and "\x84" for the letter a-umlaut) in UTF-8: every
// "\x84" becomes U+00E4.
void appendLegacyText(Utf8Text& text, const char* literal);

// `source` with '<', '>', '&' and '"' escaped and every character outside printable ASCII
// written as a character reference of its code point ("&#228;" for U+00E4). A character that XML
// does not allow (most control characters) and a byte that is not UTF-8 become "&#65533;", so the
// result is always well-formed character data. `text` and `source` must be different texts.
void appendXmlEscaped(Utf8Text& text, const Utf8Text& source);

// `source` with every '%' written "\x25", as appendEscaped writes a byte it does not show, and the
// rest unchanged: for a judge that doubles each '%' of a text it then shows as it stands (CMS's
// text for its admins). `text` and `source` must be different texts.
void appendPercentEscaped(Utf8Text& text, const Utf8Text& source);

// True when the NUL-terminated `a` and `b` are equal.
bool sameText(const char* a, const char* b);
