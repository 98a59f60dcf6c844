#include "app/TamaLayer.h"

#include <engine/actions/ActionComposite.h>
#include <engine/actions/ActionInstant.h>
#include <engine/actions/ActionInterval.h>

namespace tama {

TamaLayer* TamaLayer::create()
{
    return engine::createObject<TamaLayer>();
}

void TamaLayer::delayClose()
{
    if (m_closing)
        return;
    m_closing = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelaySeconds), engine::RemoveSelf::create(true)));
}

} // namespace tama
