#include "model/dimensions/DimensionRobotServices.h"

#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/board/Sheet.h"
#include "model/robots/StructuralRobots.h"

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

TDimensionRobotServices TheServices;

}  // namespace

void InstallDimensionRobotServices() { InstallStructuralRobotServices(&TheServices); }
void ResetDimensionRobotServices() { InstallStructuralRobotServices(nullptr); }

}  // namespace trazelle
