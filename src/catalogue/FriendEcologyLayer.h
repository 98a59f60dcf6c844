#pragma once

#include "catalogue/CatEcologyLayer.h"

// One card of the friend book ("friend/FriendEcologyLayer.csb", reader
// "FriendEcologyLayerReader"): filtered until the friend has visited once; the gauge counts
// partnerships against the "need_number" of the friend's field theme, "count / need" (a friend
// without a theme counts towards its first partnership: "0 / 1"). Main thread only.
class FriendEcologyLayer : public CatEcologyLayer {
public:
    static constexpr const char* kReaderName = "FriendEcologyLayerReader";
    // The goal of a friend that unlocks no theme.
    static constexpr int kFirstPartnership = 1;

    static FriendEcologyLayer* create();
    static void registerReader();

    void showInfo(const engine::VariantMap& record) override;
};
