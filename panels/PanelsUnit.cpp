/*
 * Sets up and tears down the explore adapter table together with the attribute text service that
 * reads through it.
 */
#include "panels/PanelsUnit.h"

#include "panels/ExplorePrimitive.h"
#include "services/panels/ExploreAttributeServices.h"

namespace trazelle {

namespace {

// The query fields read the list adapters' display texts.
class TExploreAttributeTexts final : public TExploreAttributeServices {
public:
    void GetAttributeText(const TPrimitive& Object, int AttributeId, std::string& Text) override {
        GetExploreAttributeText(Object, AttributeId, Text);
    }
};

TExploreAttributeTexts AttributeTexts;

}  // namespace

void InstallPanelsUnit() {
    FillExploreAdapterTable();
    InstallExploreAttributeServices(&AttributeTexts);
}

void ResetPanelsUnit() {
    // Reverses the install order: the service is withdrawn first, so no text request reaches
    // adapters already freed.
    ResetExploreAttributeServices();
    FreeExploreAdapterTable();
}

}  // namespace trazelle
