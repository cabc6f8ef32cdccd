#include "contverticalflow.h"

#include "contviewparent.h"
#include "cvimgview.h"
#include "mylistviewabs.h"
#include "mytextwid.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QtMath>

namespace {

QWidget *placeText(ContViewParent *layout, const LayoutItem &item, int width)
{
    MyTextWid *view = layout->getFreeTextView();
    view->resize(width, 0);
    view->ensurePolished();
    view->document()->setTextWidth(view->viewport()->width() > 0 ? view->viewport()->width() : width);
    view->setText(item.text);
    view->show();
    // As high as its text: the vertical scroll range at height 0 plus the frame.
    const int margins = view->height() - view->viewport()->height();
    view->resize(width, qCeil(view->document()->size().height()) + qMax(0, margins));
    return view;
}

// At most as wide as the flow and, when the list has a height, at most as high as the list's
// window, keeping the picture's proportions: a page's size attributes never make a view
// taller than the pupil's screen.
QWidget *placePicture(ContViewParent *layout, const LayoutItem &item, int width, int maxHeight)
{
    CvImgView *view = layout->getFreeImageView();
    QSize size(item.width, item.height);
    if (size.width() > width && size.width() > 0)
        size = QSize(width, int(qint64(size.height()) * width / size.width()));
    if (maxHeight > 0 && size.height() > maxHeight)
        size = QSize(qMax(1, int(qint64(size.width()) * maxHeight / size.height())), maxHeight);
    view->resize(size);
    view->setUrl(item.src);
    view->setPicture(layout->localPicturePath(item.src));
    view->setLink(item.href);
    view->show();
    return view;
}

} // namespace

int placeVertically(ContViewParent *layout, MyListViewAbs *list, const QList<LayoutItem> &items, int flowWidth,
                    bool yieldEach)
{
    QPointer<ContViewParent> alive(layout);
    int y = 0;
    for (const LayoutItem &item : items) {
        if (!alive || alive->isQuitting())
            return y;
        QWidget *view = item.kind == 1 ? placePicture(layout, item, flowWidth, list->height())
                                       : placeText(layout, item, flowWidth);
        view->move(0, y);
        view->show();
        y += view->height();
        if (yieldEach)
            QCoreApplication::processEvents();
    }
    if (alive && list->height() < y)
        list->setContentSize(QSize(list->width(), y));
    return y;
}
