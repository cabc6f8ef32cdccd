// The platform's picture viewer, used by questions and answers to open a picture attachment.
#include "mplatformplugin.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// Pictures claiming more pixels than this are read scaled down.
constexpr int maxSide = 4096;

// The file is decoded once, in the constructor; painting only uses the stored pixmap, which stays
// null if decoding failed and then leaves a black window.
class PictureViewerDialog : public QDialog
{
public:
    PictureViewerDialog(const QString &path, QWidget *parent)
        : QDialog(parent, Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setModal(true);
        QImageReader reader(path);
        const QSize size = reader.size();
        // The reduction is set before read(), so the full picture is never built: 8192 x 2048
        // becomes 4096 x 1024.
        if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
            reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
        m_picture = QPixmap::fromImage(reader.read());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_picture.isNull())
            return;
        QPixmap shown = m_picture;
        // Only shrinks: in a 1200 x 720 window, 2400 x 1200 becomes 1200 x 600 with 60 black rows
        // above and below.
        if (shown.width() > width() || shown.height() > height())
            shown = shown.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
    }
    void mouseReleaseEvent(QMouseEvent *) override { reject(); }

private:
    QPixmap m_picture;
};

QPointer<QDialog> s_viewer;

} // namespace

void MPlatformPlugin::viewPicture(const QString &path, QWidget *parent)
{
    if (s_viewer)
        s_viewer->reject();
    auto *dialog = new PictureViewerDialog(path, parent);
    s_viewer = dialog;
    const QScreen *screen = QGuiApplication::primaryScreen();
    dialog->setGeometry(screen ? screen->geometry() : QRect(0, 0, 1200, 720));
    // Blocks in its own event loop. Because of WA_DeleteOnClose the dialog is gone when exec()
    // returns, so it must not be used afterwards; s_viewer turns null by itself.
    dialog->exec();
}

QDialog *MPlatformPlugin::pictureViewer() const
{
    return s_viewer;
}
