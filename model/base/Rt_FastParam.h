// Process parameter lists: the text of "Name=Value" pairs separated by "|" that every process
// command carries, split into named parameters, looked up, changed and rebuilt in place; and a
// keyed list for fast repeated lookups of one long text.
//
// Parsing: "=" ends the name (later "=" belong to the value), "|" ends a pair, a NUL ends the
// text. A pair without "=" or with a blank name is dropped; names are stored trimmed and
// hold at most 255 characters. Names are compared without regard to the case of A to Z.
//
// Names written into a text must not hold "|" or "="; the writers refuse such a name with
// EParameterName rather than let it split or shift the pairs of the text. Values are
// written as given (the readers take a value up to the next "|").
//
// Header-only: the board model, below the server in the link order, looks parameters up too.
// The lookup cache is module-wide state of the user-interface thread, unguarded.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/base/TextValues.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/server/RecordSplit.h"

namespace trazelle {

// A parameter name that would break the text it is written into.
class EParameterName : public platform::Exception {
public:
    using Exception::Exception;
};

namespace fast_param_detail {

inline bool IsTrimChar(char C) { return static_cast<unsigned char>(C) <= ' '; }

inline std::string_view TrimView(std::string_view S) {
    while (!S.empty() && IsTrimChar(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsTrimChar(S.back())) S.remove_suffix(1);
    return S;
}

// The text up to its first NUL.
inline std::string_view UpToNul(std::string_view Text) {
    const std::size_t Nul = Text.find('\0');
    return Nul == std::string_view::npos ? Text : Text.substr(0, Nul);
}

inline std::string_view CutShort(std::string_view S) {
    return S.substr(0, std::min(S.size(), platform::MaxShortStringLength));
}

// The scans of the record walks, eight bytes at a time: the pieces of a record are short, and
// a library search per piece costs more than the piece. A word flags its bytes equal to a
// character exactly up to the first one, which is all the scans use.
inline constexpr std::uint64_t EveryByte(unsigned char C) { return 0x0101010101010101ull * C; }
inline std::uint64_t LoadWord(const char* P) {
    std::uint64_t W;
    std::memcpy(&W, P, sizeof W);
    return W;
}
inline std::uint64_t BytesEqual(std::uint64_t Word, unsigned char C) {
    const std::uint64_t X = Word ^ EveryByte(C);
    return (X - EveryByte(1)) & ~X & EveryByte(0x80);
}
// The first of the flagged bytes of a word (its lowest address).
inline unsigned FirstFlagged(std::uint64_t Flags) { return static_cast<unsigned>(std::countr_zero(Flags)) / 8; }
inline constexpr bool WordScans = std::endian::native == std::endian::little;

// Sixteen bytes at a time where the processor compares them at once: a name or a value
// mostly ends within the first sixteen bytes, so the scan seldom loops. The last few bytes of
// a text take the word scan (nothing is read past End).
#if defined(__SSE2__)
inline unsigned BytesEqualInBlock(__m128i Block, char C) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(Block, _mm_set1_epi8(C))));
}
inline __m128i LoadBlock(const char* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }
#endif

// The first "|" at or after P, or End.
inline const char* FindBar(const char* P, const char* End) {
#if defined(__SSE2__)
    for (; End - P >= 16; P += 16)
        if (const unsigned F = BytesEqualInBlock(LoadBlock(P), '|')) return P + std::countr_zero(F);
#endif
    if constexpr (WordScans) {
        for (; End - P >= 8; P += 8)
            if (const std::uint64_t F = BytesEqual(LoadWord(P), '|')) return P + FirstFlagged(F);
    }
    while (P != End && *P != '|') ++P;
    return P;
}

// The first "=" or "|" at or after P, or End.
inline const char* FindNameEnd(const char* P, const char* End) {
#if defined(__SSE2__)
    for (; End - P >= 16; P += 16) {
        const __m128i Block = LoadBlock(P);
        if (const unsigned F = BytesEqualInBlock(Block, '|') | BytesEqualInBlock(Block, '='))
            return P + std::countr_zero(F);
    }
#endif
    if constexpr (WordScans) {
        for (; End - P >= 8; P += 8) {
            const std::uint64_t W = LoadWord(P);
            if (const std::uint64_t F = BytesEqual(W, '|') | BytesEqual(W, '=')) return P + FirstFlagged(F);
        }
    }
    while (P != End && *P != '|' && *P != '=') ++P;
    return P;
}

// The letters a to z of eight bytes upper-cased at once; every other byte stays.
inline std::uint64_t UpperAsciiWord(std::uint64_t W) {
    const std::uint64_t Low = W & EveryByte(0x7F);
    const std::uint64_t FromA = Low + EveryByte(0x80 - 'a');  // the top bit of each byte from "a"
    const std::uint64_t PastZ = Low + EveryByte(0x80 - 'z' - 1);  // ... and past "z"
    return W ^ ((FromA & ~PastZ & ~W & EveryByte(0x80)) >> 2);
}

