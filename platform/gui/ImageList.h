// A list of equally sized images drawn by index (tree-list image columns, inspector rows).
#pragma once

#include "platform/gui/Controls.h"

#include <vector>

namespace platform {

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;
    Integer Width = 16;
    Integer Height = 16;
    Integer Count() const { return static_cast<Integer>(FImages.size()); }
    // Adds a copy of the bitmap and answers its index.
    Integer Add(HBITMAP Image);
    // A new bitmap of Width x Height filled with Color; answers its index.
    Integer AddSolid(COLORREF Color);
    void Clear();
    // Draws image Index at (X, Y); an index outside the list draws nothing.
    void Draw(HDC Dc, Integer X, Integer Y, Integer Index) const;

private:
    std::vector<HBITMAP> FImages;
};

}  // namespace platform
