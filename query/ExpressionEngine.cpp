/*
 * Turns an expression text into a flat program and runs it to one value. TQueryCompiler pulls
 * tokens one at a time while it parses by precedence level, and stores nodes, operands and
 * constants in arrays that refer to each other by index. TQueryRunner walks those nodes from the
 * root without changing them, so one program can be run repeatedly. Function and constant names
 * are settled while compiling, so they must be registered first; user variables are looked up at
 * each run. Script functions and evaluators compile at their first use and then remember either
 * the program or the syntax error.
 */
#include "query/ExpressionEngine.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace trazelle {

namespace {

// ---- node operations ------------------------------------------------------------------------

enum TOp : std::uint8_t { opConst, opCall, opSystem, opUserVariable, opNeg, opNot, opChain };

// Chain operators (the operator before an operand).
enum TChainOp : std::uint8_t {
    // Only the parser's level decides precedence, not the order here. ApplyOperator sends
    // comparisons, Like and the three logical operators their own way and hands the rest to
    // Arithmetic.
    coAdd,
    coSub,
    coMul,
    coDivide,
    coDiv,
    coMod,
    coPow,
    coEq,
    coNe,
    coLt,
    coLe,
    coGt,
    coGe,
    coLike,
    coAnd,
    coXor,
    coOr,
};

// System functions.
enum TSystem : std::int32_t { sfAvg, sfMax, sfMin, sfSum, sfProd, sfRandom, sfCopy, sfPos, sfLength, sfPred, sfSucc };

// One built-in function and the argument counts the compiler accepts for it, both ends included.
// SystemFunction relies on that check: it reads Args[0] of AVG, MAX and the like without looking
// at the count. The upper bound 1 << 15 lies above what the argument parser lets through, so it
// sets no limit of its own.
struct TSystemFunction {
    const char* Name;
    TSystem Id;
    int MinArgs, MaxArgs;
};
constexpr TSystemFunction SystemFunctions[] = {
    {"AVG", sfAvg, 1, 1 << 15},   {"MAX", sfMax, 1, 1 << 15}, {"MIN", sfMin, 1, 1 << 15}, {"SUM", sfSum, 1, 1 << 15},
    {"PROD", sfProd, 1, 1 << 15}, {"RANDOM", sfRandom, 0, 1}, {"COPY", sfCopy, 3, 3},     {"POS", sfPos, 2, 2},
    {"LENGTH", sfLength, 1, 1},   {"PRED", sfPred, 1, 1},     {"SUCC", sfSucc, 1, 1},
};

// The match is exact, so the caller must pass the name already in upper case.
const TSystemFunction* FindSystemFunction(std::string_view Upper) {
    for (const auto& F : SystemFunctions)
        if (Upper == F.Name) return &F;
    return nullptr;
}

// ---- the process-wide constants ---------------------------------------------------------------

struct TConstant {
    TQueryValue Value;
    std::string Description;
};
// The table is made at the first call, so constants can be registered while other units are still
// initialising their statics. Keys are upper case names.
std::unordered_map<std::string, TConstant>& Constants() {
    static std::unordered_map<std::string, TConstant> C;
    return C;
}

// One generator for every engine in the process. The seed is fixed, so the same order of RANDOM
// calls gives the same numbers in each run of the program.
std::mt19937_64& RandomSource() {
    static std::mt19937_64 R{0x5eed};
    return R;
}

// ---- tokens -----------------------------------------------------------------------------------

enum class TTok : std::uint8_t {
    End,
    Number,
    String,
    Identifier,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge
};

// Lines count from 0 and columns from 1; syntax errors carry the same numbering.
struct TPos {
    int Line = 0, Column = 1;
};

// Reserved words, told apart once by the tokenizer.
enum class TWord : std::uint8_t { None, Or, Xor, And, Not, Div, Mod, Like, True, False };

// Expects upper case. Gives None for an ordinary identifier.
TWord WordOf(std::string_view Upper) {
    static constexpr std::pair<std::string_view, TWord> Words[] = {
        {"OR", TWord::Or},   {"XOR", TWord::Xor},   {"AND", TWord::And},   {"NOT", TWord::Not},    {"DIV", TWord::Div},
        {"MOD", TWord::Mod}, {"LIKE", TWord::Like}, {"TRUE", TWord::True}, {"FALSE", TWord::False}};
    for (const auto& [W, Id] : Words)
        if (Upper == W) return Id;
    return TWord::None;
}

// The current token. Number holds something meaningful only when Kind is Number; Word is None for
// everything but a reserved word, so the parser can test it without looking at Kind.
struct TToken {
    TTok Kind = TTok::End;
    TWord Word = TWord::None;
    std::string Text;  // identifier (as written) or string value
    TQueryValue Number;
    int Line = 0, Column = 1;
    TPos Pos() const { return {Line, Column}; }
};

// Plain ASCII ranges, independent of the locale. A letter outside them cannot start or continue a
// name and ends up as an illegal character in Advance.
bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

}  // namespace

// ---- the compiler -------------------------------------------------------------------------------

class TQueryCompiler {
public:
    // Keeps only a view of the text, so the text must outlive the compile. The finished program
    // holds its own copies of names and strings.
    TQueryCompiler(TExpressionEngine& AEngine, std::string_view AText) : Engine(AEngine), Text(AText) {}

    // Compiles the whole text or throws EQuerySyntaxError. The program is moved out at the end, so
    // a compiler object serves one compile.
    std::unique_ptr<TCompiledQuery> Compile() {
        Q = std::make_unique<TCompiledQuery>();
        Advance();
        if (Tok.Kind == TTok::End) Fail("Expression expected", Tok);
        const std::int32_t Root = ParseLevel(0);
        // ParseLevel stops at the first token that cannot continue the expression. Anything left
        // over is an error here: in "1 2" the parser returns after 1 and the 2 is reported.
        if (Tok.Kind != TTok::End)
            Fail(Tok.Kind == TTok::RParen ? "Unexpected ')'" : "Operator or end of expression expected", Tok);
        Q->Root = Root;
        return std::move(Q);
    }

private:
    // ---- tokenizer ----
    [[noreturn]] void Fail(const std::string& Message, const TPos& At) {
        throw EQuerySyntaxError(Message, At.Line, At.Column);
    }
    [[noreturn]] void Fail(const std::string& Message, const TToken& At) { Fail(Message, At.Pos()); }
    [[noreturn]] void FailAt(const std::string& Message, int L, int C) { throw EQuerySyntaxError(Message, L, C); }

