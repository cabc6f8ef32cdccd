#pragma once
// The children's style of the series detail page: the same series, widgets and behaviour as
// the normal page with a banner over a default picture, a transparent list area, larger page
// buttons, the children's colours for the lists and no theme colours.

#include "appsdetailwid.h"

class AppsDetailWid_kids : public AppsDetailWid
{
    Q_OBJECT
public:
    explicit AppsDetailWid_kids(QWidget *parent = nullptr);

    // The children's page keeps its own colours whatever the theme says.
    void setThemeStyle(bool forComments) override { Q_UNUSED(forComments) }
};
