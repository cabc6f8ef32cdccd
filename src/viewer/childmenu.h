#pragma once
// The operation menu of the article pages: unscaled pictures (the small set on small screens),
// the reader's default family at 18 px.

#include "operationmenu.h"

class ChildMenu : public OperationMenu
{
    Q_OBJECT
public:
    explicit ChildMenu(QWidget *parent = nullptr);
};