    void SkipBlanks() {
        while (Pos < Text.size()) {
            const char C = Text[Pos];
            if (C == '\r' || C == '\n') {
                ++Pos;
                // A CR LF pair counts as one line break; otherwise the line numbers in errors
                // would run at double speed.
                if (C == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
                ++Line;
                // Columns are computed as the distance from this offset, so it must move with each
                // line break.
                LineStart = Pos;
            } else if (C == ' ' || C == '\t' || C == '\f' || C == '\v' || C == '\0') {
                ++Pos;
            } else {
                break;
            }
        }
    }

    // Replaces Tok with the next token. The position is taken after the blanks, so it points at
    // the token itself. At the end of the text Kind stays End, and calling again gives End again.
    void Advance() {
        SkipBlanks();
        Tok.Kind = TTok::End;
        Tok.Word = TWord::None;
        Tok.Text.clear();
        Tok.Line = Line;
        Tok.Column = static_cast<int>(Pos - LineStart) + 1;
        if (Pos >= Text.size()) return;
        const char C = Text[Pos];
        if (IsIdentStart(C)) {
            const std::size_t B = Pos;
            while (Pos < Text.size() && IsIdentChar(Text[Pos])) ++Pos;
            Tok.Kind = TTok::Identifier;
            Tok.Text.assign(Text.substr(B, Pos - B));
            // The longest reserved word, FALSE, has five letters, so longer names skip the upper
            // casing and the table search.
            if (Tok.Text.size() <= 5) Tok.Word = WordOf(platform::UpperCase(Tok.Text));
            return;
        }
        if (IsDigit(C) || (C == '.' && Pos + 1 < Text.size() && IsDigit(Text[Pos + 1]))) {
            ReadNumber();
            return;
        }
        if (C == '\'') {
            ReadString();
            return;
        }
        ++Pos;
        // Consumes the next character only if it is the given one, which joins two-character
        // operators.
        auto Two = [&](char Next) {
            if (Pos < Text.size() && Text[Pos] == Next) {
                ++Pos;
                return true;
            }
            return false;
        };
        switch (C) {
            case '(': Tok.Kind = TTok::LParen; return;
            case ')': Tok.Kind = TTok::RParen; return;
            case ',': Tok.Kind = TTok::Comma; return;
            case '+': Tok.Kind = TTok::Plus; return;
            case '-': Tok.Kind = TTok::Minus; return;
            case '*': Tok.Kind = TTok::Star; return;
            case '/': Tok.Kind = TTok::Slash; return;
            case '^': Tok.Kind = TTok::Caret; return;
            case '=': Tok.Kind = TTok::Eq; return;
            // The longer operators are tried first: "<>" gives Ne, "<=" gives Le, and "<" alone
            // gives Lt.
            case '<': Tok.Kind = Two('>') ? TTok::Ne : Two('=') ? TTok::Le : TTok::Lt; return;
            case '>': Tok.Kind = Two('=') ? TTok::Ge : TTok::Gt; return;
            default: break;
        }
        // A plain char may be signed, so without this cast a byte such as 0xE9 would be reported
        // as a negative number.
        const unsigned char U = static_cast<unsigned char>(C);
        Fail(U >= 32 && U < 127 ? std::string("Illegal character '") + C + "'"
                                : "Illegal character #" + platform::IntToStr(U),
             Tok);
    }

    // Reads a number without a sign; a minus is handled by ParseUnary. The way the number is
    // written decides its kind: "5" is integral, while "5.", "5.0" and "5e0" are real.
    void ReadNumber() {
        const std::size_t B = Pos;
        bool Real = false;
        while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
        if (Pos + 1 < Text.size() && Text[Pos] == '.' && IsDigit(Text[Pos + 1])) {
            Real = true;
            ++Pos;
            while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
        } else if (Pos < Text.size() && Text[Pos] == '.' && (Pos + 1 >= Text.size() || Text[Pos + 1] != '.')) {
            // "5." reads as 5.0, as the usual number syntax allows.
            Real = true;
            ++Pos;
        }
        if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
            std::size_t E = Pos + 1;
            // The exponent is looked at ahead of Pos and taken only if a digit follows. "2e3"
            // becomes one real number; in "2e" Pos stays before the e, and the next check rejects
            // it.
            if (E < Text.size() && (Text[E] == '+' || Text[E] == '-')) ++E;
            if (E < Text.size() && IsDigit(Text[E])) {
                Real = true;
                Pos = E;
                while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
            }
        }
        // Stops "3x" from being read as the number 3 followed by the name x.
        if (Pos < Text.size() && IsIdentStart(Text[Pos])) Fail("Illegal number", Tok);
        const std::string_view N = Text.substr(B, Pos - B);
        Tok.Kind = TTok::Number;
        if (!ReadNumberText(N, Tok.Number)) Fail("Illegal number", Tok);
        // ReadNumberText may answer with an integral value for a text such as "5.0". Making it
        // real keeps the kind tied to the spelling.
        if (Real && Tok.Number.IsIntegral()) Tok.Number.SetReal(static_cast<double>(Tok.Number.I));
        if (!Real && !Tok.Number.IsIntegral()) {
            // An integer too long for 64 bits reads as a real.
            double V = 0;
            if (!platform::TryStrToFloat(N, V) || !std::isfinite(V)) Fail("Illegal number", Tok);
            Tok.Number.SetReal(V);
        }
    }

    // Reads a string in apostrophes; the quotes are dropped from the value. A string cannot run
    // over a line break. Errors point at the opening quote because Tok keeps the position set in
    // Advance.
    void ReadString() {
        ++Pos;
        Tok.Kind = TTok::String;
        while (true) {
            if (Pos >= Text.size() || Text[Pos] == '\r' || Text[Pos] == '\n') Fail("Unterminated string", Tok);
            const char C = Text[Pos++];
            if (C == '\'') {
                // Two apostrophes in a row stand for one inside the string: 'it''s' gives it's.
                // QuoteQueryText writes the same form.
                if (Pos < Text.size() && Text[Pos] == '\'') {
                    Tok.Text += '\'';
                    ++Pos;
                    continue;
                }
                return;
            }
            Tok.Text += C;
        }
    }

    // ---- nodes ----
    struct TSub {
        // Index into the program's Nodes. An index is used rather than a pointer because the array
        // grows while parsing.
        std::int32_t Node;
        // Levels of nodes from here down, with a leaf as 1. Add uses it to bound how deep the
        // runner will recurse.
        int Height;
    };

    // Appends a finished node and stamps its source position. Children are added before their
    // parent, so a node refers only to lower indexes. The height limit is checked here because
    // each node goes through this method.
    TSub Add(TQueryNode N, int Height, const TPos& At) {
        if (Height > TExpressionEngine::MaxHeight) Fail("Expression too complex", At);
        N.Line = At.Line;
        N.Column = At.Column;
        Q->Nodes.push_back(N);
        return {static_cast<std::int32_t>(Q->Nodes.size() - 1), Height};
    }

    // Each literal gets its own entry in the pool, even when the same value occurs twice.
    TSub Constant(const TQueryValue& V, const TPos& At) {
        Q->Constants.push_back(V);
        TQueryNode N;
        N.Op = opConst;
        N.A = static_cast<std::int32_t>(Q->Constants.size() - 1);
        return Add(N, 1, At);
    }

