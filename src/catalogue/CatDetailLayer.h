#pragma once

#include "catalogue/FriendDetailLayer.h"

// A page of the cat book ("ecology/CatDetailLayer.csb", reader "CatDetailLayerReader"): the
// detail base with the cat's rarity frame, the best photo of it (else its picture), the catch
// count, the description with the close companion, and the kitty's balloon once the cat is past
// level 1, which opens the kitty's card. Main thread only.
class CatDetailLayer : public FriendDetailLayer {
public:
    static constexpr const char* kReaderName = "CatDetailLayerReader";
    static constexpr const char* kLayoutName = "ecology/CatDetailLayer.csb";
    static constexpr const char* kKittyName = "KittyDetailLayer";
    static constexpr int kKittyZOrder = 10;

    static CatDetailLayer* create();
    static void registerReader();

    engine::ui::Widget::ClickCallback onLocateClickCallback(const std::string& callbackName) override;

    void showData(const engine::VariantMap& record) override;
    void updateFrame(int rank) override;
    void showPhoto(const engine::VariantMap& record) override;
    void showDepth(const engine::VariantMap& record) override;
    int getNumber(int id) override;
    // How many of this cat have been caught.
    std::string getNumberText(int n) override;
    void showDetail(const engine::VariantMap& record) override;
    void close(engine::Ref* sender) override;
    virtual void updateKittyButton(int id);
    virtual void showKitty(engine::Ref* sender);

protected:
    engine::VariantMap getSelectedRecord() const override;
};
