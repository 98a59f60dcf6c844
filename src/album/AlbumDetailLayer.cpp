/*
 * Shows the photos of the selected album cat a page at a time and lets the player pick one to mark
 * as best shot, delete or share. The names are copied from UserData into m_items at init and again
 * after a delete; m_page and a cell's zero-based slot give the index into that list. The selection
 * lives only in the cells' highlight flags, so delete and share first search the cells for it.
 * Entering the layer hooks up the cell taps and then fills the page; a delete refills it through
 * the same reloadData().
 */
#include "album/AlbumDetailLayer.h"

#include "album/AlbumDetailCell.h"
#include "album/AlbumDetailTweetCallback.h"
#include "album/AlbumPaging.h"
#include "album/AlbumScene.h"
#include "album/PhotoDeleteConfirmLayer.h"
#include "app/Audio.h"
#include "app/Display.h"
#include "app/NativeUtility.h"
#include "scene/SceneFlow.h"
#include "app/TamaLayer.h"
#include "data/GameData.h"
#include "data/Localization.h"
#include "data/UserData.h"

#include <engine/io/FileUtils.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/render/TextureCache.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeAlbumDetailLayer()
{
    return AlbumDetailLayer::create();
}

engine::VariantList photoItems(int catId)
{
    engine::VariantList items;
    for (const std::string& name : tama::UserData::getInstance()->getPhotos(catId))
        items.push_back(engine::Variant(name));
    return items;
}

int selectedCat()
{
    return tama::UserData::getInstance()->getSelectedAlbumCatId();
}

} // namespace

AlbumDetailLayer* AlbumDetailLayer::create()
{
    return engine::createObject<AlbumDetailLayer>();
}

void AlbumDetailLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("AlbumDetailLayerReader", &makeAlbumDetailLayer);
}

bool AlbumDetailLayer::init()
{
    if (!engine::Layer::init())
        return false;
    m_items = photoItems(selectedCat());
    AlbumDetailCell::registerReader();
    return true;
}

void AlbumDetailLayer::onEnter()
{
    engine::Layer::onEnter();
    if (Display::isiOS3p5Inch())
        if (engine::Node* banner = findChildRecursive(kBannerName))
            banner->setVisible(false);
    for (const char* name : {kTwitterButtonName, kDeleteButtonName})
        if (engine::Node* button = findChildRecursive(name))
            Display::adjustPosition(button, false, 0.0f);
    prepareCells([this](engine::Node* cell) { showPhoto(cell); });
    reloadData();
}

engine::ui::Widget::ClickCallback AlbumDetailLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "onDelete")
        return [this](engine::Ref*) { onDelete(); };
    if (callbackName == "onShare")
        return [this](engine::Ref*) { onShare(); };
    // Names not handled here go on to AlbumLayer, so its own buttons keep working.
    return AlbumLayer::onLocateClickCallback(callbackName);
}

AlbumDetailCell* AlbumDetailLayer::getDetailCell(int slot) const
{
    // Null when the slot has no cell or one of another type; the callers test for it.
    return dynamic_cast<AlbumDetailCell*>(getCell(slot));
}

void AlbumDetailLayer::reloadData()
{
    showPage(m_page);
    updateArrowButtons();
    const engine::VariantMap cat = tama::GameData::getInstance()->getCatData(selectedCat());
    const auto name = cat.find("name");
    if (auto* title = dynamic_cast<engine::ui::Text*>(findChildRecursive(kTitleTextName)))
        title->setString(name == cat.end() ? std::string() : name->second.asString());
    // Showing a photo clears its cell's highlight, so after a reload nothing is selected for these
    // buttons to act on.
    setActionButtonsVisible(false);
}

void AlbumDetailLayer::setActionButtonsVisible(bool visible)
{
    for (const char* name : {kDeleteButtonName, kTwitterButtonName})
        if (engine::Node* button = findChildRecursive(name))
            button->setVisible(visible);
}

void AlbumDetailLayer::showFrame(int slot)
{
    AlbumDetailCell* cell = getDetailCell(slot);
    if (!cell)
        return;
    const int index = AlbumPaging::getIndex(m_page, slot);
    // Slots past the last photo get "", which hides the cell: with 4 photos, indexes 0 to 3 show
    // one and index 4 is empty.
    cell->showPhoto(index < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(index)].asString() : std::string());
}