    // ---- grammar: levels 0 Or, 1 Xor, 2 And, 3 comparison, 4 additive, 5 multiplicative, 6 power ----
    bool ChainOperator(int Level, std::uint8_t& Op) const {
        // Tells whether the current token is an operator of the given level and which one, without
        // consuming it. Op is left alone when the answer is false.
        auto Word = [&](TWord W) { return Tok.Word == W; };
        switch (Level) {
            case 0:
                if (Word(TWord::Or)) {
                    Op = coOr;
                    return true;
                }
                return false;
            case 1:
                if (Word(TWord::Xor)) {
                    Op = coXor;
                    return true;
                }
                return false;
            case 2:
                if (Word(TWord::And)) {
                    Op = coAnd;
                    return true;
                }
                return false;
            case 3:
                switch (Tok.Kind) {
                    case TTok::Eq: Op = coEq; return true;
                    case TTok::Ne: Op = coNe; return true;
                    case TTok::Lt: Op = coLt; return true;
                    case TTok::Le: Op = coLe; return true;
                    case TTok::Gt: Op = coGt; return true;
                    case TTok::Ge: Op = coGe; return true;
                    default: break;
                }
                if (Word(TWord::Like)) {
                    Op = coLike;
                    return true;
                }
                return false;
            case 4:
                if (Tok.Kind == TTok::Plus) {
                    Op = coAdd;
                    return true;
                }
                if (Tok.Kind == TTok::Minus) {
                    Op = coSub;
                    return true;
                }
                return false;
            case 5:
                if (Tok.Kind == TTok::Star) {
                    Op = coMul;
                    return true;
                }
                if (Tok.Kind == TTok::Slash) {
                    Op = coDivide;
                    return true;
                }
                if (Word(TWord::Div)) {
                    Op = coDiv;
                    return true;
                }
                if (Word(TWord::Mod)) {
                    Op = coMod;
                    return true;
                }
                return false;
            case 6:
                if (Tok.Kind == TTok::Caret) {
                    Op = coPow;
                    return true;
                }
                return false;
        }
        return false;
    }

    // A chain of operands of one level, kept flat so a long chain needs no deep recursion.
    std::int32_t ParseLevel(int Level) { return ParseLevelSub(Level).Node; }

    // Each level takes its operands from the next tighter one, and past level 6 come the signs and
    // NOT. So "-2 ^ 2" is (-2) ^ 2 = 4, and "NOT A = B" is (NOT A) = B. Operators of one level
    // group from the left: "2 ^ 3 ^ 2" is 8 ^ 2 = 64. A level without an operator adds no node and
    // returns its operand unchanged.
    TSub ParseLevelSub(int Level) {
        if (Level > 6) return ParseUnary();
        const TPos First = Tok.Pos();
        TSub Left = ParseLevelSub(Level + 1);
        std::uint8_t Op = 0;
        if (!ChainOperator(Level, Op)) return Left;
        // Operands are gathered locally first. Parsing the right sides appends their own operands
        // to the program, which would otherwise break up this chain's run of neighbouring entries.
        std::vector<std::int32_t> Operands{Left.Node};
        // Ops[i] is the operator before operand i. The first operand has none; its entry is a
        // filler that the runner does not read. "10 - 3 - 2" gives operands 10, 3, 2 and the
        // operators filler, coSub, coSub.
        std::vector<std::uint8_t> Ops{0};
        int Height = Left.Height;
        while (ChainOperator(Level, Op)) {
            const TPos At = Tok.Pos();
            Advance();
            if (Tok.Kind == TTok::End) Fail("Operand expected after operator", At);
            TSub Right = ParseLevelSub(Level + 1);
            Operands.push_back(Right.Node);
            Ops.push_back(Op);
            Height = std::max(Height, Right.Height);
            // The node stores the count in 16 bits, so the chain must stop before the count would
            // wrap.
            if (Operands.size() >= 0xFFFF) Fail("Expression too complex", At);
        }
        TQueryNode N;
        N.Op = opChain;
        N.Level = static_cast<std::uint8_t>(Level);
        N.A = static_cast<std::int32_t>(Q->Operands.size());
        N.Count = static_cast<std::uint16_t>(Operands.size());
        Q->Operands.insert(Q->Operands.end(), Operands.begin(), Operands.end());
        // ChainOps runs parallel to Operands, and the runner uses one start index for both. This
        // brings it to the length Operands had before this chain, so the operators land beside
        // their operands.
        Q->ChainOps.resize(Q->Operands.size() - Operands.size());
        Q->ChainOps.insert(Q->ChainOps.end(), Ops.begin(), Ops.end());
        // The whole chain adds one level whatever its length: "1 + 2 + 3 + 4" has height 2. The
        // node takes the position of its first operand.
        return Add(N, Height + 1, First);
    }

    // Counts how deep the parser itself is recursing, for parentheses, signs and argument lists.
    // The height limit cannot replace it: parentheses and a leading plus recurse but add no node.
    struct TNestGuard {
        TQueryCompiler& C;
        TNestGuard(TQueryCompiler& AC, const TPos& At) : C(AC) {
            if (++C.Nesting > TExpressionEngine::MaxNesting) C.Fail("Expression nested too deeply", At);
        }
        ~TNestGuard() { --C.Nesting; }
    };

    // Calls itself for the operand, so "- - 5" and "NOT NOT A" work, with each prefix counted as
    // one nesting step.
    TSub ParseUnary() {
        const TPos At = Tok.Pos();
        const bool IsNot = Tok.Word == TWord::Not;
        if (IsNot || Tok.Kind == TTok::Minus || Tok.Kind == TTok::Plus) {
            TNestGuard G(*this, At);
            const bool Plus = Tok.Kind == TTok::Plus;
            Advance();
            if (Tok.Kind == TTok::End) Fail("Operand expected", At);
            TSub Operand = ParseUnary();
            // A leading plus leaves no node and no check, so the operand keeps its kind, even a
            // string.
            if (Plus) return Operand;
            TQueryNode N;
            N.Op = IsNot ? opNot : opNeg;
            N.A = Operand.Node;
            return Add(N, Operand.Height + 1, At);
        }
        return ParsePrimary();
    }

    TSub ParsePrimary() {
        const TPos At = Tok.Pos();
        switch (Tok.Kind) {
            case TTok::Number: {
                // Copied before Advance, which reuses Tok for the next token.
                TQueryValue V = Tok.Number;
                Advance();
                return Constant(V, At);
            }
            case TTok::String: {
                TQueryValue V = TQueryValue::String(Tok.Text);
                Advance();
                return Constant(V, At);
            }
            case TTok::LParen: {
                TNestGuard G(*this, At);
                Advance();
                if (Tok.Kind == TTok::RParen) Fail("Expression expected", Tok);
                TSub Inner = ParseLevelSub(0);
                if (Tok.Kind != TTok::RParen) Fail("')' expected", Tok);
                Advance();
                return Inner;
            }
            case TTok::Identifier: return ParseIdentifier();
            case TTok::End: Fail("Unexpected end of expression", Tok);
            default: Fail("Operand expected", Tok);
        }
    }

