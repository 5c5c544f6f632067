// The measurement of the SMD-to-plane rule: how much track lies between a surface-mount pad
// and the through-hole pads and vias of its net that lead to an internal plane. The analyser
// builds the net's graph without changing copper or making connection lines, then sums the
// lengths of the tracks on the routes between two pads.
#pragma once

#include "tools/nets/NetAnalyzer.h"

namespace trazelle {

class TSMDToPlaneAnalyzer : public TNetAnalyzer {
public:
    explicit TSMDToPlaneAnalyzer(TPad* Pad);

    // Grouping with graph nodes and from-to routes only.
    void Analyze() override;
    // The sum of the rounded lengths of the tracks on every pad-free route from Start to the
    // target pad; 0 when they are not connected by copper.
    Integer PathTrackLength(TPrimitive* Start);

    TPad* Target;
    std::vector<TPrimitive*> PathList;
};

}  // namespace trazelle
