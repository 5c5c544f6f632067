// The rule scopes of the boards: one query engine per board, in which every distinct scope text
// of the board's rules is one function, and the scope test of a rule for an object.
//
// A scope that is empty or "All" matches everything and needs no engine. Any other text is
// compiled when the board's scopes are compiled (or on its first test); a text that does not
// compile is recorded with the rule's name, the message and the position, and that rule matches
// nothing, so it is left out of every check while the other rules still govern. A scope that
// fails while it runs counts the object as out of scope. Results are kept in the module's query
// result cache under the scope text's number.
//
//     TRuleScopes& S = RuleScopes();
//     S.CompileBoard(Board);
//     if (S.Matches(Rule, 1, Pad)) ...
#pragma once

#include "model/base/BaseType.h"
#include "query/QueryRuns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPrimitive;
class TPCBExpressionEngine;
class TRule;
struct TCompiledQuery;

struct TScopeError {
    std::string RuleName;
    Integer Scope = 1;  // 1 or 2
    std::string Message;
    int Line = 0;
    int Column = 0;
};

class TRuleScopes {
    struct TBoardScopes;

public:
    TRuleScopes();
    ~TRuleScopes();

    // Makes the board's engine again and compiles the scopes of every rule on it (the second
    // scope only for pair kinds). The errors of this compilation replace the earlier ones.
    void CompileBoard(TBoard& Board);
    // Whether scope 1 or 2 of the rule selects Object. The engine is that of the rule's board,
    // else of the object's; without either only "All" matches.
    bool Matches(const TRule& Rule, Integer Scope, TPrimitive& Object);
    // The same for a scope that is not "All", its text's number given (a rule's own number,
    // non-zero), asked where the result cache has no answer: what Matches does after its lookup.
    bool MatchesUncached(const TRule& Rule, Integer Scope, Integer Number, TPrimitive& Object);
    // False when a scope of the rule does not compile (after CompileBoard or a test).
    bool ScopesCompile(const TRule& Rule);
    const std::vector<TScopeError>& Errors(const TBoard& Board) const;
    // Between these (nested: the outermost pair counts), scope texts that read nothing of an
    // object but its owning net (TPCBExpressionEngine::ReadsOwningNetOnly: InNet, InNetClass
    // and what combines them) are run once per board, text and net: an object the result
    // cache has no answer for takes that of its net, and the cache keeps it as it keeps a run's.
    // For a walk during which no net is renamed, made or freed and no class changes (the batch
    // check's). See TNetScopeAnswers.
    void BeginNetAnswers();
    void EndNetAnswers();
    // The count of the outermost Begin/EndNetAnswers pair open now; 0 when none is open.
    std::uint64_t OpenNetAnswersRun() const { return NetAnswersOpen > 0 ? NetAnswersRun : 0; }

    // A scope that reads nothing of an object but its owning net, compiled already on its
    // rule's board: its tests need no text, engine or compilation (PrepareNetScope).
    struct TPreparedScope {
        TBoardScopes* Scopes = nullptr;
        Integer Number = 0;
    };
    // Prepares scope 1 or 2 of the rule when it is no "All", is numbered, compiled on the rule's
    // own board (which the rule names) and reads only the owning net; false otherwise. Nothing
    // is compiled or made. What it answers holds while Generation stands.
    bool PrepareNetScope(const TRule& Rule, Integer Scope, TPreparedScope& Prepared) const;
    // Matches(Rule, Scope, Object) for a prepared scope of the rule: the same cache look-up, the
    // same answer and, on a miss, the same entry stored. Effective:
    // Object's effective net when the caller has it (EffectiveNetOf), else nil with
    // EffectiveKnown false.
    bool MatchesPrepared(const TPreparedScope& Prepared, TPrimitive& Object, TNet* Effective, bool EffectiveKnown) {
        // An object without an entry in the cache (as a pour's piece after each move) has no
        // answer there.
        bool Result = false;
        if (Object.QueryCacheIndex != -1 && LookupCachedQueryResult(&Object, Prepared.Number, Result)) return Result;
        return MatchesPreparedUncached(Prepared, Object, Effective, EffectiveKnown);
    }
    // The same where the cache has no answer.
    bool MatchesPreparedUncached(const TPreparedScope& Prepared, TPrimitive& Object, TNet* Effective,
                                 bool EffectiveKnown);
    // Changes whenever a board's scopes are made afresh, compiled further or forgotten.
    std::uint64_t Generation() const { return ScopesGeneration; }
    // Drops what is kept for a board that goes away.
    void ForgetBoard(const TBoard& Board);
    void Clear();

    // A scope text that selects everything. Asked for every scope test: the usual texts ("All"
    // as written, or a query with no blank at either end and of another length) are told here.
    static bool IsAllScope(const std::string& Text) {
        if (Text.size() == 3 && Text[0] == 'A' && Text[1] == 'l' && Text[2] == 'l') return true;
        const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
        if (Text.size() != 3 && !Text.empty() && !Blank(Text.front()) && !Blank(Text.back())) return false;
        return IsAllScopeTrimmed(Text);
    }

private:
    // The same for any text, its blanks at either end taken off first.
    static bool IsAllScopeTrimmed(const std::string& Text);
    TBoardScopes& ScopesOf(TBoard& Board);
    // Compiles the text into the board's engine; false (with the error kept) when it does not.
    bool Compile(TBoardScopes& S, const TRule& Rule, Integer Scope);
    // The compiled scope text of Number (compiling it on its first test); nil when it does not
    // compile.
    TCompiledQuery* ProgramOf(TBoardScopes& S, const TRule& Rule, Integer Scope, Integer Number);
    void ForgetLast();
    struct TNetAnswers;
    // Program's answer for Object into Result; false when the run fails.
    static bool RunScope(TBoardScopes& S, const TCompiledQuery& Program, TPrimitive& Object, bool& Result);
    // The answer of Program for Object's net into Answer (Effective: Object's effective net);
    // false when the run fails.
    // (In line in the unit's source, where it is asked.)
    inline bool NetAnswer(TBoardScopes& S, TNetAnswers& A, const TCompiledQuery& Program, TPrimitive& Object,
                          TNet* Effective, bool& Answer);
    // Its parts: the answers of an earlier run forgotten, and a net not answered last.
    void StartNetAnswers(TNetAnswers& A) const;
    bool OtherNetAnswer(TBoardScopes& S, TNetAnswers& A, const TCompiledQuery& Program, TPrimitive& Object,
                        const TNet* Net, bool& Answer);

    std::unordered_map<const TBoard*, std::unique_ptr<TBoardScopes>> Boards;
    // The board asked last and its scopes (a check asks for one board again and again).
    const TBoard* LastBoard = nullptr;
    TBoardScopes* LastScopes = nullptr;
    // The open Begin/EndNetAnswers pairs, and the count of outermost ones begun (answers kept
    // under an older count are forgotten).
    int NetAnswersOpen = 0;
    std::uint64_t NetAnswersRun = 0;
    std::uint64_t ScopesGeneration = 1;
};

// Begin/EndNetAnswers of the module's scopes for its lifetime.
class TNetScopeAnswers {
public:
    TNetScopeAnswers();
    ~TNetScopeAnswers();
    TNetScopeAnswers(const TNetScopeAnswers&) = delete;
    TNetScopeAnswers& operator=(const TNetScopeAnswers&) = delete;
};

// The module's scopes (made at start-up, freed at unload).
TRuleScopes& RuleScopes();

}  // namespace trazelle