    // Settles a name in a fixed order: TRUE and FALSE, registered functions, system functions,
    // constants, ResolveUnknownIdentifier, and last a user variable. An earlier match hides a
    // later one, so registering a function called MAX replaces the built-in MAX for texts compiled
    // afterwards.
    TSub ParseIdentifier() {
        const TPos At = Tok.Pos();
        const std::string Name = Tok.Text;
        const TWord W = Tok.Word;
        if (W != TWord::None && W != TWord::True && W != TWord::False)
            Fail("Operand expected but '" + Name + "' found", At);
        Advance();
        if (W == TWord::True || W == TWord::False) return Constant(TQueryValue::Boolean(W == TWord::True), At);
        const std::string Upper = platform::UpperCase(Name);

        // Parentheses are optional for a call without arguments: F and F() both leave Args empty
        // and compile to the same node.
        const bool HasArgs = Tok.Kind == TTok::LParen;
        std::vector<TSub> Args;
        if (HasArgs) {
            TNestGuard G(*this, At);
            Advance();
            if (Tok.Kind != TTok::RParen) {
                while (true) {
                    Args.push_back(ParseLevelSub(0));
                    // Keeps the count well within the node's 16-bit field.
                    if (Args.size() >= 0x7FFF) Fail("Too many arguments", At);
                    if (Tok.Kind == TTok::Comma) {
                        Advance();
                        continue;
                    }
                    if (Tok.Kind != TTok::RParen) Fail("')' or ',' expected", Tok);
                    break;
                }
            }
            Advance();
        }
        // Builds the call node: A holds the target (a function index or a TSystem value) and B the
        // first argument in Operands. A chain node differs in that its A is the first operand. The
        // arguments are appended only now, after all of them are parsed, so they lie next to each
        // other.
        auto Call = [&](std::uint8_t Op, std::int32_t Target) {
            int Height = 0;
            TQueryNode N;
            N.Op = Op;
            N.A = Target;
            N.Count = static_cast<std::uint16_t>(Args.size());
            N.B = static_cast<std::int32_t>(Q->Operands.size());
            for (const TSub& S : Args) {
                Q->Operands.push_back(S.Node);
                Height = std::max(Height, S.Height);
            }
            // A call has no operators, but ChainOps must grow with Operands to keep the two in
            // step for later chains.
            Q->ChainOps.resize(Q->Operands.size());
            return Add(N, Height + 1, At);
        };

        if (auto It = Engine.FunctionIndex.find(Upper); It != Engine.FunctionIndex.end()) {
            const TRegisteredFunction* F = &Engine.Functions[It->second];
            if (static_cast<int>(Args.size()) != F->ArgumentCount)
                Fail("'" + F->Name + "' takes " + platform::IntToStr(F->ArgumentCount) +
                         (F->ArgumentCount == 1 ? " argument" : " arguments"),
                     At);
            // The program gathers the flags of the functions it calls at this moment; flags set on
            // a function afterwards do not reach it.
            Q->Reads |= F->Reads;
            // The index stays right when a function is registered again, since RegisterHandler
            // replaces the entry in place. The program then calls the new handler.
            return Call(opCall, static_cast<std::int32_t>(It->second));
        }
        if (const TSystemFunction* S = FindSystemFunction(Upper)) {
            const int N = static_cast<int>(Args.size());
            if (N < S->MinArgs || N > S->MaxArgs) Fail("Wrong number of arguments for '" + Name + "'", At);
            if (S->Id == sfRandom) Q->Reads |= qrRandom;
            return Call(opSystem, S->Id);
        }
        // From here on a name is a plain value, so constants and user variables cannot be written
        // with parentheses.
        if (HasArgs) Fail("Unknown function '" + Name + "'", At);
        // The value is copied into the program, so a later ResetConstants does not affect it.
        if (const TQueryValue* C = TExpressionEngine::FindConstant(Upper)) return Constant(*C, At);
        TQueryValue V;
        if (Engine.ResolveUnknownIdentifier(Name, V)) return Constant(V, At);
        if (Engine.UserVariableHandler) {
            // The name is kept as written, and its value is asked for at each run. Each mention
            // adds its own entry.
            Q->UserVariables.push_back(Name);
            TQueryNode N;
            N.Op = opUserVariable;
            N.A = static_cast<std::int32_t>(Q->UserVariables.size() - 1);
            return Add(N, 1, At);
        }
        Fail("Unknown identifier '" + Name + "'", At);
    }

    TExpressionEngine& Engine;
    std::string_view Text;
    std::size_t Pos = 0, LineStart = 0;
    int Line = 0;
    int Nesting = 0;
    TToken Tok;
    std::unique_ptr<TCompiledQuery> Q;
};

// ---- the runner ----------------------------------------------------------------------------------

