/*
 * Shows one photo file of the selected album cat, with a best-shot mark and a highlight.
 * showPhoto() resolves the name through getPhotoPath() and hides the cell when that yields
 * nothing.
 */
#include "album/AlbumDetailCell.h"

#include "album/AlbumTexts.h"
#include "data/UserData.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeAlbumDetailCell()
{
    return AlbumDetailCell::create();
}

} // namespace

AlbumDetailCell* AlbumDetailCell::create()
{
    return engine::createObject<AlbumDetailCell>();
}

void AlbumDetailCell::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumDetailCellReader", &makeAlbumDetailCell);
}

void AlbumDetailCell::onEnter()
{
    AlbumCell::onEnter();
    if (auto* mark = dynamic_cast<engine::ui::Text*>(findChildRecursive(kBestShotTextName)))
        mark->setString(AlbumTexts::getBestShot());
}

void AlbumDetailCell::showPhoto(const std::string& name)
{
    // Name and highlight are reset before the early returns, so a cell reused for another photo,
    // or for none, never keeps the previous selection.
    m_name = name;
    setHighlight(false);
    if (name.empty()) {
        setVisible(false);
        return;
    }
    const std::string path = getPhotoPath(name);
    if (path.empty()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    setPicture(path);
    tama::UserData* userData = tama::UserData::getInstance();
    setBestShot(name == userData->getBestShot(userData->getSelectedAlbumCatId()));
}

std::string AlbumDetailCell::getPhotoPath(const std::string& name)
{
    if (!tama::UserData::isBareFileName(name))
        return "";
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    // Joined without a separator, so the writable path has to end in one.
    const std::string path = files.getWritablePath() + name;
    return files.isFileExist(path) ? path : std::string();
}

void AlbumDetailCell::setHighlight(bool highlight)
{
    // The flag is set even if the layout has no highlight sprite, so selection works without it.
    m_highlight = highlight;
    if (engine::Node* sprite = findChildRecursive(kHighlightName))
        sprite->setVisible(highlight);
}

bool AlbumDetailCell::isBestShot() const
{
    // The best shot has no flag of its own: the mark's visibility is the state, and without a mark
    // the answer is false.
    const engine::Node* mark = findChildRecursive(kBestShotTextName);
    return mark && mark->isVisible();
}

void AlbumDetailCell::setBestShot(bool bestShot)
{
    if (engine::Node* mark = findChildRecursive(kBestShotTextName))
        mark->setVisible(bestShot);
}
