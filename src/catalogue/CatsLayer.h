#pragma once

#include <engine/core/Variant.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Layer.h>

#include <string>

// The cat book's list ("ecology/CatsScene.csb", reader "CatsLayerReader"): every cat of the
// master data four to a page, reopening at the page of the cat last opened. Swipes and the
// arrows turn the page (round at both ends); a caught cat's card opens its detail; close goes
// back to the house or the field. The friend book (FriendLayer) reuses it. Main thread only.
class CatsLayer : public engine::Layer, public engine::CallbackHandler {
public:
    static constexpr const char* kReaderName = "CatsLayerReader";
    static constexpr const char* kLayoutName = "ecology/CatsScene.csb";
    static constexpr int kCardCount = 4;

    static CatsLayer* create();
    static void registerReader();

    bool init() override;
    void onEnter() override;

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    virtual void showPage(int page);
    virtual void showFrame(int index);
    virtual void showDetail(engine::Ref* sender);
    virtual void previous(engine::Ref* sender);
    virtual void next(engine::Ref* sender);
    virtual void close(engine::Ref* sender);

    int getPage() const { return m_page; }
    int getPageCount() const;
    const engine::VariantList& getEntries() const { return m_entries; }

protected:
    // The records listed and the readers of their cards (the cat table and CatEcologyLayer).
    virtual void loadEntries();
    // The page that shows the remembered record.
    virtual int getInitialPage() const;
    // The line under the list.
    virtual std::string getListHint() const;
    // The card "Node<position>" (1 to 4).
    engine::Node* findCard(int position) const;
    // The entry on `card` (by the position in its user data), the empty map when none.
    engine::VariantMap getEntryForCard(engine::Node* card) const;
    void leaveToLastScene();

    engine::VariantList m_entries;
    int m_page = 0;
};
