// The checks that every feedback text is clean UTF-8, that CMS reads it as written, and that every
// result file is well-formed XML: each must refuse what a reader would refuse, or the feedback
// tests and the fuzz target prove nothing.

#include "fuzz/text_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// CMS strips each line of a manager's standard error and refuses U+0000 to U+0008, U+000A to
// U+001F and U+007F to U+00BF in it: the check holds a text to both, line by line.
TEST(TextChecksTest, CmsReadsUnchanged) {
    struct Row {
        std::string text;
        bool unchanged;
    };
    const Row rows[] = {
        {"", true},
        {"0.0\n", true},
        {"Vale vastus \"JAH \"\n", true},
        {"Vale h\xC3\xA4\xC3\xA4lte vahe\nADMIN_MESSAGE: a\n", true},
        {"\xC3\x80 \xE2\x82\xAC", true},   // U+00C0, just past the refused range, and U+20AC
        {"Vale vastus JAH \n", false},     // a blank at the end of a line
        {"Vale vastus \n", false},
        {"x\t", false},
        {" x\n", false},                  // and at its start
        {"x\n\ty\n", false},               // on the second line
        {"x\xC2\xA0", false},              // U+00A0, stripped as well as refused
        {"x\xE3\x80\x80", false},          // U+3000, stripped
        {"\xE2\x80\xA8x", false},          // U+2028
        {"a\x08" "b", false},             // refused: U+0008
        {"a\x1b[2Jb", false},
        {"a\x7f", false},
        {"a\xC2\xBF" "b", false},         // U+00BF, the last refused
        {"a\rb\n", false},
        {"a\x84", false},                  // not UTF-8
    };
    for (const Row& row : rows) {
        EXPECT_EQ(text_checks::cmsReadsUnchanged(row.text), row.unchanged) << row.text;
    }
    EXPECT_TRUE(text_checks::cmsReadsUnchanged("a\tb"));  // a tab inside a line passes
}

TEST(TextChecksTest, CleanUtf8) {
    struct Row {
        std::string text;
        bool clean;
    };
    const Row rows[] = {
        {"", true},
        {"Vale vastus \\x1b\n", true},
        {"V\xC3\xA4ljund", true},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xEF\xBF\xBD", true},
        {"\xC2\xA0", true},          // U+00A0, just past the C1 controls
        {"a\rb", false},
        {"\t", false},
        {std::string(1, '\0'), false},
        {"\x1b[2J", false},
        {"\x7f", false},
        {"\xC2\x80", false},         // U+0080, a C1 control
        {"\xC2\x9F", false},
        {"\x84", false},             // a stray continuation byte
        {"\xC3", false},             // cut short
        {"\xE2\x82", false},
        {"\xC3\xA4\xA4", false},
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x9F\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
        {"\xff", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(text_checks::isCleanUtf8(row.text), row.clean) << row.text;
    }
}

TEST(TextChecksTest, WellFormedXml) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
    struct Row {
        std::string document;
        bool wellFormed;
    };
    const Row rows[] = {
        {declaration + "<result outcome = \"wrong-answer\">Vale vastus &#228;: &lt;&amp;&gt;"
                       "&quot;&apos;&#10;&#x41;</result>", true},
        {"<r/>", true},
        {"<?xml version='1.0'?>\n<!-- c --><r a='1' b=\"&lt;\"><s>x</s><![CDATA[<&]]></r>\n",
         true},
        {"<r>V\xC3\xA4</r>", true},  // no encoding declared: UTF-8
        {"", false},
        {"text", false},
        {declaration + "<result>V\xC3\xA4</result>", false},  // not ASCII in windows-1251
        {declaration + "<result>\x84</result>", false},
        {"<r>a < b</r>", false},
        {"<r>a & b</r>", false},
        {"<r>&auml;</r>", false},  // no entity but the predefined ones
        {"<r>&#0;</r>", false},
        {"<r>&#1;</r>", false},
        {"<r>&#xD800;</r>", false},
        {"<r>&#1114112;</r>", false},
        {"<r>&#;</r>", false},
        {"<r>&#228</r>", false},
        {"<r>\x01</r>", false},
        {"<r>]]></r>", false},
        {"<r a=\"1\" a=\"2\"/>", false},
        {"<r a=\"<\"/>", false},
        {"<r a=1/>", false},
        {"<r a=\"1\"b=\"2\"/>", false},
        {"<r></s>", false},
        {"<r>", false},
        {"<r/><s/>", false},
        {"<r/>x", false},
        {"<r><!-- a -- b --></r>", false},
        {" <?xml version=\"1.0\"?><r/>", false},
        {"<?xml encoding=\"UTF-8\" version=\"1.0\"?><r/>", false},
        {"<!DOCTYPE r><r/>", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(text_checks::isWellFormedXml(row.document), row.wellFormed) << row.document;
    }
}

}  // namespace
