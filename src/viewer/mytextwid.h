#pragma once
// The text pane of the reader layouts: transparent, sized by the reader's base text size, its
// side paddings scaled with the reader window; a release outside the pane is clamped into it.

#include "readertextpane.h"

class MyTextWid : public ReaderTextPane
{
    Q_OBJECT
public:
    explicit MyTextWid(QWidget *parent = nullptr);

    // The style sheet for the current reader values.
    static QString styleSheetText();

public slots:
    // The handles report to the cursor manager; the pane itself has nothing to do.
    void cursorRelease_slots() {}
    void begCursorMove_slots(int, int) {}
    void endCursorMove_slots(int, int) {}
};
