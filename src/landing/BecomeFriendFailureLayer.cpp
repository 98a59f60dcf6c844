/*
 * Provides the layer for a failed result and the base for the successful one. registerReaders()
 * gives the layout loader a factory for each, and onEnter() takes its title from the virtual
 * getTitle(), so a subclass changes the wording by overriding that alone.
 */
#include "landing/BecomeFriendFailureLayer.h"

#include "data/Localization.h"
#include "landing/BecomeFriendSuccessLayer.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

namespace {

constexpr int kFavouriteTextId = 62;

engine::Node* makeFailure()
{
    return BecomeFriendFailureLayer::create();
}

engine::Node* makeSuccess()
{
    return BecomeFriendSuccessLayer::create();
}

} // namespace

BecomeFriendFailureLayer* BecomeFriendFailureLayer::create()
{
    return engine::createObject<BecomeFriendFailureLayer>();
}

// Has to run before either layout is loaded, since the loader finds the factories by these reader
// names.
void BecomeFriendFailureLayer::registerReaders()
{
    engine::LayoutLoader& loader = engine::LayoutLoader::getInstance();
    loader.registerReader(kReaderName, &makeFailure);
    loader.registerReader(BecomeFriendSuccessLayer::kReaderName, &makeSuccess);
}

void BecomeFriendFailureLayer::onEnter()
{
    Layer::onEnter();
    if (auto* title = dynamic_cast<engine::ui::Text*>(getChildByName("TitleText")))
        title->setString(getTitle());
}

std::string BecomeFriendFailureLayer::getTitle() const
{
    return Localization::getPartnerResult(false);
}

void BecomeFriendFailureLayer::setFavoriteTextVisible(bool visible)
{
    engine::Node* node = getChildByName("FavoriteText");
    if (!node)
        return;
    if (auto* text = dynamic_cast<engine::ui::Text*>(node))
        text->setString(Localization::getText(kFavouriteTextId));
    // Visibility is set even when the node is not a text; only the wording needs one.
    node->setVisible(visible);
}
