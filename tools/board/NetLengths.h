// Net length equalising: the shorter nets of every matched-net-lengths rule are lengthened
// towards the longest by bumps cut into their horizontal and vertical tracks (90-degree,
// 45-degree or arc bumps), each tried against the board first; then a design-rule check of the
// matched-length rules writes its report (the document's name with the extension REP).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>

namespace trazelle {

class TBoard;
class TNet;
class TMatchedNetLengthsConstraint;

// The amplitude fitted to the missing length (0.25 mil steps) for a style.
Coord FitBumpAmplitude(Coord Amplitude, double Missing, Byte Style);

void EqualizeNet(TBoard& Board, TNet& Net, double Target, const TMatchedNetLengthsConstraint& Rule);
void EqualizeForRule(TBoard& Board, const TMatchedNetLengthsConstraint& Rule);
// Every matched-length rule, then the check and its report; false when the report could not
// be written.
bool EqualizeNetLengths(TBoard& Board);

}  // namespace trazelle