// The letters a to z of [P, End) upper-cased in place.
inline void UpperAsciiRange(char* P, char* End) {
    if constexpr (WordScans) {
        for (; End - P >= 8; P += 8) {
            const std::uint64_t W = UpperAsciiWord(LoadWord(P));
            std::memcpy(P, &W, sizeof W);
        }
    }
    for (; P != End; ++P) *P = UpperAsciiChar(*P);
}

// Upper-cases the letters a to z of every name of the text in place, in one walk: a name runs
// to its "=" (or a "|", which starts another name), a value to the next "|". OnPair(name,
// piece) is called for each piece with "=", with the name as it now is (untrimmed) and the
// whole piece "NAME=value"; AfterBar tells whether a "|" came before the piece.
template <class TOnPair>
void UpperCaseNamesWalk(std::string& Text, TOnPair&& OnPair) {
    char* P = Text.data();
    char* const End = P + Text.size();
    for (bool AfterBar = false; P != End; AfterBar = true) {
        char* Stop = nullptr;
#if defined(__SSE2__)
        // A name that ends within sixteen bytes: its end and its letters from one block.
        if (End - P >= 16) {
            const __m128i Block = LoadBlock(P);
            if (const unsigned F = BytesEqualInBlock(Block, '|') | BytesEqualInBlock(Block, '=')) {
                const int N = std::countr_zero(F);
                // a to z are the bytes that, moved by 128 - 'a', fall below -128 + 26.
                const __m128i Letters = _mm_cmplt_epi8(_mm_add_epi8(Block, _mm_set1_epi8(static_cast<char>(128 - 'a'))),
                                                       _mm_set1_epi8(static_cast<char>(-128 + 26)));
                const __m128i InName =
                    _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                   _mm_set1_epi8(static_cast<char>(N)));
                const __m128i Change = _mm_and_si128(Letters, InName);
                if (_mm_movemask_epi8(Change) != 0)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(P),
                                     _mm_xor_si128(Block, _mm_and_si128(Change, _mm_set1_epi8(0x20))));
                Stop = P + N;
            }
        }
#endif
        if (!Stop) {
            Stop = P + (FindNameEnd(P, End) - P);
            UpperAsciiRange(P, Stop);
        }
        if (Stop != End && *Stop == '=') {
            const std::string_view Name(P, static_cast<std::size_t>(Stop - P));
            Stop += FindBar(Stop, End) - Stop;
            OnPair(Name, std::string_view(P, static_cast<std::size_t>(Stop - P)), AfterBar);
        }
        if (Stop == End) return;
        P = Stop + 1;
    }
}

// The N < 8 bytes at P in a word, read only inside them (the halves may overlap): the same
// bytes always give the same word.
inline std::uint64_t LoadShort(const char* P, std::size_t N) {
    if (N >= 4) {
        std::uint32_t A, B;
        std::memcpy(&A, P, 4);
        std::memcpy(&B, P + N - 4, 4);
        return A | static_cast<std::uint64_t>(B) << 32;
    }
    if (N == 0) return 0;
    return static_cast<unsigned char>(P[0]) | static_cast<std::uint64_t>(static_cast<unsigned char>(P[N / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(P[N - 1])) << 16;
}

// Whether the N bytes at A and B are equal, a word at a time: the short texts of names and
// keys, where a library compare costs more than the compare (and a call more than this).
[[gnu::always_inline]] inline bool SameShortBytes(const char* A, const char* B, std::size_t N) {
    if (N < 8) return LoadShort(A, N) == LoadShort(B, N);
    std::uint64_t Differ = LoadWord(A + N - 8) ^ LoadWord(B + N - 8);
    for (std::size_t I = 0; I + 8 < N; I += 8) Differ |= LoadWord(A + I) ^ LoadWord(B + I);
    return Differ == 0;
}

// Walks the pairs of a text as the parser sees them: OnPair(trimmed name, raw value) for
// each pair with "=" and a name that is not blank.
template <class TOnPair>
void ForEachPair(std::string_view Text, TOnPair&& OnPair) {
    Text = UpToNul(Text);
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        std::size_t End = Text.find('|', Start);
        if (End == std::string_view::npos) End = Text.size();
        const std::string_view Pair = Text.substr(Start, End - Start);
        const std::size_t Equals = Pair.find('=');
        if (Equals != std::string_view::npos) {
            // The name keeps its first 255 characters; the rest are dropped before trimming.
            const std::string_view Name = TrimView(CutShort(Pair.substr(0, Equals)));
            if (!Name.empty()) OnPair(Name, Pair.substr(Equals + 1));
        }
        Start = End + 1;
    }
}

}  // namespace fast_param_detail

// Refuses a name that holds "|" or "=" (it could not be read back as one name).
inline void CheckParameterName(std::string_view Name) {
    if (std::any_of(Name.begin(), Name.end(), [](char C) { return C == '|' || C == '='; }))
        throw EParameterName("Invalid parameter name \"" + std::string(Name) +
                             "\": it must not contain \"|\" or \"=\"");
}

// One parameter: its trimmed name and its value (absent only when set so).
struct TParameter {
    std::string Name;
    std::optional<std::string> Value;
};

