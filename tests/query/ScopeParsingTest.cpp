/*
 * Checks how a scope text is split into keywords and arguments, for a single keyword form and for
 * two forms joined by And. The single form must fill the whole text and keeps the case of its
 * argument, while the joined form gives its arguments in upper case.
 */
#include "query/ScopeParsing.h"

#include <gtest/gtest.h>

namespace trazelle {
namespace {

TEST(ScopeParsing, RecognisesOneKeywordForm) {
    struct Case {
        const char* Scope;
        const char* Keyword;
        bool Ok;
        const char* Argument;
    } Cases[] = {
        {"InNet('GND')", "InNet", true, "GND"},
        {"innet('GND')", "InNet", true, "GND"},
        {"InNet('GND')", "InNetClass", false, ""},
        {"InNetClass('Power')", "InNet", false, ""},  // the rest does not start with a bracket
        {"InNet ('GND')", "InNet", false, ""},
        {"InNet('GND') Or IsPad", "InNet", false, ""},  // the first ')' is not the last character
        {"InNet(GND)", "InNet", true, "GND"},
        {"IsPad And InNet('GND')", "InNet", false, ""},
        {"InNet('it''s')", "InNet", true, "its"},
    };
    // The argument is compared only after a successful parse. Quotes are removed rather than
    // unescaped, so 'it''s' gives its.
    for (const Case& C : Cases) {
        std::string A;
        EXPECT_EQ(ParseScopeKeywordArgument(C.Scope, C.Keyword, A), C.Ok) << C.Scope;
        if (C.Ok) {
            EXPECT_EQ(A, C.Argument) << C.Scope;
        }
    }
    std::string A;
    // An argument over 255 characters is cut, not refused.
    ASSERT_TRUE(ParseScopeKeywordArgument("InNet('" + std::string(300, 'x') + "')", "InNet", A));
    EXPECT_EQ(A.size(), 255u);
}

TEST(ScopeParsing, RecognisesTwoKeywordForms) {
    std::string Net, Layer;
    // The outputs are in the opposite order to the keywords: Layer receives the OnLayer argument
    // although InNet is named first. Either form may come first in the text.
    EXPECT_TRUE(ParseTwoKeywordScope("OnLayer('TopLayer') and InNet('gnd')", "InNet", "OnLayer", Layer, Net));
    EXPECT_EQ(Net, "GND");
    EXPECT_EQ(Layer, "TOPLAYER");
    EXPECT_TRUE(ParseTwoKeywordScope("InNet('gnd') AND OnLayer('TopLayer')", "InNet", "OnLayer", Layer, Net));
    // LAND contains the letters of And, and this scope is expected to be refused.
    EXPECT_FALSE(ParseTwoKeywordScope("InNet('LAND') And OnLayer('TopLayer')", "InNet", "OnLayer", Layer, Net));
    EXPECT_FALSE(ParseTwoKeywordScope("InNet('GND')", "InNet", "OnLayer", Layer, Net));
    EXPECT_FALSE(ParseTwoKeywordScope("InNet('GND') And", "InNet", "OnLayer", Layer, Net));
}

}  // namespace
}  // namespace trazelle
