#pragma once

#include "album/AlbumCell.h"

#include <string>

// One photo of a cat's album (made from "album/AlbumDetailCell.csb", reader
// "AlbumDetailCellReader"): the picture, the best-shot mark "BestShotText" and the selection
// "HighlightSprite". Main thread only.
class AlbumDetailCell : public AlbumCell {
public:
    static constexpr const char* kBestShotTextName = "BestShotText";
    static constexpr const char* kHighlightName = "HighlightSprite";

    static AlbumDetailCell* create();
    static void registerReader();

    void onEnter() override;

    // The photo file `name` of the selected album cat: hidden for "" or a missing file (see
    // getPhotoPath); the
    // best-shot mark when it is the cat's best shot. Clears the highlight.
    virtual void showPhoto(const std::string& name);
    virtual bool isHighlight() const { return m_highlight; }
    virtual void setHighlight(bool highlight);
    virtual bool isBestShot() const;
    virtual void setBestShot(bool bestShot);

    const std::string& getPhotoName() const { return m_name; }

    // The file of the album photo `name` in the writable directory, or "" when it is missing or
    // the name is not a bare file name (a save brought from elsewhere may list "../x"): such a
    // photo is neither shown nor shared.
    static std::string getPhotoPath(const std::string& name);

private:
    bool m_highlight = false;
    std::string m_name;
};