namespace {

[[noreturn]] void InvalidOperation() { throw EQueryRunError("Invalid variant operation"); }
[[noreturn]] void DivisionByZero() { throw EQueryRunError("Division by zero"); }

// Sets N to V as a number. A string is accepted if its text reads as a number, so '2' * 3 gives 6;
// other text and other kinds throw.
void RequireNumber(const TQueryValue& V, TQueryValue& N) {
    if (V.IsNumber()) {
        N = V;
        return;
    }
    if (V.Kind == TValueKind::String && ReadNumberText(V.S, N)) return;
    if (V.Kind == TValueKind::String)
        throw EQueryRunError("Could not convert variant of type (String) into type (Double)");
    InvalidOperation();
}

// Stores a whole number in the smaller kind when it fits 32 bits: 2147483647 becomes an Integer
// and 2147483648 an Int64.
void SetIntegral(TQueryValue& R, std::int64_t V) {
    if (V >= std::numeric_limits<std::int32_t>::min() && V <= std::numeric_limits<std::int32_t>::max())
        R.SetInteger(static_cast<std::int32_t>(V));
    else
        R.SetInt64(V);
}

double AsReal(const TQueryValue& N) { return N.IsIntegral() ? static_cast<double>(N.I) : N.R; }

// Computes L Op R and leaves the result in L. The operands are first converted into A and B, so L
// may be overwritten freely.
void Arithmetic(std::uint8_t Op, TQueryValue& L, const TQueryValue& R) {
    // Only two strings join: '2' + '3' gives '23', but '2' + 3 goes on to the numeric branch and
    // gives 5.
    if (Op == coAdd && L.Kind == TValueKind::String && R.Kind == TValueKind::String) {
        L.S += R.S;
        return;
    }
    TQueryValue A, B;
    RequireNumber(L, A);
    RequireNumber(R, B);
    switch (Op) {
        case coAdd:
        case coSub:
        case coMul: {
            if (A.IsIntegral() && B.IsIntegral()) {
                std::int64_t V = 0;
                const bool Over = Op == coAdd   ? __builtin_add_overflow(A.I, B.I, &V)
                                  : Op == coSub ? __builtin_sub_overflow(A.I, B.I, &V)
                                                : __builtin_mul_overflow(A.I, B.I, &V);
                // A result too big for 64 bits falls through and is computed again as a real, with
                // the loss of precision that brings.
                if (!Over) {
                    SetIntegral(L, V);
                    return;
                }
            }
            const double X = AsReal(A), Y = AsReal(B);
            L.SetReal(Op == coAdd ? X + Y : Op == coSub ? X - Y : X * Y);
            return;
        }
        case coDivide: {
            const double Y = AsReal(B);
            // This division is always real, so 7 / 2 gives 3.5 and 6 / 2 gives a real 3. DIV and
            // MOD below work on whole numbers and cut toward zero: -7 DIV 2 is -3 and -7 MOD 2 is
            // -1.
            if (Y == 0) DivisionByZero();
            L.SetReal(AsReal(A) / Y);
            return;
        }
        case coDiv:
        case coMod: {
            const std::int64_t X = ValueToInt64(A), Y = ValueToInt64(B);
            if (Y == 0) DivisionByZero();
            // The true quotient is one more than 64 bits can hold, and C++ leaves both / and %
            // undefined for this pair. The remainder is known to be 0, so only DIV fails.
            if (X == std::numeric_limits<std::int64_t>::min() && Y == -1) {
                if (Op == coMod)
                    SetIntegral(L, 0);
                else
                    throw EQueryRunError("Integer overflow");
                return;
            }
            SetIntegral(L, Op == coDiv ? X / Y : X % Y);
            return;
        }
        case coPow: L.SetReal(std::pow(AsReal(A), AsReal(B))); return;
        default: InvalidOperation();
    }
}

// One Boolean side is enough to make the operation logical. Otherwise it works on the bits of
// whole numbers: 6 AND 3 is 2, 6 OR 3 is 7 and 6 XOR 3 is 5.
void Logical(std::uint8_t Op, TQueryValue& L, const TQueryValue& R) {
    if (L.Kind == TValueKind::Boolean || R.Kind == TValueKind::Boolean) {
        const bool X = ValueToBoolean(L), Y = ValueToBoolean(R);
        L.SetBoolean(Op == coAnd ? (X && Y) : Op == coOr ? (X || Y) : (X != Y));
        return;
    }
    const std::int64_t X = ValueToInt64(L), Y = ValueToInt64(R);
    SetIntegral(L, Op == coAnd ? (X & Y) : Op == coOr ? (X | Y) : (X ^ Y));
}

// Replaces the left value with the result, which lets the runner fold a chain into a single value
// from left to right.
void ApplyOperator(std::uint8_t Op, TQueryValue& L, const TQueryValue& R) {
    switch (Op) {
        case coEq: L.SetBoolean(ValuesEqual(L, R)); return;
        case coNe: L.SetBoolean(!ValuesEqual(L, R)); return;
        case coLt: L.SetBoolean(CompareValues(L, R) < 0); return;
        case coLe: L.SetBoolean(CompareValues(L, R) <= 0); return;
        case coGt: L.SetBoolean(CompareValues(L, R) > 0); return;
        case coGe: L.SetBoolean(CompareValues(L, R) >= 0); return;
        case coLike: L.SetBoolean(LikeMatch(ValueToText(L), ValueToText(R))); return;
        case coAnd:
        case coOr:
        case coXor: Logical(Op, L, R); return;
        default: Arithmetic(Op, L, R); return;
    }
}

// The argument values arrive unconverted, so each case converts what it needs. The compiler has
// already checked their number.
void SystemFunction(std::int32_t Id, const TQueryValue* Args, int Count, TQueryValue& Result) {
    switch (Id) {
        case sfAvg:
        case sfSum:
        case sfProd: {
            TQueryValue Acc;
            RequireNumber(Args[0], Acc);
            for (int i = 1; i < Count; ++i) {
                TQueryValue N;
                // Each argument is made a number before it is added, so SUM('2', '3') gives 5,
                // while '2' + '3' would join the texts.
                RequireNumber(Args[i], N);
                Arithmetic(Id == sfProd ? coMul : coAdd, Acc, N);
            }
            // The total is divided as a real: AVG(1, 2) gives 1.5 although the sum is integral.
            if (Id == sfAvg) Acc.SetReal(AsReal(Acc) / Count);
            Result = Acc;
            return;
        }
        case sfMax:
        case sfMin: {
            TQueryValue Best;
            RequireNumber(Args[0], Best);
            for (int i = 1; i < Count; ++i) {
                TQueryValue N;
                RequireNumber(Args[i], N);
                // Both sides are numbers here, so MAX('10', 9) compares by size rather than as
                // text. Of equal values the first is kept.
                const int C = CompareValues(N, Best);
                if (Id == sfMax ? C > 0 : C < 0) Best = N;
            }
            Result = Best;
            return;
        }
        case sfRandom: {
            if (Count == 0) {
                Result.SetReal(std::uniform_real_distribution<double>(0, 1)(RandomSource()));
                return;
            }
            const std::int64_t N = ValueToInt64(Args[0]);
            // Gives 0 to N - 1, so RANDOM(6) gives 0 to 5. The distribution requires its upper end
            // not to lie below the lower one, hence the separate answer for zero and negative N.
            SetIntegral(Result, N <= 0 ? 0 : std::uniform_int_distribution<std::int64_t>(0, N - 1)(RandomSource()));
            return;
        }
        case sfCopy: {
            const std::string S = ValueToText(Args[0]);
            std::int64_t Index = ValueToInt64(Args[1]), N = ValueToInt64(Args[2]);
            // Positions count from 1. A start before the text moves to its beginning without
            // shortening the count: COPY('abc', 0, 2) gives 'ab'.
            if (Index < 1) Index = 1;
            if (N < 0 || Index > static_cast<std::int64_t>(S.size())) {
                Result.SetString("");
                return;
            }
            // The count is cut to what is left of the text: COPY('abc', 2, 10) takes min(10, 3 - 2
            // + 1) = 2 characters, 'bc'. The start was checked above, so substr cannot throw.
            Result.SetString(std::string_view(S).substr(
                static_cast<std::size_t>(Index - 1),
                static_cast<std::size_t>(std::min<std::int64_t>(N, static_cast<std::int64_t>(S.size()) - Index + 1))));
            return;
        }
        case sfPos: {
            const std::string Sub = ValueToText(Args[0]), S = ValueToText(Args[1]);
            // An empty search text counts as not found and gives 0; find alone would report it at
            // the start. Positions count from 1, so POS('b', 'abc') is 2.
            const std::size_t P = Sub.empty() ? std::string::npos : S.find(Sub);
            Result.SetInteger(P == std::string::npos ? 0 : static_cast<std::int32_t>(P + 1));
            return;
        }
        case sfLength:
            Result.SetInteger(
                static_cast<std::int32_t>(std::min<std::size_t>(ValueToText(Args[0]).size(), 0x7FFFFFFF)));
            return;
        case sfPred:
        case sfSucc: {
            TQueryValue N;
            RequireNumber(Args[0], N);
            // PRED and SUCC step whole numbers only. A real such as 5.0 is refused even though its
            // value is whole.
            if (!N.IsIntegral()) throw EQueryRunError("Ordinal type required");
            Arithmetic(Id == sfPred ? coSub : coAdd, N, TQueryValue::Integer(1));
            Result = N;
            return;
        }
    }
    InvalidOperation();
}

}  // namespace

// Runs one program by recursion from the root. Its depth is bounded by the height limit the
// compiler applied to each node.
class TQueryRunner {
public:
    TQueryRunner(TExpressionEngine& AEngine, const TCompiledQuery& AQuery) : Engine(AEngine), Q(AQuery) {}