// The parameters of one text in text order; the list owns them.
class TParameterList {
public:
    void Clear() { Items.clear(); }
    std::size_t Count() const { return Items.size(); }
    const TParameter& operator[](std::size_t I) const { return Items[I]; }

    // Clears the list and fills it from the text.
    void Parse(std::string_view Text) {
        Items.clear();
        fast_param_detail::ForEachPair(Text, [this](std::string_view Name, std::string_view Value) {
            Items.push_back(TParameter{std::string(Name), std::string(Value)});
        });
    }

    // The list as text: "Name=Value" pairs joined by "|", a single blank for an absent value.
    void Build(std::string& Out) const { Build(Out, {}); }
    // The same without the parameters whose place in Skip is true.
    void Build(std::string& Out, const std::vector<bool>& Skip) const {
        Out.clear();
        bool First = true;
        for (std::size_t I = 0; I < Items.size(); ++I) {
            if (I < Skip.size() && Skip[I]) continue;
            if (!First) Out += '|';
            First = false;
            Out += Items[I].Name;
            Out += '=';
            Out += Items[I].Value ? *Items[I].Value : std::string(" ");
        }
    }

    // The first parameter of that name (trimmed, without regard to case); nil when none.
    TParameter* Find(std::string_view Name) {
        const std::string_view Key = fast_param_detail::TrimView(Name);
        for (TParameter& P : Items)
            if (EqualText(P.Name, Key)) return &P;
        return nullptr;
    }
    const TParameter* Find(std::string_view Name) const { return const_cast<TParameterList*>(this)->Find(Name); }

    // Adds (trimmed name, value) at the end unless the trimmed name is empty. EParameterName
    // for a name holding "|" or "=".
    void Add(std::string_view Name, std::optional<std::string_view> Value) {
        CheckParameterName(Name);
        const std::string_view Key = fast_param_detail::TrimView(fast_param_detail::CutShort(Name));
        if (Key.empty()) return;
        TParameter P{std::string(Key), std::nullopt};
        if (Value) P.Value = std::string(*Value);
        Items.push_back(std::move(P));
    }

    // Removes the first parameter of that name, if any.
    void Remove(std::string_view Name) {
        const TParameter* P = Find(Name);
        if (P) Items.erase(Items.begin() + (P - Items.data()));
    }

private:
    std::vector<TParameter> Items;
};

// ---- Cached lookups -------------------------------------------------------------------------------

namespace fast_param_detail {

// The last text parsed for a lookup and its list: a text looked up again is not parsed again.
struct TLookupCache {
    bool Valid = false;
    std::string Text;
    TParameterList List;

    const TParameter* Lookup(std::string_view ParameterText, std::string_view Name) {
        ParameterText = UpToNul(ParameterText);
        if (ParameterText.empty()) return nullptr;
        if (!Valid || ParameterText != Text) {
            Text.assign(ParameterText);
            List.Parse(Text);
            Valid = true;
        }
        return List.Find(Name);
    }
};

inline TLookupCache LookupCache;

inline std::string ShortTrimmedValue(const TParameter& P) {
    return P.Value ? std::string(TrimView(CutShort(*P.Value))) : std::string();
}

}  // namespace fast_param_detail

// Forgets the cached text (the next lookup parses again). Lookups never need it; it frees
// the memory of a long text.
inline void ClearParameterLookupCache() {
    fast_param_detail::LookupCache.Valid = false;
    fast_param_detail::LookupCache.Text.clear();
    fast_param_detail::LookupCache.List.Clear();
}

// The value of Name in the text, cut to 255 characters and trimmed; empty and false when the
// name is not there or the text is empty.
inline bool GetParameter(std::string_view Text, std::string_view Name, std::string& Value) {
    const TParameter* P = fast_param_detail::LookupCache.Lookup(Text, Name);
    Value = P ? fast_param_detail::ShortTrimmedValue(*P) : std::string();
    return P != nullptr;
}

// GetParameter for a key that needs a value: a piece of the text that is the bare name, without
// "=" (which the parser passes over), also counts as given, with an empty value.
inline bool GetGivenParameter(std::string_view Text, std::string_view Name, std::string& Value) {
    if (GetParameter(Text, Name, Value)) return true;
    const std::string_view Key = fast_param_detail::TrimView(Name);
    Text = fast_param_detail::UpToNul(Text);
    for (std::size_t Start = 0; Start <= Text.size();) {
        std::size_t End = Text.find('|', Start);
        if (End == std::string_view::npos) End = Text.size();
        const std::string_view Piece = Text.substr(Start, End - Start);
        if (Piece.find('=') == std::string_view::npos && EqualText(fast_param_detail::TrimView(Piece), Key))
            return true;
        Start = End + 1;
    }
    return false;
}

// The same with a short-string name.
inline bool FindParameterInList(std::string_view Text, std::string_view Name, std::string& Value) {
    return GetParameter(Text, fast_param_detail::CutShort(Name), Value);
}

