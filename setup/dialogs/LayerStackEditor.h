// The model behind the Layer Stack Manager: a private working copy of a board's layer stack
// that the dialog edits (add, delete, move, example stacks), the cross-section picture of it
// drawn through a device context with its labels and the selection, and the apply steps that
// write the copy back into the board on OK (removing the objects of deleted planes,
// invalidating changed planes and moving the plane's polygons to its new net).
//
//     TLayerStackEditor Editor(Board);
//     Editor.RebuildItems();
//     Editor.AddPlane(Editor.GetStack()->GetLayerObject(eTopLayer));
//     Editor.RebuildItems();
//     Editor.ComputePlaneChanges();
//     Editor.CopyToStack(*Board.LayerStack);
//     Editor.ApplyPlaneChanges();
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Gdi.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TLayerObject;
class TLayerStack;
class TNet;
class TLayerStackEditor;

// One drawn item of the picture: a copper layer, a plane or the dielectric below a layer.
class TDrawLayer {
public:
    TDrawLayer(TLayerStackEditor& AEditor, TLayerObject* ALayer) : Editor(AEditor), Layer(ALayer) {}
    virtual ~TDrawLayer() = default;

    virtual void DrawBody(platform::HDC Dc, Integer X, Integer Y);
    virtual void DrawImage(platform::HDC Dc, Integer X, Integer Y);
    virtual void DrawLabel(platform::HDC /*Dc*/, Integer /*X*/, Integer /*Y*/) {}
    virtual Integer GetHeight() const;
    virtual Integer GetDielectricType() const { return 0; }
    virtual Integer GetLayerId() const;
    virtual std::string GetImage() const { return "Image_LayerStack_Top"; }
    virtual std::string GetCaption() const;
    virtual platform::COLORREF GetColor() const { return platform::RGB(255, 255, 255); }
    virtual Coord GetThickness() const { return 0; }
    virtual std::string GetName() const;
    virtual std::string GetNetName() const { return std::string(); }
    // True when a dialog changed the item.
    virtual bool EditProperties() { return false; }
    virtual bool IsLayerItem() const { return false; }
    virtual bool IsPlaneItem() const { return false; }

    bool HitTest(Integer X, Integer Y) const;
    bool IsCore() const;

    TLayerStackEditor& Editor;
    TLayerObject* Layer;  // not owned; for a dielectric, the layer above it
    bool Selected = false;
    platform::RECT ImageRect{};
    platform::RECT LabelRect{};

protected:
    void SaveCanvas(platform::HDC Dc);
    void RestoreCanvas(platform::HDC Dc);
    // Draws a label whose text box is placed by the caller; LabelRect takes the box.
    void DrawCaption(platform::HDC Dc, Integer Left, Integer Baseline, const std::string& Text);
    // Text width and height in the label font.
    platform::SIZE CaptionSize(platform::HDC Dc, const std::string& Text) const;

private:
    int FSaved = 0;
};

class TDrawSignalLayer : public TDrawLayer {
public:
    using TDrawLayer::TDrawLayer;
    void DrawLabel(platform::HDC Dc, Integer X, Integer Y) override;
    std::string GetImage() const override;
    std::string GetCaption() const override { return GetName(); }
    platform::COLORREF GetColor() const override { return platform::RGB(251, 157, 2); }
    Coord GetThickness() const override;
    bool EditProperties() override;
    bool IsLayerItem() const override { return true; }
};

class TDrawPowerPlane : public TDrawSignalLayer {
public:
    using TDrawSignalLayer::TDrawSignalLayer;
    std::string GetImage() const override;
    std::string GetCaption() const override { return GetName() + " (" + GetNetName() + ")"; }
    std::string GetNetName() const override;
    bool IsPlaneItem() const override { return true; }
};

class TDrawDielectric : public TDrawLayer {
public:
    using TDrawLayer::TDrawLayer;
    void DrawLabel(platform::HDC Dc, Integer X, Integer Y) override;
    Integer GetDielectricType() const override;
    std::string GetImage() const override;
    std::string GetCaption() const override;
    platform::COLORREF GetColor() const override;
    Coord GetThickness() const override;
    bool EditProperties() override;
};

