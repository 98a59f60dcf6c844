#pragma once

#include "menu/HelpLayer.h"

// The house help (made from "help/HelpHouseLayer.csb", reader "HelpHouseLayerReader"): five
// pages under the house tutorial flag; closing it never calls a callback. Main thread only.
class HelpHouseLayer : public HelpLayer {
public:
    static HelpHouseLayer* create();
    static void registerReader();

    int getNumberOfSteps() const override { return 5; }
    // "help/house/help%d.png".
    std::string getHelpFileName(int step) const override;

protected:
    bool isTutorialDone() const override;
    void setTutorialDone() override;
    bool callsCallbackOnFirstClose() const override { return false; }
};