// FindParameterInList without a copy: the value is a view into the lookup cache, valid until
// the next lookup.
inline bool FindParameterViewInList(std::string_view Text, std::string_view Name, std::string_view& Value) {
    const TParameter* P = fast_param_detail::LookupCache.Lookup(Text, fast_param_detail::CutShort(Name));
    Value = P && P->Value ? fast_param_detail::TrimView(fast_param_detail::CutShort(*P->Value)) : std::string_view();
    return P != nullptr;
}

// The whole value, neither cut nor trimmed, into Buffer (emptied first); false, copying
// nothing, when Buffer is nil or the name is not there.
inline bool GetParameterBuffer(std::string_view Text, std::string_view Name, std::string* Buffer) {
    if (!Buffer) return false;
    Buffer->clear();
    const TParameter* P = fast_param_detail::LookupCache.Lookup(Text, Name);
    if (!P) return false;
    if (P->Value) *Buffer = *P->Value;
    return true;
}

// ---- Changing a text in place --------------------------------------------------------------------
// Each of these parses the text into a fresh list, changes it and rebuilds the text, so the
// rest of the text comes back normalised (names trimmed, pieces without "=" and a trailing
// "|" gone).

namespace fast_param_detail {
inline void SetInList(std::string& Text, std::string_view Name, std::optional<std::string_view> Value) {
    CheckParameterName(Name);
    TParameterList List;
    List.Parse(Text);
    if (TParameter* P = List.Find(CutShort(Name)))
        P->Value = Value ? std::optional<std::string>(std::string(*Value)) : std::nullopt;
    else
        List.Add(Name, Value);
    List.Build(Text);
}
}  // namespace fast_param_detail

// Sets Name to the value (cut to 255 characters and trimmed), replacing the first pair of
// that name or adding one at the end.
inline void SetParameterInList(std::string& Text, std::string_view Name, std::string_view Value) {
    fast_param_detail::SetInList(Text, Name, fast_param_detail::TrimView(fast_param_detail::CutShort(Value)));
}

// The same with the value as it is, of any length; an absent value is written as a blank.
inline void SetParameterBufferInList(std::string& Text, std::string_view Name, std::optional<std::string_view> Value) {
    fast_param_detail::SetInList(Text, Name, Value);
}

// Removes the first pair of that name.
inline void RemoveParameter(std::string& Text, std::string_view Name) {
    TParameterList List;
    List.Parse(Text);
    List.Remove(Name);
    List.Build(Text);
}

// ---- Integer pairs -----------------------------------------------------------------------------

// Two numbers of a text "A;B": First receives B and Second A; a part that is not a decimal
// integer gives 0; without ";" A is empty and B is the whole text. The numbers are only
// numbers: callers that pass handlers this way register them by token, never by address.
struct TIntegerPair {
    Integer First = 0;
    Integer Second = 0;
};

inline void StrToIntegerPair(std::string_view Text, TIntegerPair& Pair) {
    Text = fast_param_detail::UpToNul(Text);
    const std::size_t Semi = Text.find(';');
    const std::string_view A = Semi == std::string_view::npos ? std::string_view() : Text.substr(0, Semi);
    const std::string_view B = Semi == std::string_view::npos ? Text : Text.substr(Semi + 1);
    auto Read = [](std::string_view S) {
        Integer V = 0;
        return TextToIntegerStrict(S, V) ? V : 0;
    };
    Pair.First = Read(B);
    Pair.Second = Read(A);
}

// ---- The keyed list -----------------------------------------------------------------------------

// A key asked of the keyed list with the words its memo compares and the hash that picks its
// memo set, worked out as the key is made: a reader that names its keys as literals has them
// worked out where it is built. A key of at most 24 bytes is known by its length and three
// words of its bytes (the last two words may overlap the first).
struct TListKey {
    std::string_view Name;
    std::uint64_t Head = 0, Middle = 0, Tail = 0;
    std::uint64_t Hash = 0;

