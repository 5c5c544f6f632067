// The net tools' services that the board model calls: the analysis of a net's connectivity.
// The net tools install their implementation when they start; until then (and in tests
// without a fake) no analysis runs and the answer says so.
#pragma once

#include "services/ServiceSlot.h"

#include <vector>

namespace trazelle {

class TNet;
class TPrimitive;

class TNetToolServices {
public:
    virtual ~TNetToolServices() = default;
    // Shows "Analyzing <name>..." in status pane 2, analyses the net's connectivity and
    // replaces its connection lines (new connections are added to the net and the board,
    // degenerate ones dropped), sets each connection's NodeHasNonPad, fills the route list of
    // every from-to of the net whose pads are connected, and clears the status text. False
    // when no analysis ran.
    virtual bool AnalyzeNet(TNet& /*Net*/) { return false; }
    // The broken-net check's analysis: groups the net's copper into its connected pieces (with
    // the polygon island pass when PolygonPass), hands each piece's members back in SubNets,
    // then makes the net's connection lines. False when no analysis ran (SubNets is then empty
    // and the caller must not take the net for whole).
    virtual bool AnalyzeSubNets(TNet& /*Net*/, bool /*PolygonPass*/, std::vector<std::vector<TPrimitive*>>& SubNets) {
        SubNets.clear();
        return false;
    }
};

// Installs the implementation (not owned); nil restores the default.
TRAZELLE_SERVICE_SLOT(TNetToolServices, NetToolServices)

inline bool AnalyzeNet(TNet& Net) { return NetToolServices().AnalyzeNet(Net); }

}  // namespace trazelle
