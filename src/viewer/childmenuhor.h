#pragma once
// The operation menu of the reader layouts: pictures of ":/contview_new_qrc/cursor_b/" scaled
// with the reader window, text 3 px below the reader's base size.

#include "operationmenu.h"

class ChildMenuHor : public OperationMenu
{
    Q_OBJECT
public:
    explicit ChildMenuHor(QWidget *parent = nullptr);
};
