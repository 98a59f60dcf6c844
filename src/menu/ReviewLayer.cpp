/*
 * Offers gold for going to the review page, once per save. The review button pays at once and
 * marks the save, then a short delayed action runs leave, which tells the owner, opens the page
 * and removes the layer. m_used is set at the payment and stops both a second tap and close during
 * that delay.
 */
#include "menu/ReviewLayer.h"

#include "app/Audio.h"
#include "app/CSUtils.h"
#include "app/NativeUtility.h"
#include "data/Localization.h"
#include "protocol/Settings.h"
#include "data/UserData.h"
#include "menu/MenuTexts.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>
#include <engine/layout/LayoutLoader.h>
#include <engine/text/Label.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

namespace {

engine::Node* makeReviewLayer()
{
    return ReviewLayer::create();
}

} // namespace

ReviewLayer* ReviewLayer::create()
{
    return engine::createObject<ReviewLayer>();
}

void ReviewLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader("ReviewLayerReader", &makeReviewLayer);
}

void ReviewLayer::onEnter()
{
    engine::Layer::onEnter();
    if (auto* message = dynamic_cast<engine::ui::Text*>(findChildRecursive("MessageText"))) {
        // The string is set before replaceLabel is handed the widget, so the replacement has the
        // localized message to work with.
        message->setString(Localization::getText(kMessageTextId));
        CSUtils::replaceLabel(message, engine::Color4B(0, 0, 0, 255), kLineHeight);
    }
    if (auto* button = dynamic_cast<engine::ui::Button*>(findChildRecursive("ReviewButton")))
        button->loadTextures(kButtonImage, kButtonImage, kButtonImage);
    if (auto* words = dynamic_cast<engine::ui::Text*>(findChildRecursive("ReviewButtonText")))
        words->setString(MenuTexts::getGoReview());
}

engine::ui::Widget::ClickCallback ReviewLayer::onLocateClickCallback(const std::string& callbackName)
{
    if (callbackName == "review")
        return [this](engine::Ref* sender) { review(sender); };
    if (callbackName == "close")
        return [this](engine::Ref* sender) { close(sender); };
    return {};
}

void ReviewLayer::review(engine::Ref*)
{
    tama::UserData* user = tama::UserData::getInstance();
    // m_used covers this layer's own delay, while the saved flag covers a reward taken earlier
    // through another instance.
    if (m_used || user->hasReviewDone())
        return;
    m_used = true;
    tama::Audio::getInstance()->playEffect(tama::Audio::kDecisionEffect);
    user->addGold(kRewardGold);
    // Gold and flag are written together, before the delay, so the reward stands even if the layer
    // is removed before leave runs.
    user->setReviewDone();
    // Bound to the layer: the page opens only while the layer is still there to leave.
    runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelaySeconds),
                                       engine::CallFunc::create([this] { leave(); })));
}

void ReviewLayer::leave()
{
    // The owner hears of the gold while the layer still exists, and through a copy of the
    // callback. The gold is already in the save, so the owner must not add the reported amount
    // again.
    if (const Callback callback = m_callback)
        callback(kRewardGold);
    tama::NativeUtility::openUrl(tama::Settings::getInstance().getReviewPageUrl().c_str());
    // Last step, since the layer may be released here.
    removeFromParentAndCleanup(true);
}

void ReviewLayer::close(engine::Ref*)
{
    // Once paid, the layer leaves by itself (and tells its owner).
    if (m_used)
        return;
    tama::Audio::getInstance()->playEffect(tama::Audio::kReturnEffect);
    removeFromParentAndCleanup(true);
}