    constexpr TListKey(std::string_view AName) : Name(AName) {
        const std::size_t N = Name.size();
        if (N < 8) {
            Head = ShortWord(0, N);
        } else {
            Head = Word(0);
            Tail = Word(N - 8);
            if (N > 16) Middle = Word(8);
        }
        std::uint64_t H = (Head ^ std::rotl(Tail, 23) ^ std::rotl(Middle, 41) ^ (N * 0x9E3779B97F4A7C15ull));
        Hash = H * 0xFF51AFD7ED558CCDull;
    }
    // A literal key is worked out as the program is built.
    template <std::size_t N>
    consteval TListKey(const char (&AName)[N]) : TListKey(std::string_view(AName, N - 1)) {}
    TListKey(const std::string& AName) : TListKey(std::string_view(AName)) {}

private:
    // The eight bytes at I, little-endian; the N < 8 bytes at I, each once, in a word.
    constexpr std::uint64_t Word(std::size_t I) const {
        if (fast_param_detail::WordScans && !std::is_constant_evaluated())
            return fast_param_detail::LoadWord(Name.data() + I);
        std::uint64_t W = 0;
        for (std::size_t B = 0; B < 8; ++B) W |= std::uint64_t{static_cast<unsigned char>(Name[I + B])} << (8 * B);
        return W;
    }
    constexpr std::uint64_t ShortWord(std::size_t I, std::size_t N) const {
        if (fast_param_detail::WordScans && !std::is_constant_evaluated()) {
            // The same word from loads inside the bytes: two halves that may overlap, or the
            // bytes one by one.
            const char* const P = Name.data() + I;
            if (N >= 4) {
                std::uint32_t A, B;
                std::memcpy(&A, P, 4);
                std::memcpy(&B, P + N - 4, 4);
                return A | (std::uint64_t{B} >> (8 * (8 - N))) << 32;
            }
            std::uint64_t W = N > 0 ? static_cast<unsigned char>(P[0]) : 0u;
            if (N > 1) W |= std::uint64_t{static_cast<unsigned char>(P[1])} << 8;
            if (N > 2) W |= std::uint64_t{static_cast<unsigned char>(P[2])} << 16;
            return W;
        }
        std::uint64_t W = 0;
        for (std::size_t B = 0; B < N; ++B) W |= std::uint64_t{static_cast<unsigned char>(Name[I + B])} << (8 * B);
        return W;
    }
};

// The pairs of one text keyed by name (without regard to case, as platform::CompareText folds),
// names and values both trimmed short strings; of several pairs with one name the first is
// kept. The list keeps one copy of the text and the views of its pairs in text order.
//
// The records of a file come in few shapes (the names of a record kind, in their order), and
// the reader of a kind asks for the same keys in every record of it. So the list learns each
// shape once: its names folded, an open-addressed table from a name to the first pair of that
// name, and a memo of the keys asked, present or absent, with their answers. Filling the list
// walks the text once into the views of its pairs and a signature of its names, finds the shape
// by the signature and checks the names against it; a key asked again in a text of that shape
// is answered from the memo after one compare of its bytes. A text of a new shape (or one with
// too many name bytes to keep) is learned as it comes. Nothing is allocated once the buffers
// have grown to the longest text and all the shapes seen.
class TFastParameterList {
public:
    // Frees all entries and fills the list from the text, in one walk of it: the pieces between
    // "|" as ForEachPair splits them (the name up to the first "=", a piece without "=" or with
    // a blank name dropped).
    void SetState(std::string_view Text) {
        using namespace fast_param_detail;
        Buffer.assign(UpToNul(Text));
        Pairs.clear();
        Current = nullptr;
        if (FillAsLastShape()) {
            PairData = Pairs.data();
            return;
        }
        const char* const Base = Buffer.data();
        const char* const End = Base + Buffer.size();
        std::uint64_t Signature = 0x9E3779B97F4A7C15ull;
        for (const char* P = Base;;) {
            const char* const Q = FindNameEnd(P, End);
            if (Q == End) break;
            if (*Q == '|') {
                P = Q + 1;
                continue;
            }
            const char* const V = Q + 1;
            const char* const VEnd = FindBar(V, End);
            const std::string_view Name = TrimView(CutShort(std::string_view(P, static_cast<std::size_t>(Q - P))));
            if (!Name.empty()) {
                Pairs.push_back({Name, TrimView(CutShort(std::string_view(V, static_cast<std::size_t>(VEnd - V))))});
                Signature = (Signature ^ FoldedNameWord(Name)) * 0xFF51AFD7ED558CCDull;
            }
            if (VEnd == End) break;
            P = VEnd + 1;
        }
        PairData = Pairs.data();
        if (!Pairs.empty()) Current = &ShapeOf(Signature ^ Pairs.size());
    }

    // Frees all entries and fills the list from a text its reader has split: the pairs the walk
    // of SetState(Split.Text) gives, taken from the pieces. A split of the shape given last is
    // of the shape found then, without a look at its names. The views of the pairs are into
    // the split text, and may be the split's pieces themselves: both must outlive their use.
    void SetState(const TRecordSplit& Split) {
        using namespace fast_param_detail;
        Pairs.clear();
        Current = nullptr;
        // A split of the shape given last whose pieces were the pairs then: its pieces are the
        // pairs again (names of that shape, values as given), used where they are.
        if (Split.Shape != 0 && Split.Shape == SplitShape && SplitShapeOf->Generation == SplitShapeGeneration &&
            SplitPiecesArePairs) {
            Current = SplitShapeOf;
            PairData = Split.Pieces;
            return;
        }
        for (std::size_t I = 0; I < Split.Count; ++I) {
            const std::string_view Name = TrimView(CutShort(Split.Pieces[I].Name));
            if (!Name.empty()) Pairs.push_back({Name, TrimView(CutShort(Split.Pieces[I].Value))});
        }
        PairData = Pairs.data();
        if (Pairs.empty()) return;
        std::uint64_t Signature = 0x9E3779B97F4A7C15ull;
        for (const TPair& P : Pairs) Signature = (Signature ^ FoldedNameWord(P.Name)) * 0xFF51AFD7ED558CCDull;
        Current = &ShapeOf(Signature ^ Pairs.size());
        SplitShape = Split.Shape;
        SplitShapeOf = Current;
        SplitShapeGeneration = Current->Generation;
        // The pieces serve as the pairs of the next split of the shape when every name is a
        // pair's name as it stands (none blank, none with blanks around it).
        SplitPiecesArePairs = Pairs.size() == Split.Count;
        for (std::size_t I = 0; SplitPiecesArePairs && I < Split.Count; ++I)
            SplitPiecesArePairs = Pairs[I].Name.size() == Split.Pieces[I].Name.size();
    }

