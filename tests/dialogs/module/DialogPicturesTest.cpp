// A picture of every primitive and dimension dialog as it shows on the demo board, saved as PNG
// (build/<preset>/pictures/dialogs/) for looking at; each must show its drawing of the object.
#include "ModuleSession.h"

#include <filesystem>

using namespace dialogtest;
using namespace dorvatz;

namespace {

// Both tests feed objects to Picture one at a time. It opens the dialog through the fixture's Edit
// with no values to type, and the action given to Edit saves the image while the form is still up,
// before Cancel closes it.
class DialogPictures : public ModuleDialogs {
protected:
    // Opens the object's dialog, saves its picture as Name.png and closes it with Cancel.
    void Picture(THandle H, const std::string& Form, const std::string& Name) {
        ASSERT_NE(H, 0u) << Name;
        const std::string Folder = TRAZELLE_PICTURE_DIR "/dialogs";
        std::filesystem::create_directories(Folder);
        const std::string File = Folder + "/" + Name + ".png";
        // A file left by an earlier run would satisfy the exists check below even if nothing was
        // saved now.
        std::filesystem::remove(File);
        TPCBObject Object(H);
        bool HasPicture = false;
        Edit(Object, Form, {}, "Cancel", [&](platform::TCustomForm& F) {
            auto* Image = dynamic_cast<platform::TImage*>(platform::FindFormControl(F, "Image1"));
            // The cast gives null when Image1 is missing or is another class, so HasPicture then
            // stays false.
            HasPicture = Image && Image->Bitmap() != platform::HBITMAP{};
            platform::SaveControlImage(F, File);
        });
        EXPECT_TRUE(std::filesystem::exists(File)) << Name;
        // This checks both ways: "Track" must have a bitmap, while "Dimension" and "Component"
        // must have none. It compares Name, not Form.
        EXPECT_EQ(Name != "Dimension" && Name != "Component", HasPicture) << Name;
    }
};

TEST_F(DialogPictures, PrimitiveDialogs) {
    Picture(First(IdTrack, 1), "Track", "Track");
    Picture(First(IdArc), "Arc", "Arc");
    Picture(First(IdVia), "Via", "Via");
    Picture(First(IdComponent), "ChangeComponent", "Component");
    Picture(First(IdPolygon), "Polygon Plane", "PolygonPlane");
    TPcbComponent C(First(IdComponent));
    // The read fills NameText and CommentText, the handles opened next.
    C.Transfer(DirectionRead);
    Picture(C.NameText, "Designator", "Designator");
    Picture(C.CommentText, "Comment", "Comment");
    Picture(NewObject(IdFill), "Fill", "Fill");
    Picture(NewObject(IdCoordinate), "Coordinate", "Coordinate");
    Picture(NewDimension(8), "Dimension", "Dimension");
}

TEST_F(DialogPictures, DimensionDialogs) {
    const std::pair<std::uint8_t, const char*> Kinds[] = {
        {1, "Linear Dimension"}, {2, "Angular Dimension"},         {3, "Radial Dimension"},
        {4, "Leader Dimension"}, {5, "Datum Dimension"},           {6, "Baseline Dimension"},
        {7, "Center Dimension"}, {9, "Linear Diameter Dimension"}, {10, "Radial Diameter Dimension"}};
    for (const auto& [Kind, Caption] : Kinds) {
        std::string Name = Caption;
        // "Linear Diameter Dimension" is saved as LinearDiameterDimension.png; remove only shifts
        // the kept characters forward, erase cuts the tail.
        Name.erase(std::remove(Name.begin(), Name.end(), ' '), Name.end());
        Picture(NewDimension(Kind), Caption, Name);
    }
}

}  // namespace
