#pragma once
// The selection handle of the article pages: the small picture on small screens, unscaled.

#include "cursorhandle.h"

class MyCursorWid : public CursorHandle
{
    Q_OBJECT
public:
    explicit MyCursorWid(QWidget *parent = nullptr);
};
