// Parents' controls: the parent-password prompt over the home screen.

#include "galleryregistry.h"
#include "mloginwidget.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace {

// The grey shade the home screen gives its notices and prompts.
void shade(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    widget->setPalette(palette);
}

// A stand-in for the home screen under the overlays.
QWidget *homeBackdrop(QWidget *parent)
{
    auto *home = new QLabel(parent);
    home->setScaledContents(true);
    home->setPixmap(QPixmap(":/image/homebackground.jpg"));
    return home;
}

} // namespace

static GalleryPage parentPassword("Parent password", [](QWidget *parent) {
    QWidget *home = homeBackdrop(parent);
    auto *prompt = new MLoginWidget(home);
    shade(prompt);
    QObject::connect(prompt, &MLoginWidget::closeSignal, prompt, [prompt](int) { prompt->show(); });
    return home;
});