class TLayerStackEditor {
public:
    explicit TLayerStackEditor(TBoard& ABoard);
    ~TLayerStackEditor();
    TLayerStackEditor(const TLayerStackEditor&) = delete;
    TLayerStackEditor& operator=(const TLayerStackEditor&) = delete;

    void RebuildItems();
    void ClearItems() { Items.clear(); }

    TDrawLayer* GetSelectedItem() const;
    TDrawLayer* GetSelectedLayerItem() const;
    TDrawLayer* FindItemAt(Integer X, Integer Y) const;
    bool SelectAt(Integer X, Integer Y);
    bool SelectLayer(Integer LayerId);
    void DeselectAll();

    void Paint(platform::HDC Dc, Integer X, Integer Y);
    Integer GetTotalHeight() const;

    void AddSignalLayer(TLayerObject* RefLayer);
    void AddPlane(TLayerObject* RefLayer);
    bool RemoveLayer(TLayerObject* Layer);
    // Asks nothing; shows the refusals (except for none, the top or the bottom layer).
    bool CanRemoveLayer(TLayerObject* Layer);
    bool MoveLayerUp(TLayerObject* Layer);
    bool MoveLayerDown(TLayerObject* Layer);
    bool IsAnyCopperLayerUsed() const;

    void LoadSingleLayer();
    void LoadTwoLayerNonPlated();
    void LoadTwoLayerPlated();
    void LoadFourLayer();
    void LoadSixLayer();
    void LoadEightLayer();
    void LoadTenLayer();
    void LoadTwelveLayer();
    void LoadFourteenLayer();
    void LoadSixteenLayer();

    bool EditTopDielectric();
    bool EditBottomDielectric();

    void ComputePlaneChanges();
    // A plane outside the working stack loses its net here (see the .cpp).
    void CopyToStack(TLayerStack& Dest);
    void ApplyPlaneChanges();

    TDrawLayer* NextItem(const TDrawLayer* Item) const;
    TDrawLayer* PreviousItem(const TDrawLayer* Item) const;
    TDrawLayer* FirstItem() const { return Items.empty() ? nullptr : Items.front().get(); }
    TDrawLayer* LastItem() const { return Items.empty() ? nullptr : Items.back().get(); }
    bool IsFirstPlaneItem(const TDrawLayer* Item) const;
    bool IsLastPlaneItem(const TDrawLayer* Item) const;
    TBoard& GetBoard() const { return Board; }
    TLayerStack* GetStack() const { return Stack.get(); }
    Integer ItemCount() const { return static_cast<Integer>(Items.size()); }
    TDrawLayer* Item(Integer I) const { return Items.at(static_cast<std::size_t>(I)).get(); }

    enum : Byte { PlaneUnchanged = 0, PlaneAdded = 1, PlaneRemoved = 2, PlaneChanged = 3 };

    std::vector<std::unique_ptr<TDrawLayer>> Items;
    bool Plated = true;
    bool ShowTopDielectric = false;
    bool ShowBottomDielectric = false;
    std::array<Byte, 16> PlaneChange{};
    std::array<TNet*, 16> OldPlaneNet{};
    std::array<bool, 16> PlaneNetChanged{};  // the net name differs (not only the pull-back)

private:
    struct TExampleLayer {
        Integer Id;
        const char* Name;
        const char* Net;  // planes only
    };
    void LoadExample(const std::vector<TExampleLayer>& Layers, bool APlated);
    void AddLayer(TLayerObject* RefLayer, TLayerObject* NewLayer);
    bool PlaneHoldsOnlySplitOutlines(Integer LayerId) const;
    void RefreshNetPlaneConnections(TNet& Net) const;
    void DeletePrimitivesOnLayer(Integer LayerId);

    TBoard& Board;
    std::unique_ptr<TLayerStack> Stack;
};

// The bitmap of one picture of the stack by its resource name (made on first use, kept until
// the module unloads); nil for an unknown name.
platform::HBITMAP LayerStackImage(const std::string& Name);
void FreeLayerStackImages();

}  // namespace trazelle
