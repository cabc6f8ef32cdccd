#pragma once
// Demo pages of the widget gallery. Each demo file registers its pages with a static
// GalleryPage object; the gallery lists them by name.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

struct GalleryDemo {
    QString name;
    std::function<QWidget *(QWidget *parent)> create;
};

QList<GalleryDemo> &galleryDemos();

struct GalleryPage {
    GalleryPage(const QString &name, std::function<QWidget *(QWidget *parent)> create)
    {
        galleryDemos().append({name, std::move(create)});
    }
};
