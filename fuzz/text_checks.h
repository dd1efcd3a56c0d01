#pragma once
// Checks on the texts the front ends write, for unit tests and fuzz targets: feedback must be
// well-formed UTF-8 with no control character but LF, CMS must read every line as written, and a
// testlib result file must be well-formed XML. Written apart from the product's own decoding, so
// that a fault there shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace text_checks {

// Decodes the UTF-8 character at `at` into `codePoint` and moves `at` past it; false when no
// well-formed character starts there (a stray continuation byte, an overlong form, a surrogate, a
// code point above U+10FFFF, a sequence cut short).
inline bool nextCodePoint(const std::string& text, std::size_t& at, std::uint32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead >> 5) == 0x6) {
        extra = 1;
        value = lead & 0x1Fu;
    } else if ((lead >> 4) == 0xE) {
        extra = 2;
        value = lead & 0x0Fu;
    } else if ((lead >> 3) == 0x1E) {
        extra = 3;
        value = lead & 0x07u;
    } else {
        return false;
    }
    if (text.size() - at <= static_cast<std::size_t>(extra)) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next >> 6) != 0x2) return false;
        value = (value << 6) | (next & 0x3Fu);
    }
    static const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[extra] || value > 0x10FFFF) return false;
    if (value >= 0xD800 && value <= 0xDFFF) return false;
    at += static_cast<std::size_t>(extra) + 1;
    codePoint = value;
    return true;
}

// True when `text` is well-formed UTF-8 and holds no control character but LF: none of U+0000 to
// U+001F but U+000A, no U+007F, and none of the C1 controls U+0080 to U+009F.
inline bool isCleanUtf8(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint32_t codePoint = 0;
        if (!nextCodePoint(text, at, codePoint)) return false;
        if (codePoint < 0x20 && codePoint != '\n') return false;
        if (codePoint >= 0x7F && codePoint <= 0x9F) return false;
    }
    return true;
}

// True when CMS refuses the character `codePoint` in a line a manager writes on standard error
// (_sanitize_message in cms/grading/steps/trusted.py, whose refusal fails the evaluation):
// U+0000 to U+0008, U+000A to U+001F and U+007F to U+00BF.
inline bool cmsRefuses(std::uint32_t codePoint) {
    return codePoint <= 0x08 || (codePoint >= 0x0A && codePoint <= 0x1F) ||
           (codePoint >= 0x7F && codePoint <= 0xBF);
}

// True when Python's str.isspace() holds for `codePoint`, so that str.strip() takes it off either
// end of a line.
inline bool isPythonSpace(std::uint32_t codePoint) {
    return (codePoint >= 0x09 && codePoint <= 0x0D) || (codePoint >= 0x1C && codePoint <= 0x20) ||
           codePoint == 0x85 || codePoint == 0xA0 || codePoint == 0x1680 ||
           (codePoint >= 0x2000 && codePoint <= 0x200A) || codePoint == 0x2028 ||
           codePoint == 0x2029 || codePoint == 0x202F || codePoint == 0x205F ||
           codePoint == 0x3000;
}

// True when CMS reads every line of `text` (UTF-8, lines ending in LF) as it stands: as
// extract_outcome_and_text does, each line is stripped and must then pass _sanitize_message; a
// line must neither start nor end with a character strip() takes off, nor hold one CMS refuses.
inline bool cmsReadsUnchanged(const std::string& text) {
    std::size_t at = 0;
    bool lineStart = true;
    std::uint32_t last = 0;
    while (at < text.size()) {
        std::uint32_t codePoint = 0;
        if (!nextCodePoint(text, at, codePoint)) return false;
        if (codePoint == '\n') {
            if (!lineStart && isPythonSpace(last)) return false;
            lineStart = true;
            continue;
        }
        if (cmsRefuses(codePoint) || (lineStart && isPythonSpace(codePoint))) return false;
        lineStart = false;
        last = codePoint;
    }
    return lineStart || !isPythonSpace(last);
}

// A small non-validating reader for well-formedness: an optional XML declaration, comments and
// blanks around one root element, elements with attributes, character data with the five
// predefined entities and character references, CDATA sections and comments. A document type
// declaration, and so any other entity, is refused. A document that declares an encoding other
// than UTF-8 must be ASCII, the only bytes whose meaning does not depend on that encoding.
class XmlChecker {
public:
    explicit XmlChecker(const std::string& document) : text_(document) {}

