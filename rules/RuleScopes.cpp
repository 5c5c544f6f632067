#include "rules/RuleScopes.h"

#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "query/PCBExpressionEngine.h"
#include "query/QueryRuns.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"

#include <utility>

namespace trazelle {

// The answers of one scope text per owning net (see BeginNetAnswers).
struct TRuleScopes::TNetAnswers {
    bool NetOnly = false;  // the text compiled and reads nothing but the owning net
    std::uint64_t Run = 0;  // the NetAnswersRun the answers below were found in
    // The two nets answered last, the one answered last first.
    struct TRecent {
        const TNet* Net = nullptr;
        bool Answer = false;
        bool Set = false;
    };
    TRecent Recent[2];
    std::unordered_map<const TNet*, bool> Known;
};

struct TRuleScopes::TBoardScopes {
    std::unique_ptr<TPCBExpressionEngine> Engine;
    // Per scope text (by its number): true when it compiled, false when it did not.
    std::unordered_map<Integer, bool> Compiled;
    // The compiled text of each number that compiled, run straight for every object tested (the
    // engine's own function of that name is the same text, compiled alike).
    std::unordered_map<Integer, std::unique_ptr<TCompiledQuery>> Programs;
    // The same programs by number (nil for a number not compiled here): one array access per test.
    std::vector<TCompiledQuery*> ProgramByNumber;
    // By number, as ProgramByNumber.
    std::vector<TNetAnswers> NetAnswersByNumber;
    std::unordered_map<Integer, TScopeError> Failures;
    std::vector<TScopeError> Errors;
};

namespace {

std::string FunctionName(Integer Number) { return "Scope" + std::to_string(Number); }

const std::string& ScopeText(const TRule& Rule, Integer Scope) {
    return Scope == 2 ? Rule.GetScope2Expression() : Rule.GetScope1Expression();
}

Integer ScopeNumber(const TRule& Rule, Integer Scope) {
    const std::uint32_t N = Scope == 2 ? Rule.Scope2Number : Rule.Scope1Number;
    if (N) return static_cast<Integer>(N);
    // A rule made before the numbering existed: number its text now.
    TExpressionIndexes* Indexes = ExpressionIndexes();
    return Indexes ? Indexes->Add(ScopeText(Rule, Scope)) : 0;
}

const std::vector<TScopeError> NoErrors;

}  // namespace

TRuleScopes::TRuleScopes() = default;
TRuleScopes::~TRuleScopes() = default;

bool TRuleScopes::IsAllScopeTrimmed(const std::string& Text) {
    std::string_view T = Text;
    while (!T.empty() && (T.front() == ' ' || T.front() == '\t')) T.remove_prefix(1);
    while (!T.empty() && (T.back() == ' ' || T.back() == '\t')) T.remove_suffix(1);
    return T.empty() || platform::SameText(T, "All");
}

TRuleScopes::TBoardScopes& TRuleScopes::ScopesOf(TBoard& Board) {
    if (LastBoard == &Board && LastScopes) return *LastScopes;
    std::unique_ptr<TBoardScopes>& S = Boards[&Board];
    if (!S) {
        ++ScopesGeneration;
        S = std::make_unique<TBoardScopes>();
        S->Engine = TPCBExpressionEngine::CreateForBoard(&Board);
        S->Engine->SetSilentRun(true);
    }
    LastBoard = &Board;
    LastScopes = S.get();
    return *S;
}

void TRuleScopes::ForgetLast() {
    LastBoard = nullptr;
    LastScopes = nullptr;
}

bool TRuleScopes::Compile(TBoardScopes& S, const TRule& Rule, Integer Scope) {
    const std::string& Text = ScopeText(Rule, Scope);
    if (IsAllScope(Text)) return true;
    const Integer Number = ScopeNumber(Rule, Scope);
    auto [It, New] = S.Compiled.try_emplace(Number, false);
    if (!New) {
        if (!It->second) {
            // The same text failed for another rule: report it for this one too.
            TScopeError E = S.Failures[Number];
            E.RuleName = Rule.GetName();
            E.Scope = Scope;
            S.Errors.push_back(std::move(E));
        }
        return It->second;
    }
    int Line = 0, Column = 0;
    std::string Message;
    if (!S.Engine->CheckSyntax(Text, Line, Column, Message)) {
        TScopeError Error{Rule.GetName(), Scope, Message, Line, Column};
        S.Failures[Number] = Error;
        S.Errors.push_back(std::move(Error));
        return false;
    }
    ++ScopesGeneration;
    const std::string Name = FunctionName(Number);
    S.Engine->AddFunction(Name, Text);
    // Tells the cache what the scope's results depend on besides their object.
    NumberQuery(Text, S.Engine->FunctionReads(Name));
    std::unique_ptr<TCompiledQuery>& Program = S.Programs[Number];
    try {
        Program = S.Engine->Compile(Text);
    } catch (const EQueryError&) {
        Program.reset();  // its tests then leave every object out, as a failing run does
    }
    if (Number > 0) {
        const auto At = static_cast<std::size_t>(Number);
        if (At >= S.ProgramByNumber.size()) S.ProgramByNumber.resize(At + 1, nullptr);
        S.ProgramByNumber[At] = Program.get();
        if (At >= S.NetAnswersByNumber.size()) S.NetAnswersByNumber.resize(At + 1);
        S.NetAnswersByNumber[At] = TNetAnswers{};
        S.NetAnswersByNumber[At].NetOnly = Program && S.Engine->ReadsOwningNetOnly(*Program);
    }
    It->second = true;
    return It->second;
}

TCompiledQuery* TRuleScopes::ProgramOf(TBoardScopes& S, const TRule& Rule, Integer Scope, Integer Number) {
    const auto At = static_cast<std::size_t>(Number);
    if (Number > 0 && At < S.ProgramByNumber.size() && S.ProgramByNumber[At]) return S.ProgramByNumber[At];
    // A text known not to compile was reported when it was compiled: a test reports nothing.
    const auto Known = S.Compiled.find(Number);
    if (Known != S.Compiled.end() ? !Known->second : !Compile(S, Rule, Scope)) return nullptr;
    const auto It = S.Programs.find(Number);
    return It == S.Programs.end() ? nullptr : It->second.get();
}

void TRuleScopes::CompileBoard(TBoard& Board) {
    ++ScopesGeneration;
    ForgetLast();
    Boards.erase(&Board);
    TBoardScopes& S = ScopesOf(Board);
    for (Integer K = 0; K < RuleKindCount; ++K) {
        TContainer* List = Board.GetRuleList(K);
        const Integer N = List ? List->Count() : 0;
        for (Integer I = 0; I < N; ++I) {
            const TRule* R = RuleOfKindList(List->GetItem(I));
            if (!R) continue;
            Compile(S, *R, 1);
            if (R->IsPair()) Compile(S, *R, 2);
        }
    }
}

bool TRuleScopes::RunScope(TBoardScopes& S, const TCompiledQuery& Program, TPrimitive& Object, bool& Result) {
    try {
        S.Engine->SetObjectUnderTest(&Object);
        TQueryValue V;
        S.Engine->Evaluate(Program, V);
        Result = ValueToBoolean(V);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TRuleScopes::Matches(const TRule& Rule, Integer Scope, TPrimitive& Object) {
    const std::string& Text = ScopeText(Rule, Scope);
    if (IsAllScope(Text)) return true;
    if (!Rule.Board && !Object.Board) return false;
    const Integer Number = ScopeNumber(Rule, Scope);
    bool Result = false;
    // Only texts that compiled have results in the cache.
    if (LookupCachedQueryResult(&Object, Number, Result)) return Result;
    return MatchesUncached(Rule, Scope, Number, Object);
}

bool TRuleScopes::MatchesUncached(const TRule& Rule, Integer Scope, Integer Number, TPrimitive& Object) {
    TBoard* Board = Rule.Board ? Rule.Board : Object.Board;
    if (!Board) return false;
    bool Result = false;
    TBoardScopes& S = ScopesOf(*Board);
    TCompiledQuery* Program = ProgramOf(S, Rule, Scope, Number);
    if (!Program) return false;
    const auto At = static_cast<std::size_t>(Number);
    if (NetAnswersOpen > 0 && At < S.NetAnswersByNumber.size() && S.NetAnswersByNumber[At].NetOnly) {
        if (!NetAnswer(S, S.NetAnswersByNumber[At], *Program, Object, EffectiveNetOf(Object), Result)) return false;
    } else if (!RunScope(S, *Program, Object, Result)) {
        return false;  // a failing scope leaves the object out; nothing is cached
    }
    // Cached as a run would cache it: what later tests and queries find is the same.
    StoreCachedQueryResult(&Object, Number, Result);
    return Result;
}

// In line where it is asked (the scope tests of a walk or a pour): the two nets answered last;
// the answers of the other nets out of line.
bool TRuleScopes::NetAnswer(TBoardScopes& S, TNetAnswers& A, const TCompiledQuery& Program, TPrimitive& Object,
                            TNet* Effective, bool& Answer) {
    if (A.Run != NetAnswersRun) [[unlikely]]
        StartNetAnswers(A);
    // The objects of one net come in runs (a poured plane's pieces), and a pair's two nets by
    // turns: the two nets answered last are tried first.
    TNetAnswers::TRecent* R = A.Recent;
    const TNet* Net = TPCBExpressionEngine::OwningNet(&Object, Effective);
    if (R[1].Set && R[1].Net == Net) std::swap(R[0], R[1]);
    if (R[0].Set && R[0].Net == Net) {
        Answer = R[0].Answer;
        return true;
    }
    return OtherNetAnswer(S, A, Program, Object, Net, Answer);
}

void TRuleScopes::StartNetAnswers(TNetAnswers& A) const {
    A.Known.clear();
    A.Recent[0] = A.Recent[1] = {};
    A.Run = NetAnswersRun;
}

bool TRuleScopes::OtherNetAnswer(TBoardScopes& S, TNetAnswers& A, const TCompiledQuery& Program, TPrimitive& Object,
                                 const TNet* Net, bool& Answer) {
    if (const auto It = A.Known.find(Net); It != A.Known.end()) {
        Answer = It->second;
    } else {
        if (!RunScope(S, Program, Object, Answer)) return false;  // nothing is kept
        A.Known.emplace(Net, Answer);
    }
    TNetAnswers::TRecent* R = A.Recent;
    R[1] = R[0];
    R[0] = {Net, Answer, true};
    return true;
}

bool TRuleScopes::PrepareNetScope(const TRule& Rule, Integer Scope, TPreparedScope& Prepared) const {
    const std::uint32_t Number = Scope == 2 ? Rule.Scope2Number : Rule.Scope1Number;
    if (!Rule.Board || Number == 0 || IsAllScope(ScopeText(Rule, Scope))) return false;
    const auto It = Boards.find(Rule.Board);
    if (It == Boards.end()) return false;
    TBoardScopes& S = *It->second;
    const auto At = static_cast<std::size_t>(Number);
    // What ProgramOf finds at once, and the net answers MatchesUncached takes for it.
    if (At >= S.ProgramByNumber.size() || !S.ProgramByNumber[At] || At >= S.NetAnswersByNumber.size() ||
        !S.NetAnswersByNumber[At].NetOnly)
        return false;
    Prepared = {&S, static_cast<Integer>(Number)};
    return true;
}

bool TRuleScopes::MatchesPreparedUncached(const TPreparedScope& Prepared, TPrimitive& Object, TNet* Effective,
                                          bool EffectiveKnown) {
    // MatchesUncached on the rule's board (the rule names it, so Matches asks no more of the
    // object before the cache), its program compiled.
    bool Result = false;
    TBoardScopes& S = *Prepared.Scopes;
    const auto At = static_cast<std::size_t>(Prepared.Number);
    const TCompiledQuery& Program = *S.ProgramByNumber[At];
    if (NetAnswersOpen > 0) {
        TNet* Net = EffectiveKnown ? Effective : EffectiveNetOf(Object);
        if (!NetAnswer(S, S.NetAnswersByNumber[At], Program, Object, Net, Result)) return false;
    } else if (!RunScope(S, Program, Object, Result)) {
        return false;
    }
    StoreCachedQueryResult(&Object, Prepared.Number, Result);
    return Result;
}

void TRuleScopes::BeginNetAnswers() {
    if (NetAnswersOpen++ == 0) ++NetAnswersRun;
}

void TRuleScopes::EndNetAnswers() {
    if (NetAnswersOpen > 0 && --NetAnswersOpen == 0) ++NetAnswersRun;
}

TNetScopeAnswers::TNetScopeAnswers() { RuleScopes().BeginNetAnswers(); }
TNetScopeAnswers::~TNetScopeAnswers() { RuleScopes().EndNetAnswers(); }

bool TRuleScopes::ScopesCompile(const TRule& Rule) {
    TBoard* Board = Rule.Board;
    if (!Board) return true;
    TBoardScopes& S = ScopesOf(*Board);
    const std::size_t Before = S.Errors.size();
    const bool Ok = Compile(S, Rule, 1) && (!Rule.IsPair() || Compile(S, Rule, 2));
    S.Errors.resize(Before);  // a question, not a compilation: nothing is reported twice
    return Ok;
}

const std::vector<TScopeError>& TRuleScopes::Errors(const TBoard& Board) const {
    auto It = Boards.find(&Board);
    return It == Boards.end() ? NoErrors : It->second->Errors;
}

void TRuleScopes::ForgetBoard(const TBoard& Board) {
    ++ScopesGeneration;
    ForgetLast();
    Boards.erase(&Board);
}

void TRuleScopes::Clear() {
    ++ScopesGeneration;
    ForgetLast();
    Boards.clear();
}

TRuleScopes& RuleScopes() {
    static TRuleScopes Scopes;
    return Scopes;
}

}  // namespace trazelle
