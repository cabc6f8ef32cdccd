/*
 * Gives list rows their pictures and colours and manages the tip label of an empty list. A caller
 * fetches the folder and the colour list once, then passes both to apply() for each row with its
 * shown position. Nothing is stored here: the tip label is found again by its object name among
 * the view's children.
 */
#include "courserowstyle.h"

#include "coursecolortable.h"
#include "mlistitem.h"
#include "mthememanage.h"
#include "mylistview_ver.h"

#include <QFontInfo>
#include <QLabel>

namespace CourseRowStyle {

QColor tableColour(QObject *holder, const QString &key)
{
    return QColor(CourseColorTable::hold(holder, 0)->value(key));
}

// The order is a contract with apply(), which picks colours by index.
QList<QColor> tableColours(QObject *holder)
{
    return {tableColour(holder, QStringLiteral("ListItem_enev")), tableColour(holder, QStringLiteral("ListItem_enev_active")),
            tableColour(holder, QStringLiteral("ListItem_odd")), tableColour(holder, QStringLiteral("ListItem_odd_active"))};
}

QString pictureFolder(QObject *holder)
{
    return MThemeManage::getInstance(holder)->getMyCoursePath(QString());
}

void apply(MListItem *row, int position, const QString &folder, const QList<QColor> &colours)
{
    const bool even = position % 2 == 0;
    row->setBackgroundPixmap(folder + (even ? QStringLiteral("longItembg.png") : QStringLiteral("longItembg_active.png")),
                             folder + QStringLiteral("longItembg_pre.png"));
    // Position 3 is odd, so it takes colours 2 and 3; a list that is too short gives invalid
    // colours instead of a crash.
    const int base = even ? 0 : 2;
    row->setTextColor(colours.value(base), colours.value(base + 1));
}

QLabel *updateClewLabel(MyListView_ver *view, bool empty, const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = view->findChild<QLabel *>(QStringLiteral("MClewLabel"));
    if (!empty) {
        if (label) {
            label->hide();
            // deleteLater() leaves the label alive until the event loop runs. Without its name, a
            // call before then cannot find the dying label and builds a new one.
            label->setObjectName(QString());
            label->deleteLater();
        }
        return nullptr;
    }
    if (!label) {
        QFont f = font;
        f.setWeight(QFont::Normal);
        // pixelSize() is -1 for a font set in points, so the real size comes from QFontInfo.
        const int pixel = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(font).pixelSize();
        f.setPixelSize(pixel + 2);
        label = new QLabel(view);
        label->setObjectName(QStringLiteral("MClewLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        label->resize(view->width() / 3 * 2, 2 * QFontMetrics(f).height());
        view->addItem(label);
        label->move((view->width() - label->width()) / 2, (view->height() - label->height()) / 2 - 20);
    }
    // A tip already shown takes the text given now (the language may have changed).
    label->setText(text);
    label->show();
    return label;
}

} // namespace CourseRowStyle
