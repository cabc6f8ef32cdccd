/*
 * Small helpers that give the report pages one look: a scale that only shrinks, buttons for the
 * top bar and a picture as background.
 */
#include "mreportstyle.h"

#include "screenscaledata.h"

#include <QPixmap>
#include <QToolButton>
#include <algorithm>

namespace MReportStyle {

QPointF desktopScale(double designWidth, double designHeight)
{
    const QSize desktop = ScreenScaleData::desktopSize();
    // For a design of 850 x 600, a desktop of 680 x 480 gives 0.8 for both, and a larger desktop
    // gives 1.
    return QPointF(std::min(desktop.width() / designWidth, 1.0), std::min(desktop.height() / designHeight, 1.0));
}

QToolButton *topButton(const QString &name, const QString &picture, const QString &text, int height,
                       const QFont &font, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(height);
    const QPixmap icon = QPixmap(picture).scaledToHeight(std::max(1, height / 2), Qt::FastTransformation);
    button->setIcon(icon);
    // Without this the icon would be drawn at the style's default size instead of the scaled one.
    button->setIconSize(icon.size());
    button->setText(text);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton{background-color:transparent;color:white;border:0px;}"));
    return button;
}

void setBackgroundPicture(QWidget *widget, const QString &path)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(path)));
    widget->setPalette(palette);
    // A child widget does not paint its palette's window brush unless this is set.
    widget->setAutoFillBackground(true);
}

} // namespace MReportStyle
