#pragma once

#include "catalogue/CatsLayer.h"

// The friend book's list ("friend/FriendScene.csb", reader "FriendLayerReader"): every friend
// four to a page, reopening at the friend last opened; a friend opens only after at least one
// partnership. Main thread only.
class FriendLayer : public CatsLayer {
public:
    static constexpr const char* kReaderName = "FriendLayerReader";
    static constexpr const char* kLayoutName = "friend/FriendScene.csb";

    static FriendLayer* create();
    static void registerReader();

    void showFrame(int index) override;
    void showDetail(engine::Ref* sender) override;
    void close(engine::Ref* sender) override;

protected:
    void loadEntries() override;
    int getInitialPage() const override;
    std::string getListHint() const override;
};