    // The value of Name as a view into the list's copy of the text (valid until the list is
    // filled again); empty and false when it is not there. Not const: the answer is remembered
    // in the memo of the text's shape.
    bool Find(const TListKey& Name, std::string_view& Value) {
        const std::int32_t Pair = PairOf(Name);
        Value = Pair >= 0 ? PairValue(Pair) : std::string_view();
        return Pair >= 0;
    }

    // The pair of the text that answers Name, -1 when it is not there; its value is
    // PairValue(pair). A key answered from the first place of its memo set (as a key asked of
    // every text of a shape mostly is) costs a few compares where the caller stands: the other
    // places and the lookup are called out of line.
    [[gnu::always_inline]] std::int32_t PairOf(const TListKey& Name) {
        if (!Current) return -1;
        if (Name.Name.size() <= MemoKeyBytes) {
            const TMemo& First = Current->Memo[2 * static_cast<std::size_t>(Name.Hash >> 56)];
            if (First.Holds(Name)) return First.Pair;
        }
        // The key goes by its bytes, its words worked out again there (as a key made at run time
        // has them): a key the caller has as a constant is not made in memory for a call that
        // mostly does not happen.
        return AnswerPastFirst(*Current, Name.Name.data(), Name.Name.size());
    }
    std::string_view PairValue(std::int32_t Pair) const { return PairData[static_cast<std::size_t>(Pair)].Value; }

    // The value of Name; empty and false when it is not there.
    bool GetState_ParameterAsString(std::string_view Name, std::string& Value) {
        std::string_view View;
        const bool Found = Find(Name, View);
        Value.assign(View);
        return Found;
    }

    std::size_t Count() const { return Current ? Current->Entries : 0; }
    void Clear() {
        Pairs.clear();
        Current = nullptr;
    }

private:
    static constexpr std::uint32_t NoPair = ~std::uint32_t{0};
    // Keys up to this long are remembered with their answers; longer ones are looked up.
    static constexpr std::size_t MemoKeyBytes = 24;
    static constexpr std::size_t MemoSets = 256;  // of two keys each
    // The shapes kept; a shape with more name bytes than this is learned at each text.
    static constexpr std::size_t MaxShapes = 32;
    static constexpr std::size_t MaxKeptNameBytes = 8192;

    // A name (trimmed, as in the text) and its value: the layout of a split's piece, so that
    // the pieces of a split can be the pairs.
    using TPair = TRecordPiece;
    struct TSlot {
        std::uint32_t Hash = 0;
        std::uint32_t Pair = NoPair;  // the first pair of the name
    };
    struct TMemo {
        std::uint32_t Size = NoPair;  // no key
        std::int32_t Pair = -1;  // the answer: the pair, or -1 for a key the shape lacks
        std::uint64_t Head = 0, Middle = 0, Tail = 0;  // the key's words (TListKey)
        bool Holds(const TListKey& Key) const {
            return Size == Key.Name.size() && Head == Key.Head && Tail == Key.Tail && Middle == Key.Middle;
        }
    };
    struct TShape {
        std::uint64_t Generation = 0;  // counts the learnings of the shape
        std::uint64_t Signature = 0;
        std::string Folded;  // the names folded, one after another
        std::vector<std::string_view> Names;  // into Folded, one per pair
        std::vector<TSlot> Slots;
        std::size_t Mask = 0;
        std::size_t Entries = 0;  // distinct names
        std::array<TMemo, 2 * MemoSets> Memo;
    };

    // The common case of a file: the text holds the names of the shape found last, in its
    // order, each piece plainly "NAME=value" (after a leading "|"). Its pairs are then found
    // by comparing each name where it must be, without searching for its end; false, with no
    // pairs, for any other text (which the walk then reads).
    bool FillAsLastShape() {
        using namespace fast_param_detail;
        if (Last >= Shapes.size()) return false;
        TShape& Shape = *Shapes[Last];
        const unsigned char* Fold = FoldTable();
        const char* P = Buffer.data();
        const char* const End = P + Buffer.size();
        if (P != End && *P == '|') ++P;
        const std::size_t Count = Shape.Names.size();
        for (std::size_t I = 0; I < Count; ++I) {
            const std::string_view Folded = Shape.Names[I];
            // The folded name holds no "|" or "=" and starts and ends with no blank, so bytes
            // that fold to it followed by "=" are the whole trimmed name of the piece. The
            // files write their names folded already: the same bytes fold to it (the fold
            // changes no folded byte), and that compare is the cheaper one.
            if (static_cast<std::size_t>(End - P) <= Folded.size() || P[Folded.size()] != '=' ||
                !(SameShortBytes(Folded.data(), P, Folded.size()) ||
                  SameFolded(Folded, std::string_view(P, Folded.size()), Fold))) {
                Pairs.clear();
                return false;
            }
            const char* const V = P + Folded.size() + 1;
            const char* const VEnd = FindBar(V, End);
            Pairs.push_back({std::string_view(P, Folded.size()),
                             TrimView(CutShort(std::string_view(V, static_cast<std::size_t>(VEnd - V))))});
            if ((VEnd == End) != (I + 1 == Count)) {
                Pairs.clear();
                return false;
            }
            P = VEnd + 1;
        }
        Current = &Shape;
        return true;
    }