    bool wellFormed() {
        if (!charactersAllowed()) return false;
        if (startsWith("<?xml") && !xmlDeclaration()) return false;
        if (!misc()) return false;
        if (!element()) return false;
        if (!misc()) return false;
        return at_ == text_.size();
    }

private:
    static bool isXmlChar(std::uint32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
               static_cast<unsigned char>(c) >= 0x80;
    }
    static bool isNameChar(char c) {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // Every character of the document is one XML allows (the declared encoding decides how the
    // bytes are read: UTF-8, or ASCII only).
    bool charactersAllowed() {
        const std::size_t declEnd = text_.find("?>");
        std::string declaration = startsWith("<?xml") && declEnd != std::string::npos
                                      ? text_.substr(0, declEnd) : std::string();
        for (char& c : declaration) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        const std::size_t encoding = declaration.find("encoding");
        const bool utf8 = encoding == std::string::npos ||
                          declaration.find("utf-8", encoding) != std::string::npos;
        std::size_t at = 0;
        while (at < text_.size()) {
            std::uint32_t codePoint = 0;
            if (!utf8 && static_cast<unsigned char>(text_[at]) >= 0x80) return false;
            if (!nextCodePoint(text_, at, codePoint) || !isXmlChar(codePoint)) return false;
        }
        return true;
    }

    bool startsWith(const char* literal) const {
        return text_.compare(at_, std::char_traits<char>::length(literal), literal) == 0;
    }
    bool take(const char* literal) {
        if (!startsWith(literal)) return false;
        at_ += std::char_traits<char>::length(literal);
        return true;
    }
    bool blanks() {
        const std::size_t start = at_;
        while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
        return at_ > start;
    }
    bool name(std::string& out) {
        if (at_ >= text_.size() || !isNameStart(text_[at_])) return false;
        const std::size_t start = at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
        out = text_.substr(start, at_ - start);
        return true;
    }

    // "&lt;", "&#228;", "&#xE4;" and the like, '&' already at the read position.
    bool reference() {
        ++at_;
        if (take("#")) {
            const bool hex = take("x");
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (at_ < text_.size()) {
                const char c = text_[at_];
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                if (digit < 0) break;
                value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
                if (value > 0x10FFFF) return false;
                ++digits;
                ++at_;
            }
            return digits > 0 && take(";") && isXmlChar(static_cast<std::uint32_t>(value));
        }
        std::string entity;
        if (!name(entity) || !take(";")) return false;
        return entity == "lt" || entity == "gt" || entity == "amp" || entity == "quot" ||
               entity == "apos";
    }

    bool attributeValue() {
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
        const char quote = text_[at_++];
        while (at_ < text_.size() && text_[at_] != quote) {
            if (text_[at_] == '<') return false;
            if (text_[at_] == '&') {
                if (!reference()) return false;
            } else {
                ++at_;
            }
        }
        return take(quote == '"' ? "\"" : "'");
    }

    // Attributes up to, not including, the end of a tag; names must differ.
    bool attributes() {
        std::vector<std::string> seen;
        for (;;) {
            const bool separated = blanks();
            if (at_ >= text_.size() || !isNameStart(text_[at_])) return true;
            std::string attribute;
            if (!separated || !name(attribute)) return false;
            for (const std::string& earlier : seen) {
                if (earlier == attribute) return false;
            }
            seen.push_back(attribute);
            blanks();
            if (!take("=")) return false;
            blanks();
            if (!attributeValue()) return false;
        }
    }

    // The declaration's pseudo-attributes: version first, then encoding and standalone.
    bool xmlDeclaration() {
        take("<?xml");
        const std::size_t start = at_;
        if (!attributes()) return false;
        const std::string body = text_.substr(start, at_ - start);
        blanks();
        if (!take("?>")) return false;
        const std::size_t version = body.find("version");
        return version != std::string::npos && body.find_first_not_of(" \t\r\n") == version;
    }

    bool comment() {
        take("<!--");
        const std::size_t end = text_.find("--", at_);
        if (end == std::string::npos || text_.compare(end, 3, "-->") != 0) return false;
        at_ = end + 3;
        return true;
    }

    // Blanks and comments.
    bool misc() {
        for (;;) {
            blanks();
            if (!startsWith("<!--")) return true;
            if (!comment()) return false;
        }
    }

    bool element() {
        if (!take("<")) return false;
        std::string tag;
        if (!name(tag) || !attributes()) return false;
        blanks();
        if (take("/>")) return true;
        if (!take(">")) return false;
        return content() && take("</") && closingName(tag);
    }

    bool closingName(const std::string& tag) {
        std::string closing;
        if (!name(closing) || closing != tag) return false;
        blanks();
        return take(">");
    }

    // Character data, references, CDATA sections, comments and child elements, up to "</".
    bool content() {
        while (at_ < text_.size()) {
            if (startsWith("</")) return true;
            if (startsWith("<!--")) {
                if (!comment()) return false;
            } else if (take("<![CDATA[")) {
                const std::size_t end = text_.find("]]>", at_);
                if (end == std::string::npos) return false;
                at_ = end + 3;
            } else if (startsWith("<")) {
                if (!element()) return false;
            } else if (text_[at_] == '&') {
                if (!reference()) return false;
            } else {
                if (startsWith("]]>")) return false;
                ++at_;
            }
        }
        return false;
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

// True when `document` is a well-formed XML document (see XmlChecker for what it covers).
inline bool isWellFormedXml(const std::string& document) {
    return XmlChecker(document).wellFormed();
}

}  // namespace text_checks
