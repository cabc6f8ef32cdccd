#pragma once
// The selection handle of the reader layouts, scaled with the reader window.

#include "cursorhandle.h"

class MyCursor : public CursorHandle
{
    Q_OBJECT
public:
    explicit MyCursor(QWidget *parent = nullptr);
};
