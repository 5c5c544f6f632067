// The query expression engine: a closed evaluator of our own.
//
// A query is one expression, evaluated for one object under test. The engine compiles each
// query text on its own (a tokenizer and a recursive-descent parser to a compact node list) and
// evaluates it over TQueryValue. An expression can reach nothing but what is registered: the
// math functions every engine registers, the system functions (AVG, MAX, MIN, SUM, PROD, Random,
// Copy, Pos, Length, Pred, Succ), the process-wide constants and the functions a vocabulary
// registers (the board vocabulary is TPCBExpressionEngine). No text is ever pasted into source
// of another language.
//
// The language, highest precedence first (all left-associative):
//     Not x, -x          unary
//     ^                  power (real)
//     * / Div Mod
//     + -                (two texts + concatenate)
//     = <> < <= > >= Like
//     And
//     Xor
//     Or
// Literals: integers, reals, 'texts' with '' for a quote, True, False. An identifier is a
// registered function without arguments, then a system function, then a constant, then what
// ResolveUnknownIdentifier answers; names are compared without regard to case. Brackets group;
// f(a, b) calls. Nesting is bounded (MaxNesting) so a deeply nested text is a syntax error,
// never a stack overflow.
//
// Named functions: AddFunction(Name, Text) keeps a text under a name; Run(Name) compiles it on
// first use and evaluates it. Each text compiles alone: a text that does not compile fails only
// its own Run, with its own error.
//
//     TExpressionEngine E;
//     TQueryValue V;
//     E.AddFunction("Test", "SQRT(16) + 1");
//     E.Run("Test", V);                            // Real 5
//     int Line = 0, Column = 0; std::string Message;
//     E.CheckSyntax("IsPad And", Line, Column, Message);   // false, Line 0
#pragma once

#include "query/QueryValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TExpressionEngine;

// What a compiled query reads besides the object under test itself; a result cached for an
// object stays true only while these do not change (see QueryRuns.h).
enum TQueryReads : std::uint32_t {
    qrNothing = 0,
    qrSelection = 1,  // the selection of other objects (a net's, a component's)
    qrViolations = 2,
    qrRules = 4,
    qrFromTos = 8,
    qrLayerNames = 16,
    qrClasses = 32,
    qrRandom = 64,  // never cached
};

// A function's work: Args already converted as its registration says; sets Result.
using TQueryHandler = std::function<void(const TQueryValue* Args, int Count, TQueryValue& Result)>;
// A function without arguments.
using TQueryFunction = std::function<void(TQueryValue& Result)>;
// A function with arguments that answers a Boolean.
using TQueryTypedFunction = std::function<bool(const TQueryValue* Args)>;

// One registered function. ArgumentKind: 0 one text, 1 two texts, 2 two reals, 3 four reals,
// 4 one value, 5 three values, 6 four values, 7 two values, 8 three values; -1 none; the math
// functions take reals (one, two for POWER, three values for IIF).
struct TRegisteredFunction {
    std::string Name;
    std::string Category;
    std::string Description;
    int ArgumentKind = -1;
    int ArgumentCount = 0;
    std::uint32_t Reads = qrNothing;
    // The part of the object under test the function reads: 0 anything of it (the default); a
    // vocabulary numbers its own parts from 1 (one that reads only the object's net, say).
    std::uint8_t ObjectPart = 0;
    TQueryHandler Handler;
};

// The compiled form of one expression: a node list whose last node is the root.
struct TQueryNode {
    std::uint8_t Op = 0;
    std::uint8_t Level = 0;
    std::uint16_t Count = 0;  // operands or arguments
    std::int32_t A = 0;  // constant, function, operand or user-variable index
    std::int32_t B = 0;  // a call's first argument in Operands
    std::int32_t Line = 0;
    std::int32_t Column = 0;
};

struct TCompiledQuery {
    std::vector<TQueryNode> Nodes;
    std::vector<std::int32_t> Operands;  // operand node indexes of chains and calls
    std::vector<std::uint8_t> ChainOps;  // the operator before each chain operand
    std::vector<TQueryValue> Constants;
    std::vector<std::string> UserVariables;
    std::int32_t Root = -1;
    std::uint32_t Reads = qrNothing;
};

// A compiled query that evaluates on demand; made by CreateEvaluator. It must not outlive its
// engine.
class TExpressionEvaluator {
public:
    virtual ~TExpressionEvaluator() = default;
    // Raises EQuerySyntaxError when the text does not compile, EQueryRunError on a run failure.
    virtual void Evaluate(TQueryValue& Result) = 0;
    // What the query reads besides its object (compiles it first; 0 when it does not compile).
    virtual std::uint32_t Reads() = 0;
};

