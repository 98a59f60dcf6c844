/*
 * Fills the cancel question's popup with its own texts, while the buttons, the callback and
 * closing come from DataTransferConfirmLayer.
 */
#include "transfer/DataTransferCancelConfirmLayer.h"

#include "data/Localization.h"

#include <engine/layout/LayoutLoader.h>
#include <engine/ui/Text.h>

DataTransferCancelConfirmLayer* DataTransferCancelConfirmLayer::create()
{
    return engine::createObject<DataTransferCancelConfirmLayer>();
}

void DataTransferCancelConfirmLayer::registerReader()
{
    engine::LayoutLoader::getInstance().registerReader(
        kReaderName, []() -> engine::Node* { return DataTransferCancelConfirmLayer::create(); });
}

void DataTransferCancelConfirmLayer::setUpTexts()
{
    setPopupText(kTitleName, Localization::getText(34));
    float fontSize = 0.0f;
    // Read before replaceByLabel swaps the text out. A font size of 24 gives a line height of 30;
    // if the node is no Text, the height goes unused.
    if (auto* detail = dynamic_cast<engine::ui::Text*>(findInPopup(kDetailName)))
        fontSize = detail->getFontSize();
    replaceByLabel(kDetailName, Localization::getText(46), fontSize + kDetailLineSpacing);
}
