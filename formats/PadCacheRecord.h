// The rule-value cache of pads and vias (model/primitives/PadCache.h) as a group of short
// record keys: each value ("cCS" plane connect style, "cCW" relief conductor width, "cEn"
// relief entries, "cAG" relief air gap, "cPR" relief expansion, "cPC" power plane clearance,
// "cPE" paste-mask and "cSE" solder-mask expansion, "cPl" the set of connected planes) with a
// state key ending in "V" (0 not yet fetched, 1 from the rules, 2 set for the object). Only
// values whose state is not 0 are written.
//
// The earlier edition of the cache (the version-3 records) folds the style and the first four
// planes into one plane-connection code ("cPG") and keeps one yes/no state per value; the
// conversions between the editions are here too.
#pragma once

#include "model/base/BaseType.h"
#include "model/primitives/PadCache.h"

#include <string>
#include <string_view>

namespace trazelle {

// The earlier edition of the cache. States are 0 or 1.
struct TEarlierPadCache {
    Coord ReliefConductorWidth = TPadRuleCache::DefaultReliefConductorWidth;
    Coord ReliefAirGap = TPadRuleCache::DefaultReliefAirGap;
    Coord ReliefExpansion = TPadRuleCache::DefaultReliefExpansion;
    Coord PowerPlaneClearance = TPadRuleCache::DefaultPowerPlaneClearance;
    Coord PasteMaskExpansion = TPadRuleCache::DefaultPasteMaskExpansion;
    Coord SolderMaskExpansion = TPadRuleCache::DefaultSolderMaskExpansion;
    SmallInt ReliefEntries = TPadRuleCache::DefaultReliefEntries;
    Byte PlaneConnection = 0;  // see PlaneConnectionCode
    Byte ConnectionState = 0;
    Byte WidthState = 0;
    Byte EntriesState = 0;
    Byte AirGapState = 0;
    Byte ReliefExpansionState = 0;
    Byte PasteState = 0;
    Byte SolderState = 0;
    Byte ClearanceState = 0;

    friend bool operator==(const TEarlierPadCache&, const TEarlierPadCache&) = default;
};

// The current edition's keys. A value whose state is 2 is written as the state 0 without its
// value, except for the two mask expansions (the user's own values survive).
void WritePadCacheParameters(std::string& Text, const TPadRuleCache& Cache);
// Reads the state keys (a missing one counts as 0), then the value of every entry whose state
// is not 0 (a missing value key keeps the field); coordinates without a unit are read in mils
// when DefaultImperial, else in millimetres. A state outside 0 to 2 raises
// EParameterRecordError.
void ReadPadCacheParameters(bool DefaultImperial, std::string_view Text, TPadRuleCache& Cache);

void WritePadCacheParametersV3(std::string& Text, const TEarlierPadCache& Cache);
// Each state key is stored only when present.
void ReadPadCacheParametersV3(bool DefaultImperial, std::string_view Text, TEarlierPadCache& Cache);

void PadCacheToEarlierRecord(const TPadRuleCache& Cache, TEarlierPadCache& Earlier);
void EarlierRecordToPadCache(const TEarlierPadCache& Earlier, TPadRuleCache& Cache);

// 1 and 2: plane 1 with relief and direct connection; 4 and 5 plane 2; 7 and 8 plane 3; 10 and
// 11 plane 4; 0 no connection. Only the first of planes 1 to 4 in the set counts.
Byte PlaneConnectionCode(Byte Style, Word PlaneSet);
void PlaneConnectionFromCode(Byte Code, Byte& Style, Word& PlaneSet);

// All states 0 and every value its default (plane connection code 0).
void InitEarlierPadCache(TEarlierPadCache& Earlier);

}  // namespace trazelle
