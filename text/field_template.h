#pragma once
// Message templates of the jury tools: a text written out with fields in braces. "{name}" stands
// for what the renderer appends for the field of that name (a figure or file bytes), and "{s}"
// for "s" unless the figure appended last was 1: "{bound} value{s}". The fields a template may
// name are a list of names. A tool keeps its templates in a table, one row a kind; the checks
// below hold every row to its kind and every template to its fields at compile time.

#include <cstddef>
#include <cstdint>

#include "text/utf8_text.h"

namespace field_template {

// The literal text at the start of `text`, up to its first field or its end, and that field.
struct Piece {
    std::int32_t literalLength;
    const char* name;  // the field's name, not NUL-terminated; null at the end of the text
    std::int32_t nameLength;
    bool closed;       // the name ends with "}"
    const char* rest;  // what follows the field
};

constexpr Piece nextPiece(const char* text) {
    std::int32_t literal = 0;
    while (text[literal] != '\0' && text[literal] != '{') ++literal;
    if (text[literal] == '\0') return Piece{literal, nullptr, 0, true, text + literal};
    const char* name = text + literal + 1;
    std::int32_t length = 0;
    while (name[length] != '\0' && name[length] != '}') ++length;
    const bool closed = name[length] == '}';
    return Piece{literal, name, length, closed, name + length + (closed ? 1 : 0)};
}

constexpr bool isPlural(const Piece& piece) {
    return piece.nameLength == 1 && piece.name[0] == 's';
}

// The index in `names` of the piece's field, or -1.
template <std::size_t N>
constexpr std::int32_t fieldIndex(const char* const (&names)[N], const Piece& piece) {
    for (std::size_t i = 0; i < N; ++i) {
        std::int32_t k = 0;
        while (k < piece.nameLength && names[i][k] == piece.name[k]) ++k;
        if (k == piece.nameLength && names[i][k] == '\0') return static_cast<std::int32_t>(i);
    }
    return -1;
}

// True when the rows stand in the order of their kinds, from the first kind on.
template <typename Row, std::size_t N>
constexpr bool rowsInOrder(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].kind) != i) return false;
    }
    return true;
}

// True when every field of `text` is closed and is "s" or one of `names`.
template <std::size_t N>
constexpr bool fieldsKnown(const char* text, const char* const (&names)[N]) {
    if (text == nullptr) return true;
    for (Piece p = nextPiece(text); p.name != nullptr; p = nextPiece(p.rest)) {
        if (!p.closed || (!isPlural(p) && fieldIndex(names, p) < 0)) return false;
    }
    return true;
}

// True when the text `member` of every row passes fieldsKnown (a null text has no fields).
template <typename Row, std::size_t N, std::size_t F>
constexpr bool fieldsKnown(const Row (&rows)[N], const char* const Row::*member,
                           const char* const (&names)[F]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!fieldsKnown(rows[i].*member, names)) return false;
    }
    return true;
}

// Appends `text` with its fields filled in: `field(out, index)` appends the field of that index
// in `names` and returns the figure it appended (for a field that is no figure, anything).
template <std::size_t N, typename Field>
void appendFilled(Utf8Text& out, const char* text, const char* const (&names)[N],
                  Field field) {
    std::int64_t figure = 0;
    for (;;) {
        const Piece p = nextPiece(text);
        appendText(out, text, p.literalLength);
        if (p.name == nullptr) return;
        if (!isPlural(p)) {
            figure = field(out, fieldIndex(names, p));
        } else if (figure != 1) {
            appendText(out, "s");
        }
        text = p.rest;
    }
}

// File bytes quoted as the front ends quote them (appendQuoted).
inline void appendQuotedBytes(Utf8Text& out, const unsigned char* bytes, std::int32_t count) {
    appendQuoted(out, reinterpret_cast<const char*>(bytes), count);
}

}  // namespace field_template