    // Writes the value of one node to Out. Chains and prefix operators also use Out as their
    // working value, so an exception can leave a partial result in it.
    void Eval(std::int32_t Index, TQueryValue& Out) {
        const TQueryNode& N = Q.Nodes[static_cast<std::size_t>(Index)];
        switch (N.Op) {
            case opConst: Out = Q.Constants[static_cast<std::size_t>(N.A)]; return;
            case opNeg: {
                Eval(N.A, Out);
                TQueryValue V;
                RequireNumber(Out, V);
                // The lowest 64-bit integer has no positive counterpart in 64 bits, so its
                // negation is made as a real.
                if (V.IsIntegral() && V.I != std::numeric_limits<std::int64_t>::min())
                    SetIntegral(Out, -V.I);
                else
                    Out.SetReal(-AsReal(V));
                return;
            }
            case opNot: {
                Eval(N.A, Out);
                // A Boolean, or the text True or False in whatever case, is negated logically.
                // Everything else becomes a whole number with its bits flipped, so NOT 5 is -6.
                if (Out.Kind == TValueKind::Boolean)
                    Out.B = !Out.B;
                else if (Out.Kind == TValueKind::String &&
                         (platform::SameText(Out.S, "True") || platform::SameText(Out.S, "False")))
                    Out.SetBoolean(!ValueToBoolean(Out));
                else
                    SetIntegral(Out, ~ValueToInt64(Out));
                return;
            }
            case opChain: {
                const std::int32_t* Operands = Q.Operands.data() + N.A;
                const std::uint8_t* Ops = Q.ChainOps.data() + N.A;
                Eval(Operands[0], Out);
                TQueryValue Right;
                // A skipped operand is not evaluated at all: in "FALSE AND X" a failing X raises
                // nothing. Only a Boolean on the left stops the work; in "0 AND X" X is still
                // evaluated.
                for (int i = 1; i < N.Count; ++i) {
                    // And and Or stop as soon as a Boolean decides the answer.
                    if (Out.Kind == TValueKind::Boolean && ((Ops[i] == coAnd && !Out.B) || (Ops[i] == coOr && Out.B)))
                        continue;
                    Eval(Operands[i], Right);
                    ApplyOperator(Ops[i], Out, Right);
                }
                return;
            }
            case opCall:
            case opSystem: {
                const int Count = N.Count;
                // Calls with up to four arguments need no array from the heap.
                TQueryValue Small[4];
                std::vector<TQueryValue> Large;
                TQueryValue* Args = Small;
                if (Count > 4) {
                    Large.resize(static_cast<std::size_t>(Count));
                    Args = Large.data();
                }
                // Every argument is evaluated before the call, including the branch IIF will not
                // choose. IIF(X = 0, 0, 1 / X) therefore still raises the division error when X is
                // 0.
                for (int i = 0; i < Count; ++i) Eval(Q.Operands[static_cast<std::size_t>(N.B + i)], Args[i]);
                if (N.Op == opSystem) {
                    SystemFunction(N.A, Args, Count, Out);
                    return;
                }
                const TRegisteredFunction& F = Engine.Functions[static_cast<std::size_t>(N.A)];
                ConvertArguments(F, Args, Count);
                F.Handler(Args, Count, Out);
                return;
            }
            case opUserVariable: {
                const std::string& Name = Q.UserVariables[static_cast<std::size_t>(N.A)];
                // The compiler only checked that a handler was set. It may have been removed
                // since, or may not know the name, and both count as an unknown identifier.
                if (!Engine.UserVariableHandler || !Engine.UserVariableHandler(Name, Out))
                    throw EQueryRunError("Unknown identifier '" + Name + "'");
                return;
            }
        }
        InvalidOperation();
    }

private:
    // Brings the arguments to the form the handler reads, so handlers can use S or R directly.
    // Kinds 0 and 1 get strings, kinds 2, 3, 10 and 11 get reals, and the rest, such as -1 and 12,
    // are passed as evaluated.
    static void ConvertArguments(const TRegisteredFunction& F, TQueryValue* Args, int Count) {
        switch (F.ArgumentKind) {
            case 0:
            case 1:
                for (int i = 0; i < Count; ++i)
                    if (Args[i].Kind != TValueKind::String) Args[i].SetString(ValueToText(Args[i]));
                return;
            case 2:
            case 3:
            case 10:
            case 11:
                for (int i = 0; i < Count; ++i) Args[i].SetReal(ValueToReal(Args[i]));
                return;
            default: return;
        }
    }

    TExpressionEngine& Engine;
    const TCompiledQuery& Q;
};

// ---- the engine -----------------------------------------------------------------------------------

namespace {

// Runs one text repeatedly and compiles it at the first Evaluate or Reads. It keeps a reference to
// the engine, so the engine must outlive it.
class TCompiledEvaluator : public TExpressionEvaluator {
public:
    TCompiledEvaluator(TExpressionEngine& AEngine, std::string AName, std::string AText)
        : Engine(AEngine), Name(std::move(AName)), Text(std::move(AText)) {}
    void Evaluate(TQueryValue& Result) override {
        Program();
        Engine.Evaluate(*Compiled, Result);
    }
    std::uint32_t Reads() override {
        // A text that does not compile reads nothing. The error is not lost: Evaluate throws it.
        try {
            Program();
        } catch (const EQuerySyntaxError&) {
            return qrNothing;
        }
        return Compiled->Reads;
    }

private:
    void Program() {
        if (Compiled) return;
        // A bad text is parsed once; later calls throw the same message and position again.
        if (Failed) throw EQuerySyntaxError(Error, Line, Column);
        try {
            Compiled = Engine.Compile(Text);
        } catch (const EQuerySyntaxError& E) {
            Failed = true;
            Error = E.what();
            Line = E.Line;
            Column = E.Column;
            throw;
        }
    }
    TExpressionEngine& Engine;
    std::string Name, Text;
    std::unique_ptr<TCompiledQuery> Compiled;
    bool Failed = false;
    std::string Error;
    int Line = 0, Column = 0;
};

using TMath1 = double (*)(double);

}  // namespace

TExpressionEngine::TExpressionEngine() { RegisterMathFunctions(); }

TExpressionEngine::~TExpressionEngine() = default;

void TExpressionEngine::RegisterConstant(std::string_view Name, std::string_view Description,
                                         const TQueryValue& Value) {
    // The first registration of a name wins, and later ones are ignored until ResetConstants.
    // RegisterHandler does the opposite and replaces.
    Constants().try_emplace(platform::UpperCase(Name), TConstant{Value, std::string(Description)});
}

// Points into the table itself, so the pointer is good only until ResetConstants.
const TQueryValue* TExpressionEngine::FindConstant(std::string_view Name) {
    auto& C = Constants();
    auto It = C.find(platform::UpperCase(Name));
    return It == C.end() ? nullptr : &It->second.Value;
}

std::string TExpressionEngine::ConstantDescription(std::string_view Name) {
    auto& C = Constants();
    auto It = C.find(platform::UpperCase(Name));
    return It == C.end() ? std::string() : It->second.Description;
}

void TExpressionEngine::ResetConstants() { Constants().clear(); }

void TExpressionEngine::RegisterHandler(std::string_view Name, std::string_view Category, std::string_view Description,
                                        int ArgumentKind, int ArgumentCount, TQueryHandler Handler) {
    // Built from scratch, so registering a name again also drops the Reads and ObjectPart set for
    // it before. Those must be set after each registration.
    TRegisteredFunction F;
    F.Name = Name;
    F.Category = Category;
    F.Description = Description;
    F.ArgumentKind = ArgumentKind;
    F.ArgumentCount = ArgumentCount;
    F.Handler = std::move(Handler);
    std::string Key = platform::UpperCase(Name);
    auto It = FunctionIndex.find(Key);
    if (It != FunctionIndex.end()) {
        // Replaced in place, because compiled programs refer to functions by their index here.
        Functions[It->second] = std::move(F);
        return;
    }
    FunctionIndex.emplace(std::move(Key), Functions.size());
    Functions.push_back(std::move(F));
}