class TAbstractExpressionEngine {
public:
    virtual ~TAbstractExpressionEngine() = default;
    virtual void RegisterConstant(std::string_view Name, std::string_view Description, const TQueryValue& Value) = 0;
    virtual void RegisterFunction(std::string_view Name, std::string_view Category, std::string_view Description,
                                  TQueryFunction Handler) = 0;
    virtual void AddFunction(std::string_view Name, std::string_view Expression) = 0;
    virtual void RegisterTypedFunction(std::string_view Name, std::string_view Category, std::string_view Description,
                                       TQueryTypedFunction Handler, int ArgumentKind) = 0;
    virtual void Run(std::string_view Name, TQueryValue& Result) = 0;
    virtual bool CheckSyntax(std::string_view Text, int& Line, int& Column, std::string& Message) = 0;
    virtual std::unique_ptr<TExpressionEvaluator> CreateEvaluator(std::string_view Name,
                                                                  std::string_view Expression) = 0;
    // Supplies values of identifiers nothing else knows (asked at run time). Empty by default.
    using TUserVariableHandler = std::function<bool(std::string_view Name, TQueryValue& Value)>;
    virtual void SetUserVariableHandler(TUserVariableHandler Handler) { UserVariableHandler = std::move(Handler); }
    virtual bool GetSilentRun() const = 0;
    virtual void SetSilentRun(bool Value) = 0;
    virtual void ClearScript() = 0;
    // The registered functions sorted by name (case ignored).
    virtual std::vector<const TRegisteredFunction*> GetRegisteredFunctions() const = 0;

    // The error-position handler callers store on the engine (line, column); not called by the
    // engine itself.
    std::function<void(int Line, int Column)> ErrorPositionHandler;

protected:
    TUserVariableHandler UserVariableHandler;
};

class TExpressionEngine : public TAbstractExpressionEngine {
public:
    // Nesting of brackets, calls and unary operators, and the height of the compiled tree.
    static constexpr int MaxNesting = 100;
    static constexpr int MaxHeight = 400;

    TExpressionEngine();
    ~TExpressionEngine() override;
    TExpressionEngine(const TExpressionEngine&) = delete;
    TExpressionEngine& operator=(const TExpressionEngine&) = delete;

    // The first registration of a name wins (one list for the whole process).
    void RegisterConstant(std::string_view Name, std::string_view Description, const TQueryValue& Value) override;
    // A second registration of a name replaces the first in its place.
    void RegisterFunction(std::string_view Name, std::string_view Category, std::string_view Description,
                          TQueryFunction Handler) override;
    void AddFunction(std::string_view Name, std::string_view Expression) override;
    void RegisterTypedFunction(std::string_view Name, std::string_view Category, std::string_view Description,
                               TQueryTypedFunction Handler, int ArgumentKind) override;
    void Run(std::string_view Name, TQueryValue& Result) override;
    bool CheckSyntax(std::string_view Text, int& Line, int& Column, std::string& Message) override;
    std::unique_ptr<TExpressionEvaluator> CreateEvaluator(std::string_view Name, std::string_view Expression) override;
    bool GetSilentRun() const override { return SilentRun; }
    void SetSilentRun(bool Value) override { SilentRun = Value; }
    void ClearScript() override {
        Script.clear();
        LastFunction = nullptr;
    }
    std::vector<const TRegisteredFunction*> GetRegisteredFunctions() const override;

    // Identifiers that are neither functions nor constants; true with Value set makes the
    // identifier stand for Value. The base knows none.
    virtual bool ResolveUnknownIdentifier(std::string_view Name, TQueryValue& Value);

    // Registration with a general handler (the math functions and vocabularies use it).
    void RegisterHandler(std::string_view Name, std::string_view Category, std::string_view Description,
                         int ArgumentKind, int ArgumentCount, TQueryHandler Handler);
    // Marks what a registered function reads besides its object (for the result cache).
    void SetFunctionReads(std::string_view Name, std::uint32_t Reads);
    // Marks the part of the object a registered function reads (TRegisteredFunction::ObjectPart).
    void SetFunctionObjectPart(std::string_view Name, std::uint8_t Part);
    // Whether a compiled query reads nothing of its object but Part (nonzero): each function it
    // calls reads that part only, it draws no random number and asks no user variable. Its
    // answer for two objects of one such part is then the same, while what it reads besides
    // (its Reads) stays as it is.
    bool ReadsObjectPartOnly(const TCompiledQuery& Query, std::uint8_t Part) const;
    const TRegisteredFunction* FindFunction(std::string_view Name) const;

    // Compiles a text on its own (EQuerySyntaxError when it does not compile).
    std::unique_ptr<TCompiledQuery> Compile(std::string_view Text);
    void Evaluate(const TCompiledQuery& Query, TQueryValue& Result);
    // What a named function added earlier reads (compiles it; 0 when it does not compile).
    std::uint32_t FunctionReads(std::string_view Name);

    // The process-wide constants: the value of a name, or nil.
    static const TQueryValue* FindConstant(std::string_view Name);
    static std::string ConstantDescription(std::string_view Name);
    // Forgets every constant (tests).
    static void ResetConstants();

private:
    friend class TQueryCompiler;
    friend class TQueryRunner;
    struct TScriptFunction {
        std::string Text;
        std::unique_ptr<TCompiledQuery> Program;
        bool Failed = false;
        std::string Error;
        int Line = 0, Column = 0;
    };
    TScriptFunction& CompiledFunction(std::string_view Name);

    void RegisterMathFunctions();

    std::vector<TRegisteredFunction> Functions;
    std::unordered_map<std::string, std::size_t> FunctionIndex;  // upper-case name
    std::unordered_map<std::string, TScriptFunction> Script;  // upper-case name
    TScriptFunction* LastFunction = nullptr;  // the last one run (nodes stay put)
    std::string LastFunctionName;
    bool SilentRun = false;
};

// A name in the query text the system writes: 'text' with every ' doubled.
std::string QuoteQueryText(std::string_view Text);
// The call the system writes to filter by one named object: MembershipQueryText("InNet", "A'B")
// is "InNet('A''B')".
std::string MembershipQueryText(std::string_view Function, std::string_view Name);

}  // namespace trazelle
