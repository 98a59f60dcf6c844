#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

// Shows its children only where its stencil node is drawn (or only where it is not, when
// inverted). The stencil is not shown itself; it moves with the clipping node and takes part
// in its lifecycle, but is not one of its children.
//
// Which stencil pixels count: with an alpha threshold of 1 (the default) every pixel the
// stencil's quads cover, whatever their texture; with a threshold below 1 only pixels whose
// alpha is greater than threshold × 255 (a sprite's shape).
//
// How: the children are drawn into an offscreen image the size of the stencil's bounds on the
// output, the stencil into a second one, the first is cut by the second and the result drawn as
// one quad. Additive children inside a clipping node lose their light (offscreen images start
// transparent). Main thread only.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil.get(); }
    // 0 to 1; see the class comment.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    RefPtr<Node> m_stencil;
    RefPtr<Texture2D> m_result;
    float m_alphaThreshold = 1.0f;
    bool m_inverted = false;
    // What the last cut picture was made of (every draw call of the content and the stencil, the
    // area and the settings); the same again reuses m_result instead of cutting anew.
    std::vector<float> m_lastDrawing;
};

} // namespace engine
