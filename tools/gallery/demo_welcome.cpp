/*
 * Registers a plain gallery page: one centred label, owned by its parent.
 */
#include "galleryregistry.h"

#include <QLabel>

static GalleryPage welcome("About", [](QWidget *parent) {
    auto *label = new QLabel("Each page shows one widget of the kit with sample content.", parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
});