void TExpressionEngine::RegisterFunction(std::string_view Name, std::string_view Category, std::string_view Description,
                                         TQueryFunction Handler) {
    RegisterHandler(Name, Category, Description, -1, 0,
                    [H = std::move(Handler)](const TQueryValue*, int, TQueryValue& Result) { H(Result); });
}

void TExpressionEngine::RegisterTypedFunction(std::string_view Name, std::string_view Category,
                                              std::string_view Description, TQueryTypedFunction Handler,
                                              int ArgumentKind) {
    // Number of arguments for kinds 0 to 8; kind 3, for example, takes four. Any other kind is
    // registered as a function without arguments and with kind -1, which means no conversion.
    static constexpr int Counts[] = {1, 2, 2, 4, 1, 3, 4, 2, 3};
    const int Count = ArgumentKind >= 0 && ArgumentKind <= 8 ? Counts[ArgumentKind] : 0;
    RegisterHandler(
        Name, Category, Description, Count ? ArgumentKind : -1, Count,
        [H = std::move(Handler)](const TQueryValue* Args, int, TQueryValue& Result) { Result.SetBoolean(H(Args)); });
}

// Call it before compiling, since a program copies the flags of its functions. An unknown name is
// ignored.
void TExpressionEngine::SetFunctionReads(std::string_view Name, std::uint32_t Reads) {
    auto It = FunctionIndex.find(platform::UpperCase(Name));
    if (It != FunctionIndex.end()) Functions[It->second].Reads = Reads;
}

void TExpressionEngine::SetFunctionObjectPart(std::string_view Name, std::uint8_t Part) {
    auto It = FunctionIndex.find(platform::UpperCase(Name));
    if (It != FunctionIndex.end()) Functions[It->second].ObjectPart = Part;
}

// True when each registered function the query calls carries this part and nothing else can vary:
// no user variable and no RANDOM. A query of constants alone also passes. Part 0 answers false, so
// functions left without a part do not match each other.
bool TExpressionEngine::ReadsObjectPartOnly(const TCompiledQuery& Query, std::uint8_t Part) const {
    if (Part == 0 || Query.Root < 0 || (Query.Reads & qrRandom)) return false;
    for (const TQueryNode& N : Query.Nodes) {
        switch (N.Op) {
            case opConst:
            case opNeg:
            case opNot:
            case opChain: continue;
            case opSystem:
                if (N.A == sfRandom) return false;
                continue;
            case opCall: {
                const auto F = static_cast<std::size_t>(N.A);
                if (F >= Functions.size() || Functions[F].ObjectPart != Part) return false;
                continue;
            }
            default: return false;
        }
    }
    return true;
}

const TRegisteredFunction* TExpressionEngine::FindFunction(std::string_view Name) const {
    auto It = FunctionIndex.find(platform::UpperCase(Name));
    return It == FunctionIndex.end() ? nullptr : &Functions[It->second];
}

// Sorts a list of pointers by name. Functions itself must keep its order because compiled programs
// hold indexes into it.
std::vector<const TRegisteredFunction*> TExpressionEngine::GetRegisteredFunctions() const {
    std::vector<const TRegisteredFunction*> L;
    L.reserve(Functions.size());
    for (const auto& F : Functions) L.push_back(&F);
    std::sort(L.begin(), L.end(), [](const TRegisteredFunction* A, const TRegisteredFunction* B) {
        return platform::CompareText(A->Name, B->Name) < 0;
    });
    return L;
}

// Knows no name, so the compiler goes on to user variables or an error. A true answer would be
// compiled in as a constant rather than asked for again at each run.
bool TExpressionEngine::ResolveUnknownIdentifier(std::string_view, TQueryValue&) { return false; }

std::unique_ptr<TCompiledQuery> TExpressionEngine::Compile(std::string_view Text) {
    return TQueryCompiler(*this, Text).Compile();
}

// The query must come from this engine, because its call nodes are indexes into this engine's
// functions.
void TExpressionEngine::Evaluate(const TCompiledQuery& Query, TQueryValue& Result) {
    TQueryRunner(*this, Query).Eval(Query.Root, Result);
}

void TExpressionEngine::AddFunction(std::string_view Name, std::string_view Expression) {
    TScriptFunction& F = Script[platform::UpperCase(Name)];
    // Clears the program and any remembered error in the existing entry, so the next Run compiles
    // the new text, also when LastFunction already points here.
    F = TScriptFunction{};
    F.Text = Expression;
}

TExpressionEngine::TScriptFunction& TExpressionEngine::CompiledFunction(std::string_view Name) {
    // The same function is run again and again (once per object): the last one is kept.
    if (!LastFunction || !platform::SameText(LastFunctionName, Name)) {
        // Reached only when the name differs from the last one. The text is compiled below at its
        // first use, so a syntax error in a script function shows up then and not in AddFunction.
        auto It = Script.find(platform::UpperCase(Name));
        if (It == Script.end()) throw EQueryRunError("Function '" + std::string(Name) + "' is not defined");
        LastFunction = &It->second;
        LastFunctionName = It->first;
    }
    TScriptFunction& F = *LastFunction;
    if (F.Failed) throw EQuerySyntaxError(F.Error, F.Line, F.Column);
    if (!F.Program) {
        try {
            F.Program = Compile(F.Text);
        } catch (const EQuerySyntaxError& E) {
            F.Failed = true;
            F.Error = E.what();
            F.Line = E.Line;
            F.Column = E.Column;
            throw;
        }
    }
    return F;
}

void TExpressionEngine::Run(std::string_view Name, TQueryValue& Result) {
    TScriptFunction& F = CompiledFunction(Name);
    Evaluate(*F.Program, Result);
}

// Compiles the function if needed. A function that is missing or does not compile gives qrNothing
// here; Run is where the error is thrown.
std::uint32_t TExpressionEngine::FunctionReads(std::string_view Name) {
    try {
        return CompiledFunction(Name).Program->Reads;
    } catch (const EQueryError&) {
        return qrNothing;
    }
}

// Does a full compile and discards the program. An unknown name or a wrong argument count is
// therefore reported as well. The three outputs are written only on failure.
bool TExpressionEngine::CheckSyntax(std::string_view Text, int& Line, int& Column, std::string& Message) {
    try {
        Compile(Text);
    } catch (const EQuerySyntaxError& E) {
        Line = E.Line;
        Column = E.Column;
        Message = E.what();
        return false;
    }
    return true;
}

std::unique_ptr<TExpressionEvaluator> TExpressionEngine::CreateEvaluator(std::string_view Name,
                                                                         std::string_view Expression) {
    // Nothing is compiled yet, so a faulty text is not noticed here.
    return std::make_unique<TCompiledEvaluator>(*this, std::string(Name), std::string(Expression));
}

