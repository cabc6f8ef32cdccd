#pragma once
// Pictures for the sample platform's list entries: a friendly card drawn from the picture's
// name (the same name always gives the same picture), served as PNG under
// "/<service>/pictures/<name>.png".

#include <QByteArray>
#include <QString>

namespace SamplePictures {

// PNG bytes of the picture for name.
QByteArray png(const QString &name);
// "http://<host>/<service>/pictures/<name>.png"
QString url(const QString &host, const QString &service, const QString &name);

} // namespace SamplePictures
