/*
 * Writes and reads the rule-value cache as keyed text in both editions and converts between them.
 * Tables of member pointers drive the loops, so the writer and reader of an edition share the same
 * rows. The states rule everything: a value key is written or looked up only when its state is not
 * 0, so each reader settles the states before the values. The conversions squeeze style and planes
 * through one code, which cannot carry all that the current edition holds.
 */
#include "formats/PadCacheRecord.h"

#include "formats/RecordValues.h"

#include <array>

namespace trazelle {

namespace {

// The coordinate entries in the order the value keys are written.
struct TCoordEntry {
    TListKey Key;
    Coord TPadRuleCache::*Value;
    Byte TPadRuleCache::*State;
};
constexpr std::array<TCoordEntry, 5> CoordEntries{{
    {"cAG", &TPadRuleCache::ReliefAirGap, &TPadRuleCache::AirGapState},
    {"cPE", &TPadRuleCache::PasteMaskExpansion, &TPadRuleCache::PasteState},
    {"cSE", &TPadRuleCache::SolderMaskExpansion, &TPadRuleCache::SolderState},
    {"cPC", &TPadRuleCache::PowerPlaneClearance, &TPadRuleCache::ClearanceState},
    {"cPR", &TPadRuleCache::ReliefExpansion, &TPadRuleCache::ReliefExpansionState},
}};

// The state keys in the order they are written.
struct TStateEntry {
    TListKey Key;
    Byte TPadRuleCache::*State;
};
constexpr std::array<TStateEntry, 9> StateEntries{{
    {"cCSV", &TPadRuleCache::StyleState},
    {"cPlV", &TPadRuleCache::PlanesState},
    {"cCWV", &TPadRuleCache::WidthState},
    {"cEnV", &TPadRuleCache::EntriesState},
    {"cAGV", &TPadRuleCache::AirGapState},
    {"cPEV", &TPadRuleCache::PasteState},
    {"cSEV", &TPadRuleCache::SolderState},
    {"cPCV", &TPadRuleCache::ClearanceState},
    {"cPRV", &TPadRuleCache::ReliefExpansionState},
}};

// The earlier edition's coordinates after "cEn", in key order, and its state keys.
struct TEarlierCoord {
    std::string_view Key;
    Coord TEarlierPadCache::*Value;
    Byte TEarlierPadCache::*State;
};
constexpr std::array<TEarlierCoord, 5> EarlierCoords{{
    {"cAG", &TEarlierPadCache::ReliefAirGap, &TEarlierPadCache::AirGapState},
    {"cPE", &TEarlierPadCache::PasteMaskExpansion, &TEarlierPadCache::PasteState},
    {"cSE", &TEarlierPadCache::SolderMaskExpansion, &TEarlierPadCache::SolderState},
    {"cPC", &TEarlierPadCache::PowerPlaneClearance, &TEarlierPadCache::ClearanceState},
    {"cPR", &TEarlierPadCache::ReliefExpansion, &TEarlierPadCache::ReliefExpansionState},
}};
struct TEarlierState {
    std::string_view Key;
    Byte TEarlierPadCache::*State;
};
constexpr std::array<TEarlierState, 8> EarlierStates{{
    {"cPGV", &TEarlierPadCache::ConnectionState},
    {"cCWV", &TEarlierPadCache::WidthState},
    {"cEnV", &TEarlierPadCache::EntriesState},
    {"cAGV", &TEarlierPadCache::AirGapState},
    {"cPEV", &TEarlierPadCache::PasteState},
    {"cSEV", &TEarlierPadCache::SolderState},
    {"cPCV", &TEarlierPadCache::ClearanceState},
    {"cPRV", &TEarlierPadCache::ReliefExpansionState},
}};

// Relief takes the base code and direct connection the base plus 1. The codes in between (3, 6 and
// 9) belong to no plane and read as no connection.
constexpr Byte PlaneBaseCodes[4] = {1, 4, 7, 10};

}  // namespace

void WritePadCacheParameters(std::string& Text, const TPadRuleCache& Source) {
    // DropSpecifiedRuleValues changes the cache it is given, so it gets a copy. It runs before any
    // output because the states in the text and the value tests below must agree.
    TPadRuleCache C = Source;
    DropSpecifiedRuleValues(C);
    TRecordOut Out(Text);
    for (const TStateEntry& E : StateEntries) Out.Int(E.Key.Name, C.*E.State);
    if (C.StyleState != RuleValueUnset) Out.Named("cCS", TParameterNames::PadConnectStyle, C.PlaneConnectStyleCache);
    if (C.PlanesState != RuleValueUnset) Out.Int("cPl", C.ConnectedPlanes);
    if (C.WidthState != RuleValueUnset) Out.Coord("cCW", C.ReliefConductorWidth);
    if (C.EntriesState != RuleValueUnset) Out.Int("cEn", C.ReliefEntries);
    for (const TCoordEntry& E : CoordEntries)
        if (C.*E.State != RuleValueUnset) Out.Coord(E.Key.Name, C.*E.Value);
}

void ReadPadCacheParameters(bool DefaultImperial, std::string_view Text, TPadRuleCache& C) {
    const TRecordIn In(Text, DefaultImperial, TRecordClass::Pad);
    // Every state is checked before any field changes.
    std::array<Byte, StateEntries.size()> States{};
    for (std::size_t I = 0; I < StateEntries.size(); ++I) {
        Integer V = 0;
        if (!In.Int(StateEntries[I].Key, V)) V = 0;
        const Byte Low = static_cast<Byte>(V);
        if (Low > RuleValueSpecified) In.Fail(StateEntries[I].Key.Name, "no such value state " + std::to_string(V));
        States[I] = Low;
    }
    // From here on the record's states, not those the cache came with, choose which value keys are
    // looked up.
    for (std::size_t I = 0; I < StateEntries.size(); ++I) C.*StateEntries[I].State = States[I];
    if (C.StyleState != RuleValueUnset) {
        // Read into a plain byte first, so that a number above Direct becomes NoConnect instead of
        // an enum value without a meaning.
        Byte Style = C.PlaneConnectStyleCache;
        if (In.Named("cCS", TParameterNames::PadConnectStyle, Style))
            C.PlaneConnectStyleCache = Style <= Direct ? static_cast<TPlaneConnectStyle>(Style) : NoConnect;
    }
    if (C.PlanesState != RuleValueUnset) In.Low("cPl", C.ConnectedPlanes);
    if (C.WidthState != RuleValueUnset) In.Coord("cCW", C.ReliefConductorWidth);
    if (C.EntriesState != RuleValueUnset) In.Low("cEn", C.ReliefEntries);
    for (const TCoordEntry& E : CoordEntries)
        if (C.*E.State != RuleValueUnset) In.Coord(E.Key, C.*E.Value);
    // Comes after the values because the lines above go by the state: values with state 2 are read
    // first, then put through the same rule as in WritePadCacheParameters.
    DropSpecifiedRuleValues(C);
}

void WritePadCacheParametersV3(std::string& Text, const TEarlierPadCache& C) {
    TRecordOut Out(Text);
    for (const TEarlierState& E : EarlierStates) Out.Bool(E.Key, C.*E.State != 0);
    if (C.ConnectionState) Out.Named("cPG", TParameterNames::PlaneConnection, C.PlaneConnection);
    if (C.WidthState) Out.Coord("cCW", C.ReliefConductorWidth);
    if (C.EntriesState) Out.Int("cEn", C.ReliefEntries);
    for (const TEarlierCoord& E : EarlierCoords)
        if (C.*E.State) Out.Coord(E.Key, C.*E.Value);
}

void ReadPadCacheParametersV3(bool DefaultImperial, std::string_view Text, TEarlierPadCache& C) {
    const TRecordIn In(Text, DefaultImperial, TRecordClass::Pad);
    for (const TEarlierState& E : EarlierStates) {
        // V starts from the state already in C, so a cache that arrives with WidthState 1 still
        // has "cCW" looked up when "cCWV" is missing. Clear the cache first if only the record's
        // own states should count.
        bool V = C.*E.State != 0;
        if (In.Bool(E.Key, V)) C.*E.State = V ? 1 : 0;
    }
    if (C.ConnectionState) In.Named("cPG", TParameterNames::PlaneConnection, C.PlaneConnection);
    if (C.WidthState) In.Coord("cCW", C.ReliefConductorWidth);
    if (C.EntriesState) In.Low("cEn", C.ReliefEntries);
    for (const TEarlierCoord& E : EarlierCoords)
        if (C.*E.State) In.Coord(E.Key, C.*E.Value);
}

// The lowest set bit decides: Direct with PlaneSet 0x6 skips plane 1, stops at plane 2 and gives 4
// + 1 = 5. A set holding only planes above the fourth gives 0.
Byte PlaneConnectionCode(Byte Style, Word PlaneSet) {
    for (int Plane = 0; Plane < 4; ++Plane) {
        if (!(PlaneSet & (1u << Plane))) continue;
        if (Style == Relief) return PlaneBaseCodes[Plane];
        if (Style == Direct) return static_cast<Byte>(PlaneBaseCodes[Plane] + 1);
        return 0;
    }
    return 0;
}

void PlaneConnectionFromCode(Byte Code, Byte& Style, Word& PlaneSet) {
    // The top bit is ignored: 0x85 becomes 5, which is base 4 plus 1, so the result is Direct with
    // PlaneSet 0x2.
    const Byte Low = Code & 0x7F;
    // Set before the search, so that code 0 or an unlisted code does not leave the caller's old
    // values in place.
    Style = NoConnect;
    PlaneSet = 0;
    for (int Plane = 0; Plane < 4; ++Plane) {
        if (Low == PlaneBaseCodes[Plane] || Low == PlaneBaseCodes[Plane] + 1) {
            Style = Low == PlaneBaseCodes[Plane] ? Relief : Direct;
            PlaneSet = static_cast<Word>(1u << Plane);
            return;
        }
    }
}

void PadCacheToEarlierRecord(const TPadRuleCache& C, TEarlierPadCache& E) {
    // State 2 has no counterpart in the earlier edition and becomes 0, though the value itself is
    // still copied.
    auto FromRules = [](Byte State) -> Byte { return State == RuleValueFromRules ? 1 : 0; };
    E.PlaneConnection = PlaneConnectionCode(C.PlaneConnectStyleCache, C.ConnectedPlanes);
    // One state speaks for two here, so style from the rules with planes not yet fetched gives 0.
    E.ConnectionState = C.StyleState == RuleValueFromRules && C.PlanesState == RuleValueFromRules ? 1 : 0;
    E.ReliefConductorWidth = C.ReliefConductorWidth;
    E.WidthState = FromRules(C.WidthState);
    E.ReliefEntries = C.ReliefEntries;
    E.EntriesState = FromRules(C.EntriesState);
    for (std::size_t I = 0; I < EarlierCoords.size(); ++I) {
        E.*EarlierCoords[I].Value = C.*CoordEntries[I].Value;
        E.*EarlierCoords[I].State = FromRules(C.*CoordEntries[I].State);
    }
}

void EarlierRecordToPadCache(const TEarlierPadCache& E, TPadRuleCache& C) {
    // Starting from a fresh cache keeps the caller's old content out of the result.
    C = TPadRuleCache{};
    C.ReliefConductorWidth = C.ReliefAirGap = C.ReliefExpansion = C.PowerPlaneClearance = 0;
    C.PasteMaskExpansion = C.SolderMaskExpansion = 0;
    C.ReliefEntries = 0;
    Byte Style = NoConnect;
    // The code names a single plane, so planes 1 and 3 sent through PadCacheToEarlierRecord come
    // back as plane 1 alone.
    PlaneConnectionFromCode(E.PlaneConnection, Style, C.ConnectedPlanes);
    C.PlaneConnectStyleCache = static_cast<TPlaneConnectStyle>(Style);
    auto Valid = [](Byte State) -> Byte { return State != 0 ? RuleValueFromRules : RuleValueUnset; };
    C.StyleState = C.PlanesState = Valid(E.ConnectionState);
    C.ReliefConductorWidth = E.ReliefConductorWidth;
    C.WidthState = Valid(E.WidthState);
    C.ReliefEntries = E.ReliefEntries;
    C.EntriesState = Valid(E.EntriesState);
    for (std::size_t I = 0; I < EarlierCoords.size(); ++I) {
        C.*CoordEntries[I].Value = E.*EarlierCoords[I].Value;
        C.*CoordEntries[I].State = Valid(E.*EarlierCoords[I].State);
    }
}

void InitEarlierPadCache(TEarlierPadCache& Earlier) { Earlier = TEarlierPadCache{}; }

}  // namespace trazelle