    // The shape of the pairs now held: a kept one whose signature and names are theirs, else
    // one learned from them.
    TShape& ShapeOf(std::uint64_t Signature) {
        if (Last < Shapes.size() && IsShapeOfPairs(*Shapes[Last], Signature)) return *Shapes[Last];
        for (std::size_t I = 0; I < Shapes.size(); ++I)
            if (I != Last && IsShapeOfPairs(*Shapes[I], Signature)) {
                Last = I;
                return *Shapes[I];
            }
        std::size_t NameBytes = 0;
        for (const TPair& P : Pairs) NameBytes += P.Name.size();
        TShape* Shape = &Scratch;
        if (NameBytes <= MaxKeptNameBytes) {
            if (Shapes.size() < MaxShapes) {
                Shapes.push_back(std::make_unique<TShape>());
                Last = Shapes.size() - 1;
            } else {
                Last = NextReplaced;
                NextReplaced = (NextReplaced + 1) % MaxShapes;
            }
            Shape = Shapes[Last].get();
        }
        Learn(*Shape, Signature, NameBytes);
        return *Shape;
    }

    bool IsShapeOfPairs(const TShape& Shape, std::uint64_t Signature) const {
        if (Shape.Signature != Signature || Shape.Names.size() != Pairs.size()) return false;
        const unsigned char* Fold = FoldTable();
        for (std::size_t I = 0; I < Pairs.size(); ++I)
            if (!SameFolded(Shape.Names[I], Pairs[I].Name, Fold)) return false;
        return true;
    }

    void Learn(TShape& Shape, std::uint64_t Signature, std::size_t NameBytes) const {
        using namespace fast_param_detail;
        ++Shape.Generation;
        Shape.Signature = Signature;
        Shape.Folded.resize(NameBytes);
        Shape.Names.clear();
        const unsigned char* Fold = FoldTable();
        char* Out = Shape.Folded.data();
        for (const TPair& P : Pairs) {
            const std::string_view Name = P.Name;
            std::size_t I = 0;
            if constexpr (WordScans) {
                for (; I + 8 <= Name.size(); I += 8) {
                    const std::uint64_t W = LoadWord(Name.data() + I);
                    if (W & EveryByte(0x80)) break;
                    const std::uint64_t Upper = UpperAsciiWord(W);
                    std::memcpy(Out + I, &Upper, sizeof Upper);
                }
            }
            for (; I < Name.size(); ++I) Out[I] = static_cast<char>(Fold[static_cast<unsigned char>(Name[I])]);
            Shape.Names.emplace_back(Out, Name.size());
            Out += Name.size();
        }
        // Every name at most once, at under half load.
        std::size_t Size = 16;
        while (Size < 2 * Pairs.size()) Size *= 2;
        Shape.Slots.assign(Size, TSlot{});
        Shape.Mask = Size - 1;
        Shape.Entries = 0;
        for (std::uint32_t Pair = 0; Pair < Shape.Names.size(); ++Pair) {
            const std::string_view Name = Shape.Names[Pair];
            const std::uint32_t Hash = HashName(Name);
            for (std::size_t I = Hash & Shape.Mask;; I = (I + 1) & Shape.Mask) {
                TSlot& S = Shape.Slots[I];
                if (S.Pair == NoPair) {
                    S = TSlot{Hash, Pair};
                    ++Shape.Entries;
                    break;
                }
                if (S.Hash == Hash && Shape.Names[S.Pair] == Name) break;  // the first pair of a name is kept
            }
        }
        for (TMemo& M : Shape.Memo) M.Size = NoPair;
    }

    // The pair of the shape that answers Name, -1 when none: from the memo when the key was
    // asked before, else looked up and remembered (in the first place of its set, the one
    // there moving to the second). PairOf checks the first place itself; this is the rest.
    [[gnu::noinline]] static std::int32_t AnswerPastFirst(TShape& Shape, const char* Data, std::size_t Size) {
        const std::string_view Name(Data, Size);
        if (Size > MemoKeyBytes) return Lookup(Shape, Name);
        const TListKey Key(Name);
        TMemo* const Set = &Shape.Memo[2 * static_cast<std::size_t>(Key.Hash >> 56)];
        static_assert(MemoSets == 256, "the set is taken from the top eight bits");
        if (Set[1].Holds(Key)) return Set[1].Pair;
        const std::int32_t Pair = Lookup(Shape, Name);
        Set[1] = Set[0];
        Set[0].Size = static_cast<std::uint32_t>(Size);
        Set[0].Pair = Pair;
        Set[0].Head = Key.Head;
        Set[0].Middle = Key.Middle;
        Set[0].Tail = Key.Tail;
        return Pair;
    }

