/*
 * Keeps drawn results in m_results until they are shown. append and push add at the back, and
 * takeFront removes the oldest and passes it to recordCatch, which writes the save.
 */
#include "gacha/GachaResults.h"

#include "data/GameData.h"
#include "data/UserData.h"
#include "gacha/GachaDraw.h"

void GachaResults::append(int count)
{
    const engine::VariantList cats = tama::GameData::getInstance()->getCats();
    for (int i = 0; i < count; ++i) {
        int copies = 0;
        const int catId = GachaDraw::draw(cats, &copies);
        if (catId > 0)
            push(catId, copies);
    }
}

void GachaResults::push(int catId, int copies)
{
    m_results.emplace_back(engine::VariantMap{{"cat_id", catId}, {"cat_number", copies}});
}

engine::VariantMap GachaResults::takeFront()
{
    if (m_results.empty())
        return {};
    // Copied out before the erase, which destroys the stored element.
    engine::VariantMap front = m_results.front().asMap();
    m_results.erase(m_results.begin());
    recordCatch(engine::lookup(front, "cat_id").asInt(), engine::lookup(front, "cat_number").asInt());
    return front;
}

void GachaResults::recordCatch(int catId, int copies)
{
    tama::UserData* userData = tama::UserData::getInstance();
    // Read before addCatCropNumber below, or a first catch would never count as one. With 3
    // catches, a need of 5 and 2 copies, the cat turns friendly now, and at 5 catches the test no
    // longer passes.
    const int catches = userData->getCatCropNumber(catId);
    if (catches == 0)
        userData->addNewcomer(catId);
    const engine::VariantMap record = tama::GameData::getInstance()->getCatData(catId);
    const int need = engine::lookup(record, "need_intimacy").asInt();
    if (catches < need && static_cast<long long>(catches) + copies >= need && catId != tama::UserData::kStarterCatId)
        userData->addNewFriendlyCat(catId);
    userData->addCatCropNumber(catId, copies);
}