void AlbumDetailLayer::showPhoto(engine::Node* node)
{
    if (consumeSwipe())
        return;
    auto* tapped = dynamic_cast<AlbumDetailCell*>(node);
    // getSlot() counts from 1 and gives 0 for a cell without a number; the subtraction below would
    // turn that into slot -1.
    if (!tapped || tapped->getSlot() < 1)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    const int index = AlbumPaging::getIndex(m_page, tapped->getSlot() - 1);
    if (index >= static_cast<int>(m_items.size()))
        return;
    const std::string name = m_items[static_cast<std::size_t>(index)].asString();
    tama::UserData* userData = tama::UserData::getInstance();
    // The first tap selects a photo; a tap on the one already selected toggles its best-shot mark
    // and leaves the selection as it is.
    if (tapped->isHighlight()) {
        if (name != userData->getBestShot(selectedCat())) {
            userData->setBestShot(selectedCat(), name);
            // A cat has one best shot, so the mark moves: the tapped cell gains it and the others
            // on this page lose it.
            for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
                if (AlbumDetailCell* cell = getDetailCell(slot))
                    cell->setBestShot(cell == tapped);
        } else {
            // An empty name stands for no best shot.
            userData->setBestShot(selectedCat(), "");
            tapped->setBestShot(false);
        }
        return;
    }
    // Keeps at most one cell highlighted, which getHighLightIndex() relies on as it returns the
    // first it finds.
    for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
        if (AlbumDetailCell* cell = getDetailCell(slot))
            cell->setHighlight(cell == tapped);
    setActionButtonsVisible(true);
}

int AlbumDetailLayer::getHighLightIndex() const
{
    for (int slot = 0; slot < AlbumPaging::kCellsPerPage; ++slot)
        if (const AlbumDetailCell* cell = getDetailCell(slot); cell && cell->isHighlight())
            return slot;
    return -1;
}

std::string AlbumDetailLayer::getHighlightedName() const
{
    const int slot = getHighLightIndex();
    if (slot < 0)
        return "";
    // The slot is already zero-based here, unlike the one from getSlot().
    const int index = AlbumPaging::getIndex(m_page, slot);
    return index < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(index)].asString() : std::string();
}

void AlbumDetailLayer::onDelete()
{
    const std::string name = getHighlightedName();
    // The dialog is found by its name, so a second tap while it is open does not stack another.
    if (name.empty() || getChildByName(kDeleteConfirmName))
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    PhotoDeleteConfirmLayer::registerReader();
    auto* confirm = engine::LayoutLoader::getInstance().createNode<PhotoDeleteConfirmLayer>("album/PhotoDeleteConfirmLayer.csb");
    if (!confirm)
        return;
    confirm->setName(kDeleteConfirmName);
    confirm->setYesCallback([this] { onDeleted(); });
    addChild(confirm, tama::TamaLayer::kPopupZOrder);
    const std::string path = AlbumDetailCell::getPhotoPath(name);
    // A photo whose file is missing can still be deleted; the dialog then shows the placeholder.
    confirm->showPhoto(path.empty() ? std::string(AlbumCell::kNoPicture) : path);
}

void AlbumDetailLayer::onDeleted()
{
    // Looked up again on confirmation, so the highlight must stay in place while the dialog is
    // open.
    const std::string name = getHighlightedName();
    if (name.empty())
        return;
    // The cache is keyed by full path; without this the deleted photo's texture could be served
    // for a later file of the same name.
    engine::TextureCache::getInstance().removeTextureForKey(engine::FileUtils::getInstance().getWritablePath() + name);
    tama::UserData::getInstance()->deletePhoto(selectedCat(), name);
    m_items = photoItems(selectedCat());
    // Deleting the only photo on the last page would leave m_page past the end, so it is clamped
    // against the list just reread.
    m_page = AlbumPaging::clampPage(m_page, static_cast<int>(m_items.size()));
    reloadData();
}

void AlbumDetailLayer::onShare()
{
    const std::string name = getHighlightedName();
    if (name.empty())
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    // Empty for a missing file or a name that is not a bare file name; the tweet call is still
    // made, with an empty image path.
    const std::string image = AlbumDetailCell::getPhotoPath(name);
    const std::string text = Localization::getText(20);
    tama::NativeUtility::tweet(text.c_str(), image.c_str(), new AlbumDetailTweetCallback([] {}));
}

void AlbumDetailLayer::close()
{
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    SceneFlow::replaceWithFade(SceneFlow::makeScene(SceneFlow::Screen::Album));
}