void TExpressionEngine::RegisterMathFunctions() {
    struct TMath {
        const char* Name;
        const char* Category;
        const char* Description;
        TMath1 Fn;
    };
    static const TMath Reals[] = {
        {"SIN", "_Trigonometry", "Returns sine value of x", [](double X) { return std::sin(X); }},
        {"COS", "_Trigonometry", "Returns cosine value of x", [](double X) { return std::cos(X); }},
        {"TAN", "_Trigonometry", "Returns tangent value of x", [](double X) { return std::tan(X); }},
        {"COTAN", "_Trigonometry", "Returns cotangent value of x", [](double X) { return 1 / std::tan(X); }},
        {"ASIN", "_Trigonometry", "Returns arcsine value of x", [](double X) { return std::asin(X); }},
        {"ACOS", "_Trigonometry", "Returns arccosine value of x", [](double X) { return std::acos(X); }},
        {"ATAN", "_Trigonometry", "Returns arctangent value of x", [](double X) { return std::atan2(X, 1.0); }},
        {"SINH", "_Trigonometry", "Returns hyperbolic sine value of x", [](double X) { return std::sinh(X); }},
        {"COSH", "_Trigonometry", "Returns hyperbolic cosine value of x", [](double X) { return std::cosh(X); }},
        {"TANH", "_Trigonometry", "Returns hyperbolic tangent value of x", [](double X) { return std::tanh(X); }},
        {"EXP", "_Exponential/Logarithmic", "Returns exponent value for the x", [](double X) { return std::exp(X); }},
        {"LN", "_Exponential/Logarithmic", "Returns natural logarithm value of x",
         [](double X) { return std::log(X); }},
        {"LG", "_Exponential/Logarithmic", "Returns decimal logarithm value of x",
         [](double X) { return std::log10(X); }},
        {"LOG", "_Exponential/Logarithmic", "Returns base 2 logarithm value of x",
         [](double X) { return std::log2(X); }},
        {"SQR", "_Arithmetic", "Returns square value for x ( = x ^ 2)", [](double X) { return X * X; }},
        {"SQRT", "_Arithmetic", "Returns square root value for x", [](double X) { return std::sqrt(X); }},
        {"ABS", "_Arithmetic", "Returns absolute value of x", [](double X) { return std::fabs(X); }},
    };
    // Kind 10 has the runner convert the argument to a real, which is why the handlers read R
    // directly. The result is real too: ABS(-3) gives a real 3.
    for (const TMath& M : Reals)
        RegisterHandler(M.Name, M.Category, M.Description, 10, 1,
                        [Fn = M.Fn](const TQueryValue* A, int, TQueryValue& R) { R.SetReal(Fn(A[0].R)); });

    // Casting a double outside the target's range to an integer is undefined in C++, so the value
    // is checked first. Infinities and NaN are refused as well. The limit itself is excluded on
    // both sides.
    auto Checked = [](double X, double Limit) {
        if (!std::isfinite(X) || std::fabs(X) >= Limit) throw EQueryRunError("Invalid floating point operation");
        return X;
    };
    // Cuts toward zero and gives a whole number: TRUNC(-2.7) is -2. The limit 9.2e18 lies just
    // below the largest 64-bit integer. INT cuts the same way but stays real and so needs no range
    // check.
    RegisterHandler("TRUNC", "_Arithmetic", "Returns integer part of x (same as INT(x))", 10, 1,
                    [Checked](const TQueryValue* A, int, TQueryValue& R) {
                        R.SetInt64(static_cast<std::int64_t>(Checked(std::trunc(A[0].R), 9.2e18)));
                    });
    RegisterHandler("INT", "_Arithmetic", "Returns integer part of x ", 10, 1,
                    [](const TQueryValue* A, int, TQueryValue& R) { R.SetReal(std::trunc(A[0].R)); });
    // The fraction keeps the sign of x: FRAC(-2.75) is -0.75.
    RegisterHandler("FRAC", "_Arithmetic", "Returns fractional part value of x", 10, 1,
                    [](const TQueryValue* A, int, TQueryValue& R) { R.SetReal(A[0].R - std::trunc(A[0].R)); });
    // Under the default rounding mode nearbyint sends halves to the even neighbour: ROUND(2.5) is
    // 2 and ROUND(3.5) is 4.
    RegisterHandler("ROUND", "_Arithmetic", "Rounds x to the nearest integer value", 10, 1,
                    [Checked](const TQueryValue* A, int, TQueryValue& R) {
                        R.SetInt64(static_cast<std::int64_t>(Checked(std::nearbyint(A[0].R), 9.2e18)));
                    });
    RegisterHandler("CEIL", "_Arithmetic", "Returns 'ceil' integer value of x", 10, 1,
                    [Checked](const TQueryValue* A, int, TQueryValue& R) {
                        R.SetInteger(static_cast<std::int32_t>(Checked(std::ceil(A[0].R), 2147483648.0)));
                    });
    RegisterHandler("FLOOR", "_Arithmetic", "Returns 'floor' integer value of x", 10, 1,
                    [Checked](const TQueryValue* A, int, TQueryValue& R) {
                        R.SetInteger(static_cast<std::int32_t>(Checked(std::floor(A[0].R), 2147483648.0)));
                    });
    RegisterHandler("SIGN", "_Arithmetic", "Returns sign value of x (=1 if x>0; =0 if x=0; =-1 if x<0)", 10, 1,
                    [Checked](const TQueryValue* A, int, TQueryValue& R) {
                        const double N = Checked(std::nearbyint(A[0].R), 2147483648.0);
                        R.SetInteger(N > 0 ? 1 : N < 0 ? -1 : 0);
                    });
    RegisterHandler("ZERO", "_Arithmetic", "if x=0 returns 0 else returns 1", 10, 1,
                    [](const TQueryValue* A, int, TQueryValue& R) {
                        R.SetBoolean(std::fabs(static_cast<float>(A[0].R)) <= 0.0001f);
                    });
    RegisterHandler("POWER", "_Arithmetic", "Raises x to a power of y (y is a floating point value)", 11, 2,
                    [](const TQueryValue* A, int, TQueryValue& R) { R.SetReal(std::pow(A[0].R, A[1].R)); });
    // Kind 12 is not converted, so the chosen value keeps its kind: IIF(TRUE, 'a', 1) gives the
    // string 'a'.
    RegisterHandler("IIF", "_Arithmetic", "if L<>0 then returns A else returns B", 12, 3,
                    [](const TQueryValue* A, int, TQueryValue& R) { R = ValueToBoolean(A[0]) ? A[1] : A[2]; });
}

// Makes a string literal that ReadString turns back into the text: it's becomes 'it''s'.
std::string QuoteQueryText(std::string_view Text) {
    std::string R;
    R.reserve(Text.size() + 2);
    R += '\'';
    for (char C : Text) {
        if (C == '\'') R += '\'';
        R += C;
    }
    R += '\'';
    return R;
}

// Builds a call with one string argument. Only the argument is quoted; the function name goes in
// as given and must be a valid identifier.
std::string MembershipQueryText(std::string_view Function, std::string_view Name) {
    return std::string(Function) + "(" + QuoteQueryText(Name) + ")";
}

}  // namespace trazelle
