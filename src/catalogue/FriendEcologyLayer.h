#pragma once

#include "catalogue/CatEcologyLayer.h"

// One card of the friend book ("friend/FriendEcologyLayer.csb", reader
// "FriendEcologyLayerReader"): filtered until the friend has visited once; the gauge counts
// partnerships against the "need_number" of the friend's field theme (a friend without a theme
// shows the count alone and a full gauge). Main thread only.
class FriendEcologyLayer : public CatEcologyLayer {
public:
    static constexpr const char* kReaderName = "FriendEcologyLayerReader";

    static FriendEcologyLayer* create();
    static void registerReader();

    void showInfo(const engine::VariantMap& record) override;
};
