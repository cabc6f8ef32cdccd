#pragma once
// The text pane of the article pages: the reader's default family at the article text size
// plus one pixel, fixed 12 px side paddings.

#include "readertextpane.h"

class MyTextBrowser : public ReaderTextPane
{
    Q_OBJECT
public:
    explicit MyTextBrowser(QWidget *parent = nullptr);
};
