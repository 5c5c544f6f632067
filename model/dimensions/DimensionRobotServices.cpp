// The answers the dimension robot needs from the dimension unit and the board outline: which
// reference of a dimension names a primitive, freezing a reference at its last point,
// refreshing a dimension, and the stored area of the board's outline. They are the default of
// the structural robots' services.
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/dimensions/Dimension.h"
#include "model/robots/StructuralRobots.h"
#include "services/ServiceSlot.h"

namespace trazelle {

namespace {

class TDimensionRobotServices final : public TStructuralRobotServices {
public:
    Integer IndexOfReference(TPrimitive& Dimension, const TPrimitive* P, Integer From) override {
        const auto* D = dynamic_cast<const TDimension*>(&Dimension);
        return D && P ? D->IndexOfReference(P, From) : -1;
    }
    void FreezeReference(TPrimitive& Dimension, Integer Index) override {
        if (auto* D = dynamic_cast<TDimension*>(&Dimension)) D->FreezeReference(Index);
    }
    void RefreshDimension(TPrimitive& Dimension) override {
        if (auto* D = dynamic_cast<TDimension*>(&Dimension)) trazelle::RefreshDimension(*D);
    }
    std::optional<double> GetBoardOutlineArea(TBoard& Board) override {
        if (!Board.BoardOutline) return std::nullopt;
        return Board.BoardOutline->GetArea();
    }
};

}  // namespace

TRAZELLE_SERVICE_SLOT_DEFINE(TStructuralRobotServices, TDimensionRobotServices, StructuralRobotServices)

}  // namespace trazelle
