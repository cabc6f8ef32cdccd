#pragma once
// The page strip of the horizontal pager: a plain widget that holds the pages side by side.

#include <QWidget>

class MScrollArea : public QWidget
{
    Q_OBJECT
public:
    explicit MScrollArea(QWidget *parent = nullptr) : QWidget(parent) {}
};
