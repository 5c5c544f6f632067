/*
 * Runs short query texts through the expression engine and checks the kind of each result as well
 * as its value. Most tests store a text under a name with AddFunction and call Run with that name,
 * while CheckSyntax and CreateEvaluator cover texts that do not compile. A failure shows either as
 * a position from CheckSyntax or as an exception, with separate types for syntax and run-time
 * errors. Engines are local to each test, but the constants are shared by all engines, so the test
 * that registers them resets them at both ends.
 */
#include "query/ExpressionEngine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace trazelle {
namespace {

// Reuses the one name "Test", so a later text replaces the earlier one and a single engine can
// serve a whole table. An exception from Run passes through to the caller, so texts that must fail
// are run without this helper.
TQueryValue RunText(TExpressionEngine& E, const std::string& Text) {
    E.AddFunction("Test", Text);
    TQueryValue V;
    E.Run("Test", V);
    return V;
}

// The prefix makes the kind part of the comparison: 7 Div 2 must give "I:3" and 7 / 2 "R:3.5", and
// a real 7 would not pass for an integer 7.
std::string Shown(const TQueryValue& V) {
    switch (V.Kind) {
        case TValueKind::Boolean: return V.B ? "B:True" : "B:False";
        case TValueKind::Integer: return "I:" + ValueToText(V);
        case TValueKind::Int64: return "L:" + ValueToText(V);
        case TValueKind::Real: return "R:" + ValueToText(V);
        case TValueKind::String: return "S:" + V.S;
    }
    // A kind without a case above ends here, and "?" equals no expected text in the tables.
    return "?";
}

// Several rows fix precedence by a result that another grouping would change. 2 ^ 3 ^ 2 is (2 ^ 3)
// ^ 2 = 64, where grouping from the right would give 512. True Or False And False is True because
// And binds tighter. Sums widen instead of wrapping: 2147483647 + 1 becomes an Int64, and one past
// the largest Int64 becomes a real.
TEST(ExpressionEngine, EvaluatesTheLanguage) {
    TExpressionEngine E;
    struct Case {
        const char* Text;
        const char* Expected;
    } Cases[] = {
        {"1 + 2 * 3", "I:7"},
        {"(1 + 2) * 3", "I:9"},
        {"7 Div 2", "I:3"},
        {"-7 Mod 3", "I:-1"},
        {"7 / 2", "R:3.5"},
        {"2 ^ 3 ^ 2", "R:64"},  // left-associative
        {"-2 ^ 2", "R:4"},  // unary minus binds tightest
        {"Not True And False", "B:False"},
        {"Not (True And False)", "B:True"},
        {"True Or False And False", "B:True"},
        {"True Xor True Or True", "B:True"},
        {"6 And 3", "I:2"},
        {"'ab' + 'c'", "S:abc"},
        {"'it''s'", "S:it's"},
        {"'10' > 9", "B:True"},  // a numeric text meets a number as a number
        {"'10' > '9'", "B:False"},  // two texts compare as texts
        {"'abc' > 5", "B:True"},  // a text that is no number: both as texts
        {"'0.254' = 0.254", "B:True"},
        {"'-1' > 0", "B:False"},
        {"'GND' = 'gnd'", "B:False"},
        {"'GND_A' Like 'gnd*'", "B:True"},
        {"'GND' Like 'G?D'", "B:True"},
        {"'GND' Like 'G?'", "B:False"},
        {"1 < 2 = True", "B:True"},
        {"2 <= 2", "B:True"},
        {"3 <= 2", "B:False"},
        {"2 >= 2", "B:True"},
        {"1 >= 2", "B:False"},
        {"'ab' <= 'ab'", "B:True"},
        {"'b' <= 'ab'", "B:False"},
        {"'b' >= 'ab'", "B:True"},
        {"'ab' >= 'b'", "B:False"},
        {"True Or 1 / 0", "B:True"},  // the right side is never run
        {"False And 1 / 0", "B:False"},
        {"True And 2", "B:True"},  // a Boolean on either side makes the operation logical
        {"1 And False", "B:False"},
        {"False Or 3", "B:True"},
        {"True Xor 1", "B:False"},
        {"0 Xor True", "B:True"},
        {"2147483647 + 1", "L:2147483648"},
        {"9223372036854775807 + 1", "R:9223372036854775808"},
        {"1.5e2", "R:150"},
        {"MAX(1, 5, 3)", "I:5"},
        {"MIN(4, '2', 3)", "I:2"},
        {"SUM(1, 2, 3)", "I:6"},
        {"PROD(2, 3, 4)", "I:24"},
        {"AVG(1, 2)", "R:1.5"},
        {"Copy('abcdef', 2, 3)", "S:bcd"},
        {"Copy('abcdef', 6, 1)", "S:f"},  // from the last character
        {"Copy('abcdef', 5, 10)", "S:ef"},  // a count past the end stops at the end
        {"Copy('abc', 4, 1)", "S:"},
        {"Copy('abc', 0, 2)", "S:ab"},
        {"Pos('cd', 'abcdef')", "I:3"},
        {"Length('abc')", "I:3"},
        {"Pred(5)", "I:4"},
        {"Succ(5)", "I:6"},
        {"sqrt(16)", "R:4"},
        {"iif(1 > 2, 'y', 'n')", "S:n"},
    };
    for (const Case& C : Cases) EXPECT_EQ(Shown(RunText(E, C.Text)), C.Expected) << C.Text;
}

// The expected prefix matters here too: ABS(-2) is real even for a whole argument, while FLOOR and
// CEIL give integers and ROUND and TRUNC give Int64. ROUND takes halves to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4. LG has base 10 and LOG base 2, hence LOG(8) = 3.
TEST(ExpressionEngine, MathFunctionsAnswerAsTabled) {
    TExpressionEngine E;
    struct Case {
        const char* Text;
        const char* Expected;
    } Cases[] = {
        {"IIF(0, 'a', 'b')", "S:b"}, {"IIF(2, 1, 2)", "I:1"}, {"ZERO(0.00005)", "B:True"}, {"ZERO(0.5)", "B:False"},
        {"SIGN(-0.4)", "I:0"},       {"SIGN(-2.5)", "I:-1"},  {"SIGN(0.4)", "I:0"},        {"SIGN(3)", "I:1"},
        {"ROUND(2.5)", "L:2"},       {"ROUND(3.5)", "L:4"},   {"TRUNC(-2.7)", "L:-2"},     {"FLOOR(-2.5)", "I:-3"},
        {"CEIL(2.1)", "I:3"},        {"INT(-2.7)", "R:-2"},   {"SQR(3)", "R:9"},           {"ABS(-2)", "R:2"},
        {"POWER(2, 10)", "R:1024"},  {"LG(1000)", "R:3"},     {"LOG(8)", "R:3"},           {"LN(1)", "R:0"},
        {"EXP(0)", "R:1"},           {"SIN(0)", "R:0"},       {"COS(0)", "R:1"},           {"ATAN(0)", "R:0"},
        {"COSH(0)", "R:1"},          {"TANH(0)", "R:0"},      {"SINH(0)", "R:0"},
    };
    for (const Case& C : Cases) EXPECT_EQ(Shown(RunText(E, C.Text)), C.Expected) << C.Text;
    // These results are not exact in binary or depend on the math library, so they are compared
    // within 1e-12 and not as text.
    EXPECT_NEAR(RunText(E, "FRAC(2.75)").R, 0.75, 1e-12);
    EXPECT_NEAR(RunText(E, "COTAN(1)").R, 1 / std::tan(1.0), 1e-12);
    EXPECT_NEAR(RunText(E, "ASIN(1)").R, std::asin(1.0), 1e-12);
    EXPECT_NEAR(RunText(E, "ACOS(0)").R, std::acos(0.0), 1e-12);

    // Registered in the documented order with their categories and descriptions.
    const TRegisteredFunction* Int = E.FindFunction("int");
    // Stops the test on null, since the next lines read through the pointer. The lookup with "int"
    // also shows that case does not count in function names.
    ASSERT_NE(Int, nullptr);
    // The blank at the end belongs to the stored description.
    EXPECT_EQ(Int->Description, "Returns integer part of x ");
    EXPECT_EQ(Int->Category, "_Arithmetic");
    // An exact count, so registering one more built-in function must change it. The tables of this
    // test and the one before call more than 27 different names, so some functions work without
    // being in this list.
    EXPECT_EQ(E.GetRegisteredFunctions().size(), 27u);
}

TEST(ExpressionEngine, RunTimeErrorsAreQueryErrors) {
    TExpressionEngine E;
    for (const char* Text : {"1 / 0", "1 Div 0", "5 Mod 0", "'abc' + 1", "-'x'", "True + 1", "CEIL(1e300)"}) {
        // Stands outside EXPECT_THROW: storing the text must succeed, and only running it may
        // fail. CEIL(1e300) fails because its integer result has no room for the value.
        E.AddFunction("Test", Text);
        TQueryValue V;
        EXPECT_THROW(E.Run("Test", V), EQueryRunError) << Text;
    }
    TQueryValue V;
    EXPECT_THROW(E.Run("NotDefined", V), EQueryRunError);
}

TEST(ExpressionEngine, CheckSyntaxReportsLineAndColumn) {
    TExpressionEngine E;
    struct Case {
        const char* Text;
        bool Ok;
        // Line counts from 0 and Column from 1. In "1 2" the stray 2 is the third character of the
        // first line, which gives 0 and 3. A missing ')' is reported one past the end: "(1 + 2"
        // has 6 characters, so column 7.
        int Line, Column;
    } Cases[] = {
        {"SQRT(4)", true, 0, 0},        {"1 And", false, 0, 3},  // the operator without its operand
        {"1 +\r\n (2 *)", false, 1, 6},  // second line: line 1, column of the ')'
        {"1 +\n  Frob", false, 1, 3},  // unknown identifier
        {"(1 + 2", false, 0, 7},  // missing ')' at the end
        {"1 2", false, 0, 3},           {"'open", false, 0, 1}, {"1 # 2", false, 0, 3},
        {"SQRT(1, 2)", false, 0, 1},    {"", false, 0, 1},      {"Frob(1)", false, 0, 1},
    };
    for (const Case& C : Cases) {
        // No row expects -5, so a failing check that leaves either position unset is noticed.
        int Line = -5, Column = -5;
        std::string Message;
        const bool Ok = E.CheckSyntax(C.Text, Line, Column, Message);
        EXPECT_EQ(Ok, C.Ok) << C.Text;
        if (C.Ok) continue;
        EXPECT_EQ(Line, C.Line) << C.Text << ": " << Message;
        EXPECT_EQ(Column, C.Column) << C.Text << ": " << Message;
        EXPECT_FALSE(Message.empty());
    }
}

TEST(ExpressionEngine, EachQueryCompilesAlone) {
    TExpressionEngine E;
    auto Good = E.CreateEvaluator("Good", "1 + 1");
    auto Bad = E.CreateEvaluator("Bad", "1 +");
    TQueryValue V;
    // Creating the evaluator for a broken text does not throw; the syntax error comes out at each
    // Evaluate.
    EXPECT_THROW(Bad->Evaluate(V), EQuerySyntaxError);
    Good->Evaluate(V);
    EXPECT_EQ(V.I, 2);
    EXPECT_THROW(Bad->Evaluate(V), EQuerySyntaxError);  // the error stays its own

    // A syntax check does not take away functions added before it.
    E.AddFunction("Kept", "3");
    int L, C;
    std::string M;
    EXPECT_FALSE(E.CheckSyntax("1 +", L, C, M));
    E.Run("Kept", V);
    EXPECT_EQ(V.I, 3);
    E.ClearScript();
    EXPECT_THROW(E.Run("Kept", V), EQueryRunError);
}

TEST(ExpressionEngine, ConstantsFirstWinsFunctionsLastWins) {
    // The constants outlive any engine, so leftovers would win over the first registration below.
    TExpressionEngine::ResetConstants();
    TExpressionEngine E;
    E.RegisterConstant("Answer", "Test|first", TQueryValue::Integer(1));
    E.RegisterConstant("ANSWER", "Test|second", TQueryValue::Integer(2));
    TExpressionEngine Other;
    Other.RegisterConstant("answer", "Test|third", TQueryValue::Integer(3));
    EXPECT_EQ(RunText(E, "Answer").I, 1);
    EXPECT_EQ(RunText(Other, "answer").I, 1);  // one list for every engine
    EXPECT_EQ(TExpressionEngine::ConstantDescription("answer"), "Test|first");

    E.RegisterFunction("Fn", "Cat", "one", [](TQueryValue& R) { R.SetInteger(1); });
    E.RegisterFunction("FN", "Cat", "two", [](TQueryValue& R) { R.SetInteger(2); });
    EXPECT_EQ(RunText(E, "fn").I, 2);
    EXPECT_EQ(E.FindFunction("Fn")->Description, "two");
    // A function comes before a constant of the same name.
    E.RegisterConstant("Fn", "Test|c", TQueryValue::Integer(9));
    EXPECT_EQ(RunText(E, "Fn").I, 2);
    TExpressionEngine::ResetConstants();
}

TEST(ExpressionEngine, TypedFunctionsGetConvertedArguments) {
    TExpressionEngine E;
    // Both functions must receive arguments already converted. The first one records its texts
    // here, so the test can see what arrived.
    std::string Seen;
    E.RegisterTypedFunction(
        "Two", "Cat", "d",
        [&](const TQueryValue* A) {
            Seen = A[0].S + "|" + A[1].S;
            return true;
        },
        1);
    E.RegisterTypedFunction(
        "Reals", "Cat", "d", [&](const TQueryValue* A) { return A[0].R + A[1].R == 3.5; }, 2);
    EXPECT_TRUE(RunText(E, "Two(12, 'x')").B);
    EXPECT_EQ(Seen, "12|x");
    // The text '1.5' arrives as a real: 1.5 + 2 = 3.5.
    EXPECT_TRUE(RunText(E, "Reals('1.5', 2)").B);
    int L, C;
    std::string M;
    // A wrong number of arguments is found by the syntax check, before the function could be
    // called.
    EXPECT_FALSE(E.CheckSyntax("Two('a')", L, C, M));
    EXPECT_FALSE(E.CheckSyntax("Reals", L, C, M));
}

TEST(ExpressionEngine, UnknownIdentifiersGoToTheResolver) {
    struct TResolving : TExpressionEngine {
        // Returning false leaves the name unknown, which is why VCC fails the syntax check below.
        // The comparison is exact, so "gnd" would be refused as well.
        bool ResolveUnknownIdentifier(std::string_view Name, TQueryValue& Value) override {
            if (Name != "GND") return false;
            Value.SetString(Name);
            return true;
        }
    } E;
    EXPECT_EQ(Shown(RunText(E, "GND")), "S:GND");
    int L, C;
    std::string M;
    EXPECT_FALSE(E.CheckSyntax("VCC", L, C, M));
    // A user-variable handler answers at run time.
    E.SetUserVariableHandler([](std::string_view Name, TQueryValue& V) {
        if (Name != "X") return false;
        V.SetInteger(4);
        return true;
    });
    // The resolver refuses X, so the 4 comes from the handler, and 4 * 2 = 8.
    EXPECT_EQ(RunText(E, "X * 2").I, 8);
    E.AddFunction("Test", "Y");
    TQueryValue V;
    EXPECT_THROW(E.Run("Test", V), EQueryRunError);
}

TEST(ExpressionEngine, DeepNestingIsAnErrorNotAnOverflow) {
    TExpressionEngine E;
    int L, C;
    std::string M;
    // The parentheses are balanced, so depth is the only reason to reject this text. The message
    // must say so, which tells this error from a missing ')'.
    EXPECT_FALSE(E.CheckSyntax(std::string(100000, '(') + "1" + std::string(100000, ')'), L, C, M));
    EXPECT_NE(M.find("nested"), std::string::npos);
    // Signs nest without any parentheses, so they need the depth limit as well.
    EXPECT_FALSE(E.CheckSyntax(std::string(100000, '-') + "1", L, C, M));
    EXPECT_FALSE(E.CheckSyntax(std::string(50000, 'N') + "1", L, C, M));
    // A long flat chain is fine: it is kept flat.
    std::string Chain = "1";
    for (int i = 0; i < 5000; ++i) Chain += " + 1";
    EXPECT_EQ(RunText(E, Chain).I, 5001);
    std::string Ors = "False";
    for (int i = 0; i < 3000; ++i) Ors += " Or False";
    // No operand is True, so the short circuit never ends the chain early and all of it is
    // evaluated.
    EXPECT_FALSE(RunText(E, Ors + " Or 1 = 2").B);
}

TEST(ExpressionEngine, QuotesNamesForQueryTexts) {
    EXPECT_EQ(QuoteQueryText("GND"), "'GND'");
    EXPECT_EQ(QuoteQueryText("it's"), "'it''s'");
    TExpressionEngine E;
    // Round trip with one quote and with two in a row: a'b''c is written as 'a''b''''c' and must
    // read back unchanged.
    EXPECT_EQ(RunText(E, QuoteQueryText("a'b''c")).S, "a'b''c");
    EXPECT_EQ(MembershipQueryText("InNet", "A'B"), "InNet('A''B')");
}

}  // namespace
}  // namespace trazelle
