#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Ref.h"

namespace engine {

// Runs an interval action along an easing curve: the inner action gets update(ease(t)).
// Every curve here maps 0 to 0 and 1 to 1.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The curve, for progress t in 0..1.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> m_inner;
};

// Slow start: 1 - cos(t·π/2).
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Slow end: sin(t·π/2).
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Slow start and end: (1 - cos(t·π)) / 2.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* inner);
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// t³.
class EaseCubicIn : public ActionEase {
public:
    static EaseCubicIn* create(ActionInterval* inner);
    EaseCubicIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// (t - 1)³ + 1.
class EaseCubicOut : public ActionEase {
public:
    static EaseCubicOut* create(ActionInterval* inner);
    EaseCubicOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// An ease with a rate (the exponent of the curve).
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return m_rate; }

protected:
    float m_rate = 2.0f;
};

// t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    EaseRateAction* reverse() const override;
    float ease(float t) const override;
};

// t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    EaseRateAction* reverse() const override;
    float ease(float t) const override;
};

// (2t)^rate / 2 for the first half, mirrored for the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    EaseRateAction* reverse() const override;
    float ease(float t) const override;
};

} // namespace engine
