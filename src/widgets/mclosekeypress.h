#pragma once
// Escape and Close, the keys that close a layer, followed on one widget: a release closes only
// after its own press went to that widget (not the release of a press a layer above took), and
// a held key closes no more than once.

class QKeyEvent;

class MCloseKeyPress
{
public:
    static bool isCloseKey(int key);
    // Notes the press (a held key's repeats are not presses).
    void press(const QKeyEvent *event);
    // True when this release closes the layer: Escape or Close, not a repeat, pressed here.
    // Every release but a repeat forgets the press.
    bool release(const QKeyEvent *event);

private:
    int m_key = 0;
};