    static std::int32_t Lookup(const TShape& Shape, std::string_view Name) {
        const std::string_view Key = fast_param_detail::TrimView(fast_param_detail::CutShort(Name));
        if (Key.empty()) return -1;
        const unsigned char* Fold = FoldTable();
        const std::uint32_t Hash = HashName(Key);
        for (std::size_t I = Hash & Shape.Mask;; I = (I + 1) & Shape.Mask) {
            const TSlot& S = Shape.Slots[I];
            if (S.Pair == NoPair) return -1;
            if (S.Hash == Hash && SameFolded(Shape.Names[S.Pair], Key, Fold)) return static_cast<std::int32_t>(S.Pair);
        }
    }

    // The case fold of platform::CompareText, as a table.
    static const unsigned char* FoldTable() {
        static const auto Table = [] {
            std::array<unsigned char, 256> T{};
            for (int I = 0; I < 256; ++I)
                T[static_cast<std::size_t>(I)] =
                    static_cast<unsigned char>(platform::AnsiUpperChar(static_cast<char>(I)));
            return T;
        }();
        return Table.data();
    }
    // The bits of a word that names equal under the fold share: the fold changes a byte below
    // 0x80 only in its bit 0x20 (a to z) and never joins one below 0x80 with one above, so each
    // byte below 0x80 counts without that bit and the others not at all.
    static std::uint64_t FoldInvariant(std::uint64_t W) {
        using namespace fast_param_detail;
        const std::uint64_t High = (W & EveryByte(0x80)) >> 7;
        return W & ~(High * 0xFF) & EveryByte(0xDF);
    }
    // The part of a name the shape signature takes: its length and first eight bytes.
    static std::uint64_t FoldedNameWord(std::string_view Name) {
        using namespace fast_param_detail;
        const std::uint64_t W = Name.size() >= 8 ? LoadWord(Name.data()) : LoadShort(Name.data(), Name.size());
        return FoldInvariant(W) + Name.size();
    }
    // A hash that names equal under the fold share, eight bytes at a time.
    static std::uint32_t HashName(std::string_view S) {
        using namespace fast_param_detail;
        const char* P = S.data();
        std::size_t N = S.size();
        std::uint64_t H = N * 0x9E3779B97F4A7C15ull;
        for (; N >= 8; N -= 8, P += 8) H = (H ^ FoldInvariant(LoadWord(P))) * 0xFF51AFD7ED558CCDull;
        H = (H ^ FoldInvariant(LoadShort(P, N))) * 0xFF51AFD7ED558CCDull;
        return static_cast<std::uint32_t>(H ^ (H >> 29));
    }
    // Whether Name, folded, is the folded name Folded: eight bytes at a time while they are
    // below 0x80, where the fold is the upper-casing of a to z.
    static bool SameFolded(std::string_view Folded, std::string_view Name, const unsigned char* Fold) {
        using namespace fast_param_detail;
        if (Folded.size() != Name.size()) return false;
        std::size_t I = 0;
        if constexpr (WordScans) {
            for (; I + 8 <= Name.size(); I += 8) {
                const std::uint64_t W = LoadWord(Name.data() + I);
                if (W & EveryByte(0x80)) break;
                if (UpperAsciiWord(W) != LoadWord(Folded.data() + I)) return false;
            }
            // The last bytes as one short word when they are below 0x80 too.
            if (const std::size_t Rest = Name.size() - I; Rest < 8) {
                const std::uint64_t W = LoadShort(Name.data() + I, Rest);
                if (!(W & EveryByte(0x80))) return UpperAsciiWord(W) == LoadShort(Folded.data() + I, Rest);
            }
        }
        for (; I < Name.size(); ++I)
            if (static_cast<unsigned char>(Folded[I]) != Fold[static_cast<unsigned char>(Name[I])]) return false;
        return true;
    }

    std::string Buffer;
    std::vector<TPair> Pairs;  // the kept pairs of Buffer in text order
    const TPair* PairData = nullptr;  // the pairs answered: those of Pairs, or a split's pieces
    TShape* Current = nullptr;  // the shape of Pairs; nil when there are none
    std::vector<std::unique_ptr<TShape>> Shapes;
    std::size_t Last = 0;  // the shape found last
    std::size_t NextReplaced = 0;  // once MaxShapes are kept, they are replaced in turn
    TShape Scratch;  // the shape of a text with too many name bytes to keep
    // The split shape given last and the shape it was found to be (while not learned again).
    std::uint64_t SplitShape = 0;
    TShape* SplitShapeOf = nullptr;
    std::uint64_t SplitShapeGeneration = 0;
    bool SplitPiecesArePairs = false;
};

}  // namespace trazelle
