/*
 * Selects the children's style by passing true to the base class constructor.
 */
#include "appsdetailwid_kids.h"

AppsDetailWid_kids::AppsDetailWid_kids(QWidget *parent)
    : AppsDetailWid(parent, true)
{
}
